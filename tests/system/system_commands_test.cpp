// The system queries in transcripts on a scripted clock and zone: the date-time marks, the game
// language and its texts, the system's version, a game's fonts and settings lines in memory.
#include "system/system_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/headless_system.h"
#include "support/game_fixture.h"
#include "system/date_time.h"
#include "system/system_state.h"
#include "wiring/wiring.h"

namespace varneth::testing {
namespace {

// Milliseconds in one hour, for moving the headless clock.
constexpr int64_t kHourMs = 3600 * 1000;

// The UTC milliseconds of a day and a time of day.
int64_t Moment(CivilDate date, int32_t hour, int32_t minute, int32_t second) {
  // Days since 1/1/1970 become seconds, the time of day is added, and the total is scaled to
  // milliseconds; for example, 12/12/2026 22:30 UTC.
  return ((DayOfDate(date) - DayOfDate({1970, 1, 1})) * 86400 + hour * 3600 + minute * 60 +
          second) *
         1000;
}

class SystemTest : public GameFixture {
 protected:
  // The system commands get the headless services on a fixed clock: 22:30 UTC at three hours west
  // is 19:30 local on 12/12/2026, the "now" that most expectations below use.
  SystemTest() {
    platform.system = &services;
    RegisterSystemCommands(in.Commands());
    services.SetUtcMs(Moment({2026, 12, 12}, 22, 30, 0));
    services.SetUtcOffset(-3 * 3600);
  }

  // Runs `text` as the script "r" and returns its trace without the lines that announce it.
  Strings RunText(const std::string& text) {
    // Each call rewrites r.scp, so one test can run several different texts in turn.
    WriteScript("r", text);
    Strings lines = Run("r");
    // Fewer than four lines means the header itself is missing; the failure is recorded and the
    // raw lines are returned so the test can go on.
    if (lines.size() < 4) {
      ADD_FAILURE() << "the run did not announce r.scp";
      return lines;
    }
    return Strings(lines.begin() + 4, lines.end());
  }

  // Gives a writable reference, so tests can both preset and read registers.
  std::string& R(size_t i) { return game.Registers[i]; }

