// The HTML page of model "2": header and closing lines, text conversion, page links, the page
// file and the links that run scripts.
#include "present/html/html_page.h"

#include <filesystem>

#include "engine/text.h"
#include "platform/files.h"
#include "present/present_fixture.h"

namespace varneth::testing {
namespace {

// Fixture for pages of display model "2". The colours, font and model set here are what the header
// lines are built from, as the first test shows in its body and font lines.
class HtmlPageTest : public PresentFixture {
 protected:
  // Only settings are set here, and LoadLayout is left to each test, because the header is built
  // when LoadLayout runs; the first test changes the text style before calling it.
  HtmlPageTest() {
    game.Settings[SettingsLine::kTextFontName] = "Arial";
    game.Settings[SettingsLine::kTextFontSize] = "12";
    game.Settings[SettingsLine::kBackColor] = "000000";
    game.Settings[SettingsLine::kTextColor] = "FFFFFF";
    game.Settings[SettingsLine::kLinkColor] = "00FF00";
    game.Settings[SettingsLine::kVisitedLinkColor] = "FF0000";
    game.Settings[SettingsLine::kInitialDisplayModel] = "2";
  }
  // The lines the page gained since `from`.
  Strings Since(size_t from) {
    const Strings& page = D().htmlPage;
    // Copies the lines from index `from` to the end. `from` must not exceed the page size, and the
    // cast to a signed type is for the iterator arithmetic.
    return Strings(page.begin() + static_cast<long>(from), page.end());
  }
};

TEST_F(HtmlPageTest, TheHeaderAndTheClosingLinesFollowTheTemplates) {
  // Style "BI" opens the font with <b><em> in the header and closes it with "</b></em>" in the
  // closing lines. The size setting 12 comes out as font-size:18px.
  game.Settings[SettingsLine::kTextStyle] = "BI";
  LoadLayout();
  EXPECT_EQ(D().htmlPage,
            (Strings{"<!DOCTYPE html>", "<head>", "<title>Varneth: jogo</title>",
                     "<meta http-equiv=\"X-UA-Compatible\" content=\"ie=edge\">", "</head>",
                     "<body bgcolor=#000000 text=#FFFFFF link=#00FF00 vlink=#FF0000 alink=#FF0000",
                     " alink=#FFFF00 leftmargin=10 topmargin=0 marginwidth=0 marginheight=0 >",
                     "<div style=\"margin-right:10px;\">",
                     "<font face=\"Arial\" color=#FFFFFF style=\"font-size:18px; \"><b><em>"}));
  WriteScript("p", "msg= Ol\xE1");
  Run("p");
  Strings lines;
  // Running a script writes the page to tmp.htm in the game folder. Its last five lines are the
  // message, then the closing lines in the order shown.
  ASSERT_TRUE(game.Files().ReadLines(dir + "tmp.htm", lines));
  EXPECT_EQ(Strings(lines.end() - 5, lines.end()),
            (Strings{"Ol\xE1", "</b></em>", "</font></div>", "</html>", "</body>"}));
}

TEST_F(HtmlPageTest, MessageTextBecomesPageLines) {
  LoadLayout();
  struct Case {
    const char* text;
    Strings lines;
  } cases[] = {
      {"semespacos\xA7nem<br>quebras", {"semespacos\xA7nem<br>quebras"}},
      {"um \xA7"
       "dois tr\xEAs",
       {"um <br>", "dois tr\xEAs"}},
      {"antes de<br>linha fim", {"antes ", "de<br>linha fim"}},
      {"@a praia|praia| fica @ao norte|@norte|",
       {"<a href=Scp=praia>a praia</a> fica <a href=Scp=@norte>ao norte</a>"}},
      {"@concha.png|concha| x", {"<a href=Scp=concha><img src=jogo/concha.png border=0></a> x"}},
  };
  for (const Case& c : cases) {
    // Measured before each call, so only that call's lines are compared.
    size_t from = D().htmlPage.size();
    HtmlFromText(in, c.text);
    EXPECT_EQ(Since(from), c.lines) << c.text;
  }
  // "msg=" turns the section sign into "<br>" first: the word that holds it starts a line.
  size_t from = D().htmlPage.size();
  Execute(
      "msg= um \xA7"
      "dois tr\xEAs");
  // The word "<br>dois " holds "<br>", so "um " ends its line and the next line starts with
  // "<br>dois ".
  EXPECT_EQ(Since(from), (Strings{"um ", "<br>dois tr\xEAs"}));
}

// The conversion as written first, erasing each piece from the front of the text: slow on long
// texts, but plainly the rule. The page composer must give the same lines.
Strings ReferenceHtmlFromText(const std::string& source) {
  // The text is trimmed first, so outer blanks never make a word.
  std::string text(Trim(source));
  Strings page;
  std::string line;
  // A link is taken only when the text starts with "@" and holds a bar. The label is what lies
  // between "@" and the first bar. The target runs to the second bar, or to the end of the text
  // when there is none, and everything up to the second bar is erased. A label containing .gif,
  // .jpg or .png becomes a picture.
  auto link = [&](std::string& rest) -> bool {
    if (rest.empty() || rest[0] != '@') return false;
    size_t bar = rest.find('|');
    if (bar == std::string::npos) return false;
    size_t end = rest.find('|', bar + 1);
    std::string label = rest.substr(1, bar - 1);
    std::string target = rest.substr(bar + 1, end == std::string::npos ? end : end - bar - 1);
    rest.erase(0, end == std::string::npos ? rest.size() : end + 1);
    if (Contains(label, ".gif") || Contains(label, ".jpg") || Contains(label, ".png"))
      line += "<a href=Scp=" + target + "><img src=jogo/" + label + " border=0></a>";
    else
      line += "<a href=Scp=" + target + ">" + label + "</a>";
    return true;
  };
  // Each word keeps its trailing blank, so a run of blanks gives one-blank words. The loop stops
  // when the last blank-free piece remains.
  while (Contains(text, " ")) {
    if (link(text)) continue;
    // Each leading section sign closes the line with "<br>", so "§§" gives a second line that is
    // "<br>" alone. Erasing a section sign removes no blank, so the find below still succeeds.
    while (!text.empty() && text[0] == '\xA7') {
      text.erase(0, 1);
      page.push_back(line + "<br>");
      line.clear();
    }
    size_t blank = text.find(' ');
    std::string word = text.substr(0, blank + 1);
    text.erase(0, word.size());
    // A word holding "<br>" ends the current line before the word, so the word starts the next
    // line.
    if (Contains(word, "<br>")) {
      page.push_back(line);
      line.clear();
    }
    line += word;
  }
  // The last piece may still be a link; what is left of it is added to the final line. For "
  // @aberto|alvo" the target is "alvo", taken to the end of the text.
  link(text);
  page.push_back(line + text);
  return page;
}

TEST_F(HtmlPageTest, LongMessagesGiveTheLinesOfTheReferenceConversion) {
  LoadLayout();
  // Pieces that exercise every rule, mixed by a fixed sequence into texts of some thousands of
  // words: links with and without their closing bar, "@" words without a bar, picture labels,
  // section signs alone and in runs, "<br>" inside words, and blanks in runs.
  const std::string pieces[] = {"palavra ",
                                "@a praia|praia| ",
                                "@concha.png|concha|",
                                "\xA7",
                                "\xA7\xA7",
                                "de<br>linha ",
                                "  ",
                                "@sem barra ",
                                "x|y ",
                                "@fim|",
                                "@|| ",
                                "tr\xEAs "};
  // Endings that exercise the last piece: a closed link, a link with no closing bar, a section
  // sign, and a link after a run of blanks.
  const std::string endings[] = {"", " @ultimo|alvo|", " @aberto|alvo", "\xA7", "  @a|b"};
  // A fixed seed makes the same texts on every run. The higher bits of the state choose each
  // piece.
  uint32_t seed = 12345;
  for (const std::string& ending : endings) {
    for (int round = 0; round < 3; ++round) {
      std::string text;
      while (text.size() < 20000) {
        seed = seed * 1103515245u + 12345u;
        text += pieces[(seed >> 16) % std::size(pieces)];
      }
      text += ending;
      SCOPED_TRACE(text.substr(0, 60) + " ... " + ending);
      size_t from = D().htmlPage.size();
      HtmlFromText(in, text);
      EXPECT_EQ(Since(from), ReferenceHtmlFromText(text));
    }
  }
}

TEST_F(HtmlPageTest, LinkCommandsWritePageLines) {
  WritePicture("f.bmp", 40, 30, Rgb(1, 2, 3));
  WritePicture("largo.bmp", 2000, 30, Rgb(1, 2, 3));
  game.GameFolderUrl = "file:///jogo/";
  LoadLayout();
  size_t from = D().htmlPage.size();
  // Bold set by "fonte=" wraps the text link in a font tag with <b>.
  Execute("fonte= ,,,b");
  Execute("linktel= Ir,praia");
  Execute("linktel= f.bmp,praia,,,right");
  // A given width of 10 replaces the picture's 40 while its height stays 30, and "center" wraps
  // the picture in a div.
  Execute("linktel= f.bmp,,10,,center");
  // A picture 2000 wide comes out with width=596 and no height.
  Execute("linktel= largo.bmp");
  EXPECT_EQ(Since(from),
            (Strings{"<font face=Arial color=#FFFFFF style=\"Font-Size:12\"><b><a href=Scp=praia>"
                     "Ir</b></font></a>",
                     "<a href=Scp=praia><img src=file:///jogo/f.bmp width=40 height=30 border=0 "
                     "align=right></a>",
                     "<div align=center><img src=file:///jogo/f.bmp width=10 height=30 border=0 "
                     "></div>",
                     "<img src=file:///jogo/largo.bmp width=596 border=0 >"}));
}

TEST_F(HtmlPageTest, ScenePicturesGoOntoThePageAsWideAsTheDisplay) {
  WritePicture("cena.bmp", 40, 30, Rgb(1, 2, 3));
  WriteScript("alvo", "");
  WriteScript("cena", "tela= cena.bmp,alvo\r\ntela= cena.bmp\r\ntela= falta.bmp,alvo");
  // Scene pictures are given the display width of 580 rather than their own 40. A target wraps the
  // picture in a link, and the lines are split on "\r\n".
  game.Settings[SettingsLine::kDisplayWidth] = "580";
  game.GameFolderUrl = "file:///jogo/";
  LoadLayout();
  Run("cena");
  Strings lines;
  ASSERT_TRUE(game.Files().ReadLines(dir + "tmp.htm", lines));
  // The header, the two pictures (the missing one adds nothing), and the closing lines.
  EXPECT_EQ(Strings(lines.end() - 5, lines.end()),
            (Strings{"<a href=Scp=alvo><img src=file:///jogo/cena.bmp width=580px border=0></a>",
                     "<img src=file:///jogo/cena.bmp width=580px border=0>", "</font></div>",
                     "</html>", "</body>"}));
  // The screen script stays empty after pictures on the page.
  EXPECT_EQ(D().screenScript, "");
}

TEST_F(HtmlPageTest, ThePageFileGoesElsewhereWhenTheProgramFolderTakesNoFile) {
  LoadLayout();
  // The program folder does not exist, so the page goes to the fallback folder and that path is
  // returned.
  game.ProgramDir = dir + "sem-pasta/";
  D().pageFallbackDir = dir + "runtime/";
  AddPageLine(in, "x");
  EXPECT_EQ(CloseAndShowPage(in), dir + "runtime/tmp.htm");
  EXPECT_TRUE(std::filesystem::exists(dir + "runtime/tmp.htm"));
  D().htmlPage.clear();
  EXPECT_EQ(CloseAndShowPage(in), "") << "an empty page is not written";
}

TEST_F(HtmlPageTest, FollowedScriptLinksRunTheirScriptsAndPagesRunNothing) {
  LoadLayout();
  WriteScript("dois", "msg= segundo");
  // A location holding "Scp=" runs the script named after it.
  OnNavigateComplete(in, "file:///jogo/Scp=dois");
  EXPECT_EQ(game.CurrentScript, "dois");
  game.CurrentScript = "outro";
  // A name ending in .htm after "Scp=" and a plain page address leave the current script as it
  // was.
  OnNavigateComplete(in, "Scp=pagina.htm");
  OnNavigateComplete(in, "file:///tmp/tmp.htm");
  EXPECT_EQ(game.CurrentScript, "outro");
}

// One text-block piece and the page text it should become.
struct DirectiveCase {
  const char* piece;
  const char* becomes;
};

TEST_F(HtmlPageTest, DirectivesOfTextBlocks) {
  game.GameFolderUrl = "file:///jogo/";
  game.Registers[3] = "tr\xEAs";
  // Numbers for #reg$: thousands separators are added, a zero before the point is dropped, outer
  // blanks are trimmed, and a comma or a non-number gives "".
  game.Registers[4] = "1234567.125";
  game.Registers[6] = "0.25";
  game.Registers[9] = "abc";
  game.Registers[11] = " 3.5 ";
  game.Registers[12] = "3,5";
  game.Registers[250] = "fim";
  Strings shown;
  // Captures what each text block shows instead of displaying it.
  in.textBlocks.show = [&shown](Interpreter&, const std::string& text) { shown.push_back(text); };
  const DirectiveCase cases[] = {
      {"#lnk,sala,Entrar", "<a href= file:///jogo/Scp=sala>Entrar</a>"},
      {"#lnk,sala,Entrar,mais", "<a href= file:///jogo/Scp=sala>Entrar</a>"},
      // Markup is expanded before the piece is split: "^" makes a new value.
      {"#lnk,sala,Ir~agora", "<a href= file:///jogo/Scp=sala>Ir&nbsp;agora</a>"},
      {"#lnk,sala,Norte^ sul", "<a href= file:///jogo/Scp=sala>Norte</a>"},
      {"#shp,foto.jpg,100,50,left",
       "<img src=file:///jogo/foto.jpg width=100 height=50 align=left border=0>"},
      {"#shp,foto.jpg,,50", "<img src=file:///jogo/foto.jpg height=50 border=0>"},
      {"#shp,foto.jpg", "<img src=file:///jogo/foto.jpg border=0>"},
      {"#fig,foto.jpg,sala,10,20,right",
       "<a href= file:///jogo/Scp=sala><img src=file:///jogo/foto.jpg width=10 height=20 "
       "align=right border=0></a>"},
      {"#fig,foto.jpg,sala,,,top",
       "<a href= file:///jogo/Scp=sala><img src=file:///jogo/foto.jpg align=top border=0></a>"},
      {"#url,http://exemplo.org/,S\xEDtio",
       "<a href= http://exemplo.org/ target=_blank>S\xEDtio</a>"},
      {"#web,http://exemplo.org/,S\xEDtio",
       "<a href= http://exemplo.org/ target=_blank>S\xEDtio</a>"},
      {"#reg?,3", "tr\xEAs"},
      {"#reg?,250", "fim"},
      {"#reg?,251", ""},
      {"#reg?,-1", ""},
      {"#reg?,x", ""},
      {"#reg$,4", "1,234,567.125"},
      {"#reg$,6", ".25"},
      {"#reg$,11", "3.5"},
      {"#reg$,12", ""},
      {"#reg$,9", ""},
      {"#reg$,251", ""},
      // Any other word is a register number.
      {"#3", "tr\xEAs"},
      {"#3,x", "tr\xEAs"},
      {"#250", "fim"},
      {"#251", ""},
      {"#xyz", ""},
  };
  // LoadLayout is not called in this test, so model "2" is recorded directly before the runs.
  game.RecordDisplayModel("2");
  for (const DirectiveCase& c : cases) {
    SCOPED_TRACE(c.piece);
    shown.clear();
    // Lines holding a single apostrophe open and close the block, with the piece between them.
    WriteScript("bloco", std::string("'\n") + c.piece + "\n'\n");
    Run("bloco");
    // Each block shows one text, with a blank on each side of the converted piece.
    EXPECT_EQ(shown, Strings{std::string(" ") + c.becomes + " "});
  }
}

}  // namespace
}  // namespace varneth::testing
