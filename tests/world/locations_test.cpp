// Locations and movement: the location, exits and their tests, moves and script placeholders.
#include "world/locations.h"

#include <gtest/gtest.h>

#include "engine/text.h"
#include "world_fixture.h"

namespace varneth::testing {
namespace {

// Where the stand-in for the command-panel link notes the lines it receives.
Strings* gLinks = nullptr;

// "lnkfnc=": notes its arguments, as the link command would receive them.
void NoteLink(Interpreter& in) {
  // Joins the command word and all nine argument slots with bars, so one string shows every slot
  // the handler received, empty ones included. For example, the "ifdir= leste,..." call below
  // arrives as "lnkfnc=|seta.png|praia|10|...".
  std::string line = in.CommandWord;
  for (int i = 1; i <= 9; ++i) line += "|" + in.Args[i];
  // gLinks is pointed at the fixture's links by ExitButtonBecomesAPanelLink before that test
  // registers this handler.
  gLinks->push_back(line);
}

// The sala script sets north to torre and empties east; the torre script sets south back to sala.
// Each script starts with "cleardir", so no exit survives from the previous location.
class LocationsTest : public WorldFixture {
 protected:
  LocationsTest() {
    // The names let "$bolso" and "$lugar" resolve: bolso names register 7, which holds 9, and
    // lugar names register 8, which holds "sala".
    game.RegisterNames[7] = "bolso";
    game.Registers[7] = "9";
    game.RegisterNames[8] = "lugar";
    game.Registers[8] = "sala";
    WriteScript("sala", "cleardir\nnorte= torre\nleste=\nlocal= sala\n");
    WriteScript("torre", "cleardir\nsul= sala\nlocal= torre\n");
    WriteScript("praia", "local= praia\n");
  }
  Strings links;
};

// Each alias must trace its line after the padded index "   0: " and set CurrentLocation.
TEST_F(LocationsTest, SettingTheLocation) {
  for (const char* keyword :
       {"local=", "local==", "setpos=", "setloc=", "posic=", "setpos", "setloc", "posic"}) {
    SCOPED_TRACE(keyword);
    // Reset on every pass, so a location left by the previous alias cannot make this one pass.
    game.CurrentLocation = "sala";
    EXPECT_EQ(PlayLines(std::string(keyword) + " praia\n"),
              Strings{std::string("   0: ") + keyword + " praia"});
    EXPECT_EQ(game.CurrentLocation, "praia");
  }
  // A location without a script is set all the same; its script is not run, the exits stay.
  game.Exits[kNorte] = "torre";
  // "$lugar" expands to register 8's "sala". "getvar 1,Posic" then copies the unscripted location
  // into register 1, as its trace shows.
  EXPECT_EQ(PlayLines("local= $lugar\nlocal= nenhum\ngetvar 1,Posic\n"),
            (Strings{"   0: local= sala", "   1: local= nenhum <- n\xE3o existe este script",
                     "   2: getvar 1,nenhum"}));
  EXPECT_EQ(game.CurrentLocation, "nenhum");
  EXPECT_EQ(game.Registers[1], "nenhum");
  EXPECT_EQ(game.Exits[kNorte], "torre");
}

// The plain "west" without "=" is a valid alias, while "west=" below is not one.
TEST_F(LocationsTest, ExitSetters) {
  const std::pair<const char*, ExitIndex> cases[] = {
      {"norte=", kNorte},   {"north=", kNorte},    {"sul=", kSul},       {"south=", kSul},
      {"leste=", kLeste},   {"east=", kLeste},     {"oeste=", kOeste},   {"west", kOeste},
      {"subir=", kSubir},   {"comedown=", kSubir}, {"descer=", kDescer}, {"godown=", kDescer},
      {"entrar=", kEntrar}, {"getin=", kEntrar},   {"sair=", kSair},     {"getout=", kSair},
  };
  for (const auto& [keyword, exit] : cases) {
    SCOPED_TRACE(keyword);
    // "cleardir" empties every exit first, so exactly one exit may hold "destino" afterwards. Its
    // trace keeps a trailing space.
    EXPECT_EQ(PlayLines(std::string("cleardir\n") + keyword + " destino\n"),
              (Strings{"   0: cleardir ", std::string("   1: ") + keyword + " destino"}));
    // Checks that the setter writes its own slot and leaves each other slot empty.
    for (int i = 0; i < kExitCount; ++i)
      EXPECT_EQ(game.Exits[static_cast<size_t>(i)], i == exit ? "destino" : "") << i;
  }
  // Near misses of the aliases are no commands.
  for (const char* word : {"west=", "oeste", "comeup=", "up=", "down="}) {
    SCOPED_TRACE(word);
    PlayLines(std::string("cleardir\n") + word + " destino\n");
    for (const std::string& exit : game.Exits) EXPECT_EQ(exit, "");
  }
  // An empty script clears the exit.
  PlayLines("norte= torre\nnorte=\n");
  EXPECT_EQ(game.Exits[kNorte], "");
}

// After "cleardir", only north and descer are set. "sul" gets the same unknown-direction note as
// "cima" and stores nothing. Register 251 cuts the trace at the register, and an empty register
// field becomes 0.
TEST_F(LocationsTest, GetDir) {
  EXPECT_EQ(PlayLines("cleardir\nnorte= torre\ndescer= porao\ngetdir 1,norte\n"
                      "getdir $bolso,descer\ngetdir 2,sul\ngetdir 3,cima\ngetdir 251,norte\n"
                      "getdir ,norte\n"),
            (Strings{"   0: cleardir ", "   1: norte= torre", "   2: descer= porao",
                     "   3: getdir 1,norte", "   4: getdir 9,descer",
                     "   5: getdir 2,sul <--- dire\xE7\xE3o desconhecida",
                     "   6: getdir 3,cima <--- dire\xE7\xE3o desconhecida",
                     "   7: getdir 251 <--- registrador fora de faixa", "   8: getdir 0,norte"}));
  EXPECT_EQ(game.Registers[1], "torre");
  // The register is in value form: "$bolso" is the register that "bolso" holds the number of.
  EXPECT_EQ(game.Registers[9], "porao");
  // "getdir ,norte" stored into register 0.
  EXPECT_EQ(game.Registers[0], "torre");
  EXPECT_EQ(game.Registers[2], "");
}

// A set exit hands a line to "lnkfnc="; the trace shows "Exec:" plus the handed keyword. An unset
// exit or an unknown direction writes the label argument followed by the note instead.
TEST_F(LocationsTest, ExitButtonBecomesAPanelLink) {
  gLinks = &links;
  player.Commands().Register({"lnkfnc=", {"lnkfnc="}, NoteLink});
  EXPECT_EQ(PlayLines("cleardir\nleste= praia\n"
                      "ifdir= leste,seta.png,10,20,30,40,2,seta2.png,passo.wav\n"
                      "ifdir= oeste,Oeste,1,2\nifdir= cima,X\n"),
            (Strings{"   0: cleardir ", "   1: leste= praia",
                     "Exec: lnkfnc= ", "Oeste <--- n\xE3o existe movimento nesta dire\xE7\xE3o",
                     "X <--- n\xE3o existe movimento nesta dire\xE7\xE3o"}));
  // In the handed line the picture comes first and the exit's target "praia" second, followed by
  // the seven remaining arguments in order.
  EXPECT_EQ(links, Strings{"lnkfnc=|seta.png|praia|10|20|30|40|2|seta2.png|passo.wav"});
}

TEST_F(LocationsTest, DirectionConditionsRunTheirCommand) {
  const std::pair<const char*, ExitIndex> cases[] = {
      {"ifnor", kNorte}, {"ifsul", kSul}, {"ifles", kLeste}, {"ifoes", kOeste}};
  for (const auto& [keyword, exit] : cases) {
    SCOPED_TRACE(keyword);
    // Every other exit set: nothing runs, and the trace shows the nine arguments.
    game.Exits.fill("longe");
    game.Exits[exit].clear();
    game.Registers[1] = "antes";
    EXPECT_EQ(PlayLines(std::string(keyword) + " reg=,1,aberto\n"),
              Strings{std::string("   0: ") + keyword + " reg=,1,aberto,,,,,,"});
    EXPECT_EQ(game.Registers[1], "antes");
    game.Exits.fill("");
    // Now the tested exit is the only set one, so the command runs, traced as "Exec:" plus the
    // rebuilt line.
    game.Exits[exit] = "perto";
    EXPECT_EQ(PlayLines(std::string(keyword) + " reg=,1,aberto\n"), Strings{"Exec: reg= 1,aberto"});
    EXPECT_EQ(game.Registers[1], "aberto");
  }
  // The command expands its arguments again after the condition did.
  game.RegisterNames[20] = "ref";
  game.Registers[20] = "$lugar";
  // Two expansions: the condition turns "$ref" into "$lugar", then "reg=" turns that into "sala".
  EXPECT_EQ(PlayLines("ifoes reg=,1,$ref\n"), Strings{"Exec: reg= 1,sala"});
  EXPECT_EQ(game.Registers[1], "sala");
}

// The "=" forms jump to the label when the location matches, the "#" forms when it differs. A jump
// traces the location glued to the label, for example "salasim".
TEST_F(LocationsTest, LocationJumps) {
  struct Case {
    const char* location;
    const char* line;
    const char* trace;
    bool jumps;
  };
  const Case cases[] = {
      {"sala", "ifloc= sala,sim", "ifloc= salasim", true},
      {"sala", "ifloc= $lugar,sim", "ifloc= salasim", true},
      {"sala", "ifpos= praia,sim", "ifpos= praia", false},
      {"nenhum", "ifloc= nenhum,sim", "ifloc= nenhum <--- script do local n\xE3o existe", false},
      {"sala", "ifloc= sala,falta", "ifloc= sala <--- n\xE3o existe este label no script", false},
      {"sala", "ifloc# praia,sim", "ifloc# sim", true},
      {"sala", "ifpos# sala,sim", "ifpos# ", false},
      // The location is compared as written: a "$" name is not looked up, a "#" reference is.
      {"sala", "ifloc# $lugar,sim", "ifloc# sim", true},
      {"$lugar", "ifloc# $lugar,sim", "ifloc# ", false},
      {"sala", "ifloc# #8,sim", "ifloc# ", false},
      {"sala", "ifloc# praia,falta", "ifloc# falta <--- n\xE3o existe este label", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    game.CurrentLocation = c.location;
    game.Registers[1].clear();
    // "reg= 1,passou" runs only when no jump happens, so an empty register 1 afterwards proves the
    // jump.
    Strings lines = PlayLines(std::string(c.line) + "\nreg= 1,passou\n:sim\nreg= 2,fim\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], std::string("   0: ") + c.trace);
    EXPECT_EQ(game.Registers[1].empty(), c.jumps);
  }
}

TEST_F(LocationsTest, RunExitMovesAlongASetExitOnly) {
  // Running sala's script is what sets north to torre.
  Play("sala");
  ASSERT_EQ(game.Exits[kNorte], "torre");
  // Moving north runs torre's script, which sets the location, the current script and the south
  // exit.
  RunExit(player, kNorte);
  EXPECT_EQ(game.CurrentLocation, "torre");
  EXPECT_EQ(game.CurrentScript, "torre");
  EXPECT_EQ(game.Exits[kSul], "sala");
  // After "cleardir" every direction is inert.
  PlayLines("cleardir\n");
  trace.clear();
  // With every exit empty, each RunExit writes no trace and runs no script, so CurrentScript stays
  // "teste", as PlayLines left it.
  for (int i = 0; i < kExitCount; ++i) RunExit(player, static_cast<ExitIndex>(i));
  EXPECT_EQ(trace, Strings{});
  EXPECT_EQ(game.CurrentScript, "teste");
}

TEST_F(LocationsTest, PlaceholdersNameExitsLocationObjectAndReturnScript) {
  WriteScript("faca", "reg= 1,faca\n");
  WriteScript("volta", "reg= 1,volta\n");
  Play("torre");
  struct Case {
    const char* name;
    const char* runs;
  };
  game.CurrentObject = "faca";
  game.ReturnScript = "volta";
  // "@sul" runs the south exit's script, "@pos" the location's, "@obj" the current object's, and
  // "xvlt" with or without "@" runs the return script.
  for (const Case& c : {Case{"@sul", "sala"}, Case{"@pos", "torre"}, Case{"@obj", "faca"},
                        Case{"xvlt", "volta"}, Case{"@xvlt", "volta"}}) {
    SCOPED_TRACE(c.name);
    // Reset each pass, because the script just run may have changed the location and the exits.
    game.CurrentLocation = "torre";
    game.Exits[kSul] = "sala";
    Play(c.name);
    EXPECT_EQ(game.CurrentScript, c.runs);
  }
}

TEST_F(LocationsTest, PlaceholderOfAnEmptyExitRunsTheLoadedLinesAgain) {
  PlayLines("cleardir\nreg= 3,de novo\n");
  game.Registers[3].clear();
  // The empty exit leaves "@leste" as a script name. Its load fails with a note and a blank line,
  // then the loaded lines run again, which sets register 3 again.
  EXPECT_EQ(Play("@leste"), (Strings{"N\xE3o encontrei o script: @leste.scp", "", "   0: cleardir ",
                                     "   1: reg= 3,de novo"}));
  EXPECT_EQ(game.CurrentScript, "@leste");
  EXPECT_EQ(game.Registers[3], "de novo");
}

}  // namespace
}  // namespace varneth::testing