  // The headless clock, zone, product name and font list that the tests script and inspect.
  HeadlessSystemServices services{&loop};
};

// A setagora with no date, or with text that is no date, takes the current local time; "now" and
// "agora" name the same mark, and the trace shows only each command word.
TEST_F(SystemTest, AMarkSetWithoutADateIsNowInTheLocalZone) {
  // 22:30 UTC is 19:30 three hours west, and already the next day two hours east.
  EXPECT_EQ(RunText("setagora\nshowdate 3,now\nshowtime 4,agora\n"),
            (Strings{"   0: setagora ", "   1: showdate ", "   2: showtime "}));
  EXPECT_EQ(R(3), "12/12/2026");
  EXPECT_EQ(R(4), "19:30:00");
  // Moving the zone to two hours east turns 22:30 UTC into 00:30 on the next day.
  services.SetUtcOffset(2 * 3600);
  RunText("setagora nada disso\nshowdate 3,now\nshowtime 4,agora\n");
  EXPECT_EQ(R(3), "13/12/2026");
  EXPECT_EQ(R(4), "00:30:00");
}

// After the clock jumps to 2027, both marks keep the moments they were set to; "hoje" and "today"
// name the same mark.
TEST_F(SystemTest, MarksKeepTheirMomentUntilSetAgain) {
  RunText("sethoje 01/02/2024 10:00:00\nsetagora\n");
  services.SetUtcMs(Moment({2027, 6, 1}, 12, 0, 0));
  RunText("showdate 1,hoje\nshowtime 2,today\nshowdate 3,agora\nshowtime 4,now\n");
  EXPECT_EQ(R(1), "01/02/2024");
  EXPECT_EQ(R(2), "10:00:00");
  EXPECT_EQ(R(3), "12/12/2026");
  EXPECT_EQ(R(4), "19:30:00");
}

// A wired interpreter sets both marks when it is built: the clock is moved to 2030 only
// afterwards, yet both still read 12/12/2026 19:30:00.
TEST_F(SystemTest, BothMarksStartAtTheMomentTheProgramStarts) {
  WiredGame wired({loop, shell, dialogs, nullptr, &services});
  services.SetUtcMs(Moment({2030, 1, 1}, 0, 0, 0));
  Interpreter& wiredIn = wired.interpreter;
  // The wired game gets the same 110 settings lines and the test folder, so it can find and run
  // r.scp.
  wiredIn.game.Settings.assign(110, std::string());
  WriteScript("r", "showtime 1,hoje\nshowdate 2,agora\n");
  wiredIn.game.GameDir = dir;
  wiredIn.RunScript("r", -1);
  EXPECT_EQ(wiredIn.game.Registers[1], "19:30:00");
  EXPECT_EQ(wiredIn.game.Registers[2], "12/12/2026");
}

// An unknown mark name, including "AGORA" in capitals, empties the register; a register that is
// not a number ("abc") writes to register 0.
TEST_F(SystemTest, ShowingAnUnknownMarkEmptiesTheRegister) {
  R(5) = "antes";
  R(6) = "antes";
  EXPECT_EQ(RunText("showdate 5,ontem\nshowtime 6,AGORA\nshowdate abc,hoje\n"),
            (Strings{"   0: showdate ", "   1: showtime ", "   2: showdate "}));
  EXPECT_EQ(R(5), "");
  EXPECT_EQ(R(6), "");
  EXPECT_EQ(R(0), "12/12/2026");
}

// diftime writes the days to its first register and the rest to the second argument, or to the
// register after the first when that argument is missing or not a number; diftime# splits the rest
// into hours, minutes and seconds the same way, e.g. "1,,8" gives 1, 2, 8, 9.
TEST_F(SystemTest, DifferenceOfTheMarksGoesIntoRegisters) {
  struct Case {
    std::string line;
    std::vector<std::pair<size_t, std::string>> registers;
  };
  const Case cases[] = {
      {"diftime 1", {{1, "0"}, {2, "11:30:00"}}},
      {"diftime 1,7", {{1, "0"}, {7, "11:30:00"}, {2, "-"}}},
      {"diftime 1,x", {{1, "0"}, {2, "11:30:00"}}},
      {"diftime", {{0, "0"}, {1, "11:30:00"}}},
      {"diftime# 1", {{1, "0"}, {2, "11"}, {3, "30"}, {4, "0"}}},
      {"diftime# 1,,8", {{1, "0"}, {2, "11"}, {8, "30"}, {9, "0"}, {3, "-"}}},
      {"diftime# 1,5,x,7", {{1, "0"}, {5, "11"}, {6, "30"}, {7, "0"}, {2, "-"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Filling every register with "-" shows which registers a line leaves untouched.
    game.Registers.assign(251, "-");
    // The order of the marks does not matter; none of the lines reports anything.
    for (const std::string first : {"sethoje", "setagora"}) {
      const std::string second = first == "sethoje" ? "setagora" : "sethoje";
      // The command word is taken up to the first space, since the trace shows only that word.
      const std::string word = c.line.substr(0, c.line.find(' '));
      EXPECT_EQ(RunText(first + " 12/12/2026 20:30:00\n" + second + " 13/12/2026 08:00:00\n" +
                        c.line + "\n"),
                (Strings{"   0: " + first + " ", "   1: " + second + " ", "   2: " + word + " "}));
      for (const auto& [i, v] : c.registers) EXPECT_EQ(R(i), v) << "register " << i;
    }
  }
}

// A text that is no date, such as 29/02 in 2026 or an empty text, sets the mark to now, 12/12/2026
// 19:30, so 18:00 on the same day is 01:30:00 away.
TEST_F(SystemTest, DatesInScriptsCrossMonthEndsAndLeapYears) {
  struct Case {
    const char* today;
    const char* now;
    const char* days;
    const char* rest;
  };
  const Case cases[] = {
      {"31/01/2026 23:00:00", "01/02/2026 01:00:00", "0", "02:00:00"},
      {"28/02/2024 12:00:00", "01/03/2024 12:00:00", "2", "00:00:00"},
      {"28/02/2026 12:00:00", "01/03/2026 12:00:00", "1", "00:00:00"},
      {"01/01/2026", "01/01/2028", "730", "00:00:00"},
      {"31/12/2026 23:59:59", "1/1/2027", "0", "00:00:01"},
      // A text that is no date is now: 12/12/2026 19:30:00 here.
      {"29/02/2026 10:00:00", "12/12/2026 18:00:00", "0", "01:30:00"},
      {"", "10/12/2026 19:30:00", "2", "00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.today) + " / " + c.now);
    RunText(std::string("sethoje ") + c.today + "\nsetagora " + c.now + "\ndiftime 1\n");
    EXPECT_EQ(R(1), c.days);
    EXPECT_EQ(R(2), c.rest);
  }
}

// The second SetUtcOffset call moves the offset to one hour from `change` on; the marks at 01:30
// and 03:30 local lie two hours apart though one hour passed.
TEST_F(SystemTest, MarksAreLocalTimesSoAZoneChangeShowsInTheirDifference) {
  // Summer time starts at 02:00 local: the clock jumps to 03:00. One hour passes between the two
  // marks, but their local times lie two hours apart, as a watch shows them.
  const int64_t change = Moment({2026, 3, 29}, 2, 0, 0);
  services.SetUtcOffset(0);
  services.SetUtcOffset(3600, change);
  services.SetUtcMs(change - kHourMs / 2);
  RunText("sethoje\n");
  services.SetUtcMs(change + kHourMs / 2);
  RunText("setagora\ndiftime 1\nshowtime 3,hoje\nshowtime 4,agora\n");
  EXPECT_EQ(R(1), "0");
  EXPECT_EQ(R(2), "02:00:00");
  EXPECT_EQ(R(3), "01:30:00");
  EXPECT_EQ(R(4), "03:30:00");
}

// The expected five seconds show that a pause of 500 moves the headless clock on by five seconds
// between the two marks.
TEST_F(SystemTest, TheClockMovesOnWithGameTime) {
  RunText("sethoje\npausa= 500\nsetagora\ndiftime# 1\n");
  EXPECT_EQ(R(1), "0");
  EXPECT_EQ(R(2), "0");
  EXPECT_EQ(R(3), "0");
  EXPECT_EQ(R(4), "5");
}

// Register 251 and -1 lie outside the list of 0 to 250; "diftime# 250" fails because its hours,
// minutes and seconds would go to registers past 250.
TEST_F(SystemTest, ARegisterOutsideTheListEndsTheRun) {
  const char* lines[] = {"showdate 251,hoje",  "showtime -1,hoje", "diftime 251", "diftime 1,251",
                         "diftime# 1,2,3,251", "diftime# 250",     "getlng 251",  "winver 251"};
  for (const std::string line : lines) {
    SCOPED_TRACE(line);
    dialogs.errors.clear();
    // Each bad line must end the run at once: one trace line, one error dialog, and the reg= after
    // it never runs.
    Strings trace = RunText(line + "\nreg= 9,depois\n");
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_NE(trace[0].find(" <--- Registrador fora da lista: "), std::string::npos) << trace[0];
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(R(9), "depois");
  }
}

// The language starts from the settings line; putlng takes only a language it knows ("PT" in
// capitals and an empty word are refused), and getlng without a usable register writes to register
// 0.
TEST_F(SystemTest, TheLanguageStartsFromTheSettingsAndChangesOnlyToAKnownOne) {
  game.Settings[SettingsLine::kGameLanguage] = "fr";
  EXPECT_EQ(
      RunText("getlng 3\nputlng en\ngetlng\nputlng PT\nputlng\ngetlng $x\n"),
      (Strings{"   0: getlng 3 = fr", "   1: putlng en", "   2: getlng 0 = en",
               "   3: putlng PT <- este idioma n\xE3o \xE9 reconhecido",
               "   4: putlng  <- este idioma n\xE3o \xE9 reconhecido", "   5: getlng 0 = en"}));
  EXPECT_EQ(R(3), "fr");
  EXPECT_EQ(R(0), "en");
  // The language is not saved in its settings line.
  EXPECT_EQ(game.Settings[SettingsLine::kGameLanguage], "fr");
}

// One block for each language; only the block of the current language fills the register, and
// the lines of the others run as the ordinary lines they are.
TEST_F(SystemTest, LanguageBlocksGatherTextOnlyInTheirLanguage) {
  // Quoted texts span lines and are joined with spaces; "=" and "+" forms both appear so each is
  // tried.
  const std::string script =
      "ifbr= 5,'Bem-vindo\n"
      "ao farol\n"
      "do Brasil'\n"
      "ifpt+ 5,'Bem-vindo ao farol'\n"
      "ifen= 5,'Welcome\n"
      "to the lighthouse'\n"
      "iffr+ 5,'Bienvenue\n"
      "au phare'\n"
      "ifes= 5,'Bienvenido\n"
      "al faro'\n"
      "reg= 6,depois\n";
  struct Case {
    std::string language;
    std::string text;
    Strings trace;
  };
  // In the matching block the trace shows the register and the first five characters of the
  // block's last line followed by "..."; the lines it gathered are skipped. In the other blocks,
  // each further line runs as a command and shows only its first word.
  const Case cases[] = {
      {"br",
       "Bem-vindo ao farol do Brasil",
       {"   0: ifbr= 5,do Br...", "   3: ifpt+ ", "   4: ifen= ", "   5: to ", "   6: iffr+ ",
        "   7: au ", "   8: ifes= ", "   9: al ", "  10: reg= 6,depois"}},
      {"pt",
       "Bem-vindo ao farol",
       {"   0: ifbr= ", "   1: ao ", "   2: do ", "   3: ifpt+ 5,Bem-v...",
        "   4: ifen= ", "   5: to ", "   6: iffr+ ", "   7: au ", "   8: ifes= ", "   9: al ",
        "  10: reg= 6,depois"}},
      {"en",
       "Welcome to the lighthouse",
       {"   0: ifbr= ", "   1: ao ", "   2: do ", "   3: ifpt+ ", "   4: ifen= 5,to th...",
        "   6: iffr+ ", "   7: au ", "   8: ifes= ", "   9: al ", "  10: reg= 6,depois"}},
      {"fr",
       "Bienvenue au phare",
       {"   0: ifbr= ", "   1: ao ", "   2: do ", "   3: ifpt+ ", "   4: ifen= ", "   5: to ",
        "   6: iffr+ 5,au ph...", "   8: ifes= ", "   9: al ", "  10: reg= 6,depois"}},
      {"es",
       "Bienvenido al faro",
       {"   0: ifbr= ", "   1: ao ", "   2: do ", "   3: ifpt+ ", "   4: ifen= ", "   5: to ",
        "   6: iffr+ ", "   7: au ", "   8: ifes= 5,al fa...", "  10: reg= 6,depois"}},
      // A language without blocks leaves the register as it was.
      {"de",
       "antes",
       {"   0: ifbr= ", "   1: ao ", "   2: do ", "   3: ifpt+ ", "   4: ifen= ", "   5: to ",
        "   6: iffr+ ", "   7: au ", "   8: ifes= ", "   9: al ", "  10: reg= 6,depois"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Fresh registers and a fresh SystemState keep the language and text of the previous case from
    // carrying over.
    game.Registers.assign(251, std::string());
    R(5) = "antes";
    in.Subsystem<SystemState>() = SystemState();
    game.Settings[SettingsLine::kGameLanguage] = c.language;
    EXPECT_EQ(RunText(script), c.trace);
    EXPECT_EQ(R(5), c.text);
    EXPECT_EQ(R(6), "depois");
  }
}

// Inside a block of another language, "reg= 7,rodou" runs as a command and sets register 7, and
// "fim'" runs as a command word of its own.
TEST_F(SystemTest, LinesOfAnotherLanguagesBlockRunAsCommands) {
  game.Settings[SettingsLine::kGameLanguage] = "en";
  EXPECT_EQ(
      RunText("ifbr= 5,'Texto\nreg= 7,rodou\nfim'\nifen= 5,'Text'\n"),
      (Strings{"   0: ifbr= ", "   1: reg= 7,rodou", "   2: fim' ", "   3: ifen= 5,Text..."}));
  EXPECT_EQ(R(7), "rodou");
  EXPECT_EQ(R(5), "Text");
}

// The product name is matched exactly, case included: "windows 10" gives "?"; "Microsoft Windows
// XP" still gives "XP", and with two matches the later one wins. winver= with no register writes
// to register 0.
TEST_F(SystemTest, WinverKnowsFourWindowsVersionsAndNothingElse) {
  struct Case {
    const char* product;
    const char* version;
  };
  const Case cases[] = {
      {"Windows 10 Pro", "10"},
      {"Windows 8.1 Single Language", "8"},
      {"Windows 7 Ultimate", "7"},
      {"Microsoft Windows XP", "XP"},
      {"Debian GNU/Linux 12 (bookworm)", "?"},
      {"Ubuntu 24.04 LTS", "?"},
      {"", "?"},
      {"windows 10", "?"},  // the test is exact
      {"Windows 95", "?"},
      // A later match replaces an earlier one.
      {"Windows 10 / Windows XP mode", "XP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    services.productName = c.product;
    EXPECT_EQ(RunText("winver 4\nwinver=\n"), (Strings{"   0: winver ", "   1: winver= "}));
    EXPECT_EQ(R(4), c.version);
    EXPECT_EQ(R(0), c.version);
  }
}

// With no system services on the platform, winver gives "?".
TEST_F(SystemTest, WinverOnThisMachineGivesQuestionMark) {
  platform.system = nullptr;
  RunText("winver 4\n");
  EXPECT_EQ(R(4), "?");
}

// A missing ".ttf" is added to the file name, and a name alone ("Arial") finds arial.ttf; each
// font found is recorded as its name and the canonical path of its file.
TEST_F(SystemTest, InstalfonteAddsAFontOfTheGameForThisProgramOnly) {
  WriteFile("letra.ttf", "font");
  WriteFile("gotica.ttf", "font");
  WriteFile("arial.ttf", "font");
  WriteFile("velha.ttf.bak", "font");
  // The folder's names are listed before the runs so that the check at the end can show nothing
  // was added.
  const Strings folderBefore = [&] {
    Strings names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }();
  struct Case {
    std::string line;
    Strings fonts;
    std::string trace;
  };
  const Case cases[] = {
      {"instalfonte Letra,letra.ttf", {"Letra|letra.ttf"}, "instalfonte "},
      {"instalfont G\xF3tica,gotica", {"G\xF3tica|gotica.ttf"}, "instalfont "},
      {"instalfonte Arial", {"Arial|arial.ttf"}, "instalfonte "},
      {"instalfonte Velha,velha.ttf.bak", {"Velha|velha.ttf.bak"}, "instalfonte "},
      // Missing files and an empty name are skipped without a word.
      {"instalfonte Nada,nada.ttf", {}, "instalfonte "},
      {"instalfonte ,letra.ttf", {}, "instalfonte "},
      // A font file outside the game folder is refused.
      {"instalfonte Fora,../fora.ttf",
       {},
       "instalfonte ../fora.ttf <--- nome fora da pasta do jogo"},
      {"instalfonte Fora,/usr/share/fonts/x",
       {},
       "instalfonte /usr/share/fonts/x.ttf <--- nome fora da pasta do jogo"},
  };
  // The font list is cleared for each case, so it holds only the fonts that this line added.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    services.fonts.clear();
    EXPECT_EQ(RunText(c.line + "\n"), Strings{"   0: " + c.trace});
    Strings expected;
    for (const std::string& f : c.fonts) {
      const size_t bar = f.find('|');
      expected.push_back(f.substr(0, bar + 1) +
                         std::filesystem::canonical(dir + f.substr(bar + 1)).string());
    }
    EXPECT_EQ(services.fonts, expected);
  }
  // Nothing was written: the game folder holds the script and the fonts only.
  Strings folderAfter;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    folderAfter.push_back(e.path().filename().string());
  std::sort(folderAfter.begin(), folderAfter.end());
  Strings expectedAfter = folderBefore;
  // r.scp is written by the first run, so it is added to the expected names only when the earlier
  // listing lacks it.
  if (std::find(expectedAfter.begin(), expectedAfter.end(), "r.scp") == expectedAfter.end())
    expectedAfter.push_back("r.scp");
  std::sort(expectedAfter.begin(), expectedAfter.end());
  EXPECT_EQ(folderAfter, expectedAfter);
  // ScreenFontNames is not cleared between cases, so it gathers the four names that were added, in
  // order.
  EXPECT_EQ(in.Subsystem<SystemState>().ScreenFontNames,
            (Strings{"Letra", "G\xF3tica", "Arial", "Velha"}));
}

// defini= takes the line numbers 0 to 109 of the 110 settings lines; in its text '~' becomes a
// space and '^' a comma. A bad number is reported as -1, and a missing text empties the line.
TEST_F(SystemTest, DefiniReplacesASettingsLineInMemory) {
  game.Settings[109] = "antes";
  game.Settings[12] = "420";
  EXPECT_EQ(
      RunText("defini= 109,fim~da^lista\xA7\ndefini= 110,x\ndefini= -1,x\ndefini= abc,x\n"
              "defini= ,x\ndefini= 12\n"),
      (Strings{"   0: defini= 109,fim da,lista\xA7", "   1: defini= 110 <- fora da faixa v\xE1lida",
               "   2: defini= -1 <- fora da faixa v\xE1lida",
               "   3: defini= -1 <- fora da faixa v\xE1lida",
               "   4: defini= -1 <- fora da faixa v\xE1lida", "   5: defini= 12,"}));
  EXPECT_EQ(game.Settings[109], "fim da,lista\xA7");
  EXPECT_EQ(game.Settings[12], "");
  EXPECT_EQ(game.Settings.size(), 110u);
}

TEST_F(SystemTest, ChangingTheLanguageLineLeavesTheLanguage) {
  game.Settings[SettingsLine::kGameLanguage] = "pt";
  EXPECT_EQ(RunText("defini= 79,en\ngetlng 1\n"),
            (Strings{"   0: defini= 79,en", "   1: getlng 1 = pt"}));
  EXPECT_EQ(game.Settings[SettingsLine::kGameLanguage], "en");
}

}  // namespace
}  // namespace varneth::testing
