// Keyboard and mouse input without widgets: the typed command line, the register input field,
// and the key and mouse queries.
#include "present/input/input.h"

#include "present/present_fixture.h"
#include "present/screen/layout.h"

namespace varneth::testing {
namespace {

TEST(UpperCaseCommandTest, LettersAndTheFourteenAccentedOnesBecomeCapitals) {
  struct Case {
    const char* typed;
    const char* expected;
  } cases[] = {
      {"pegar a concha", "PEGAR A CONCHA"},
      {"J\xE1 Est\xE1", "J\xC1 EST\xC1"},
      // c cedilla; a, e, i, o, u acute; a, o tilde; a, e, o circumflex; a grave; u diaeresis;
      // n tilde.
      {"\xE7\xE1\xE9\xED\xF3\xFA\xE3\xF5\xE2\xEA\xF4\xE0\xFC\xF1",
       "\xC7\xC1\xC9\xCD\xD3\xDA\xC3\xD5\xC2\xCA\xD4\xC0\xDC\xD1"},
      // Other small letters of the code page stay as they are: e grave, i circumflex, y
      // diaeresis, o diaeresis, sharp s; so do digits and signs.
      {"\xE8\xEE\xFF\xF6\xDF", "\xE8\xEE\xFF\xF6\xDF"},
      {"abc-123 {z}", "ABC-123 {Z}"},
  };
  for (const Case& c : cases) EXPECT_EQ(UpperCaseCommand(c.typed), c.expected) << c.typed;
}

TEST(UpperCaseCommandTest, TheFirstThreeWordsStandAloneAndTheFourthTakesTheRest) {
  using Words = std::array<std::string, 4>;
  EXPECT_EQ(SplitTypedWords("ABRIR O BAU COM A CHAVE"),
            (Words{"ABRIR", "O", "BAU", "COM A CHAVE"}));
  EXPECT_EQ(SplitTypedWords("NORTE"), (Words{"NORTE", "", "", ""}));
  EXPECT_EQ(SplitTypedWords("A  B"), (Words{"A", "", "B", ""}));
}

class TypedCommandTest : public PresentFixture {
 protected:
  TypedCommandTest() {
    game.Settings[SettingsLine::kCommandDictionary] = "comandos";
    game.Settings[SettingsLine::kUnknownCommandMessage] = "Como?";
    game.Settings[SettingsLine::kSuggestionsHeading] = "Talvez:";
    game.Settings[SettingsLine::kUnknownCommandScript] = "naoentendi";
    game.Settings[SettingsLine::kF1Command] = "invent\xE1rio";
    LoadLayout();
    game.CommandDictionary = "comandos";
    WriteScript("comandos",
                "/ Frases e scripts\n"
                "INVENT\xC1RIO|inventario\n"
                "ABRIR O BAU| abrir \n"
                "ABRIR A PORTA|porta\n"
                "/ABRIR SEGREDO|segredo\n");
    for (const char* name : {"inventario", "abrir", "porta", "naoentendi", "praia", "farol"})
      WriteScript(name, std::string("reg= 1,") + name + "\n");
  }

  // Types `text` into the input line and releases `key`.
  void Release(const std::string& text, int32_t key = kKeyEnter) {
    D().layout.inputText = text;
    InputLineKeyReleased(in, key);
  }
};

TEST_F(TypedCommandTest, EnterUpperCasesTheCommandAndRunsItsScript) {
  Release("  invent\xE1rio ");
  EXPECT_EQ(game.Registers[1], "inventario");
  EXPECT_EQ(InputOf(in).LastCommand, "INVENT\xC1RIO");
  EXPECT_EQ(D().layout.inputText, "");
  Release("abrir o bau");
  EXPECT_EQ(game.Registers[1], "abrir");  // the script name is trimmed
  EXPECT_EQ(InputOf(in).TypedWords[2], "BAU");
}

TEST_F(TypedCommandTest, AnUnknownCommandAnswersAsTheDisplayModelDoes) {
  // Model "0": the suggestions that hold the first two words, comments left out, or line 73.
  SetDisplayModel(in, "0");
  D().layout.msgMd0Text = "antes";
  Release("abrir");
  EXPECT_EQ(D().layout.msgMd0Text, "Talvez:\r\n\r\nABRIR O BAU\r\nABRIR A PORTA\r\n");
  Release("abrir porta");
  EXPECT_EQ(D().layout.msgMd0Text, "Talvez:\r\n\r\nABRIR A PORTA\r\n");
  Release("voar");
  EXPECT_EQ(D().layout.msgMd0Text, "Como?");
  EXPECT_EQ(game.Registers[1], "");
  // Model "1": line 73 in the message box; model "2": the script of line 75.
  SetDisplayModel(in, "1");
  Release("voar");
  EXPECT_EQ(D().layout.msgText, "Como?");
  SetDisplayModel(in, "2");
  Release("voar");
  EXPECT_EQ(game.Registers[1], "naoentendi");
}

TEST_F(TypedCommandTest, FunctionKeysAndAnEmptyLine) {
  // F1 types settings line 76 and runs it at once.
  Release("", kKeyF1);
  EXPECT_EQ(game.Registers[1], "inventario");
  // F3 brings the last command back without running it.
  game.Registers[1].clear();
  Release("", kKeyF3);
  EXPECT_EQ(D().layout.inputText, "INVENT\xC1RIO");
  EXPECT_EQ(game.Registers[1], "");
  // Enter on an empty line runs the current location again.
  game.CurrentLocation = "praia";
  Release("");
  EXPECT_EQ(game.Registers[1], "praia");
}

TEST_F(TypedCommandTest, ArrowKeysWalkThroughTheExitsUnlessTheVisorSteersThem) {
  game.Exits[kNorte] = "farol";
  Release("meio", kKeyDown);  // no south exit: nothing happens, the line stays
  EXPECT_EQ(D().layout.inputText, "meio");
  InputOf(in).VisorMode = "090";
  Release("meio", kKeyUp);
  EXPECT_EQ(game.Registers[1], "");
  InputOf(in).VisorMode.clear();
  Release("meio", kKeyUp);
  EXPECT_EQ(game.Registers[1], "farol");
  EXPECT_EQ(D().layout.inputText, "");
  // While the film-strip visor runs, an arrow pressed anywhere walks and is used up.
  game.Registers[1].clear();
  InputOf(in).VisorMode = "000";
  EXPECT_TRUE(KeyWentDown(in, kKeyUp));
  EXPECT_EQ(game.Registers[1], "farol");
  EXPECT_EQ(game.LastKeyDown, kKeyUp);
  KeyWentUp(in);
  EXPECT_EQ(game.LastKeyDown, 0);
}

class InputFieldTest : public PresentFixture {
 protected:
  InputFieldTest() {
    LoadLayout();
    WriteScript("depois", "reg= 2,rodou\n");
  }
};

TEST_F(InputFieldTest, EnterStoresTheFieldInTheRegisterAndRunsTheScript) {
  game.Registers[7] = "velho";
  Execute("input 7,10,20,,,depois");
  const Layout& l = D().layout;
  EXPECT_TRUE(l.inputReg.area.visible);
  EXPECT_EQ(l.inputReg.text, "velho");
  EXPECT_EQ(l.inputReg.area.left, 10);
  EXPECT_EQ(l.inputReg.area.width, 100);
  EXPECT_TRUE(RegisterFieldEnter(in, "Maria", false));
  EXPECT_EQ(game.Registers[7], "Maria");
  EXPECT_EQ(game.Registers[2], "rodou");
  EXPECT_FALSE(l.inputReg.area.visible);
  // "off" only hides the field.
  Execute("input 7");
  Execute("input off");
  EXPECT_FALSE(l.inputReg.area.visible);
}

TEST_F(InputFieldTest, SeveralLinesAreJoinedWithSectionSignsAfterCtrlEnter) {
  Execute("inptdef= ,,,,,,up,3,fim");
  EXPECT_TRUE(InputOf(in).UpperCaseInput);
  game.Registers[4] = "um \xA7 dois";
  Execute("input 4,0,0,200,60");
  EXPECT_EQ(D().layout.inputReg.text, "um\ndois");
  // With an end mode, Enter is a new line; Ctrl+Enter confirms, and so does every Enter after.
  EXPECT_FALSE(RegisterFieldEnter(in, "um\ndois", false));
  EXPECT_TRUE(RegisterFieldEnter(in, "um\ndois\ntr\xEAs", true));
  EXPECT_EQ(game.Registers[4],
            "um \xA7"
            "dois \xA7tr\xEAs");
  Execute("input 4");
  EXPECT_TRUE(RegisterFieldEnter(in, "s\xF3", false));
  EXPECT_EQ(game.Registers[4], "s\xF3");
}

TEST_F(InputFieldTest, KeyAndMouseQueries) {
  struct Case {
    int32_t key;
    const char* name;
  } keys[] = {{0, ""}, {65, "A"}, {'7', "7"}, {123, "F12"}, {13, "Enter"}, {34, "PgDw"}};
  for (const Case& c : keys) {
    game.Registers[3] = "x";
    game.LastKeyDown = c.key;
    Execute("inkey 3");
    EXPECT_EQ(game.Registers[3], c.name) << c.key;
  }
  Execute("inkey 251");
  EXPECT_TRUE(in.TraceText.ends_with("inkey 251 <--- registrador fora de faixa")) << in.TraceText;
  game.LastClick = {12, 34};
  D().clickOffset = {5, 6};
  Execute("getclick= 1,2");
  EXPECT_EQ(game.Registers[1] + "," + game.Registers[2], "12,34");
  Execute("getxy 1,2");
  EXPECT_EQ(game.Registers[1] + "," + game.Registers[2], "5,6");
  // Without a window the pointer is nowhere.
  Execute("getmouse 1,2");
  EXPECT_EQ(game.Registers[1] + "," + game.Registers[2], "-1,-1");
  // A missing dictionary is still taken, with a word in the trace.
  Execute("defcom= sumiu");
  EXPECT_TRUE(in.TraceText.ends_with("defcom= sumiu <- script n\xE3o existe")) << in.TraceText;
  EXPECT_EQ(game.CommandDictionary, "sumiu");
}

}  // namespace
}  // namespace varneth::testing
