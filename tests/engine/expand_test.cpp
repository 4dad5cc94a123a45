// Argument expansions: register names, markup by display model, script-name placeholders.
#include <gtest/gtest.h>

#include <string>

#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

// Registers 3 and 7 share a name, so the lookup cases can show which match wins, and register 250
// is named so a lookup at the top of the range is covered too.
class ExpandTest : public GameFixture {
 protected:
  ExpandTest() {
    game.RegisterNames[12] = "ouro";
    game.Registers[12] = "100";
    game.RegisterNames[3] = "chave";
    game.Registers[3] = "sim";
    game.RegisterNames[7] = "chave";
    game.Registers[7] = "n\xE3o";
    game.RegisterNames[250] = "\xFAltimo";
    game.Registers[250] = "fim";
  }
};

// Both expansions fall back to the same text, so each case gives the number and the value side by
// side; they differ only when a name is found.
TEST_F(ExpandTest, DollarAndANameGiveTheRegisterNumberOrValue) {
  const struct {
    const char* text;
    const char* number;
    const char* value;
  } cases[] = {
      {"$ouro", "12", "100"},
      {"$  ouro \t", "12", "100"},
      // The first register with the name wins; the last register can be named too.
      {"$chave", "3", "sim"},
      {"$\xFAltimo", "250", "fim"},
      // Without a register of that name, the name itself.
      {"$prata", "prata", "prata"},
      {"$Ouro", "Ouro", "Ouro"},
      {"$12", "12", "12"},
      // Only a text that starts with "$" is a name.
      {"ouro", "ouro", "ouro"},
      {" $ouro", " $ouro", " $ouro"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    EXPECT_EQ(in.ExpandRegNumber(c.text), c.number);
    EXPECT_EQ(in.ExpandRegValue(c.text), c.value);
  }
}

// RegisterCount bounds the name search and includes its own number: with a count of 100, register
// 100 is found and register 101 is not, although it is named.
TEST_F(ExpandTest, NamesAreSearchedUpToTheRegisterCount) {
  game.RegisterCount = 100;
  game.RegisterNames[100] = "cem";
  game.Registers[100] = "C";
  game.RegisterNames[101] = "al\xE9m";
  game.Registers[101] = "X";
  EXPECT_EQ(in.ExpandRegNumber("$cem"), "100");
  EXPECT_EQ(in.ExpandRegValue("$cem"), "C");
  EXPECT_EQ(in.ExpandRegNumber("$al\xE9m"), "al\xE9m");
  EXPECT_EQ(in.ExpandRegValue("$al\xE9m"), "al\xE9m");
}

// Only the chosen marker changes. Models 0 and 1 turn the 0xA7 marker into CRLF, model 2 into
// "<br>", and models 3 and 4 leave it. '~' becomes a space except under model 2, where it becomes
// "&nbsp;". '^' becomes a comma under every model.
TEST_F(ExpandTest, MarkupReplacesOneMarkerByDisplayModel) {
  const std::string text = "x\xA7y~z^w\xA7";
  const struct {
    const char* model;
    char marker;
    const char* result;
  } cases[] = {
      {"0", '\xA7', "x\r\ny~z^w\r\n"}, {"0", '~', "x\xA7y z^w\xA7"},
      {"0", '^', "x\xA7y~z,w\xA7"},    {"1", '\xA7', "x\r\ny~z^w\r\n"},
      {"1", '~', "x\xA7y z^w\xA7"},    {"1", '^', "x\xA7y~z,w\xA7"},
      {"2", '\xA7', "x<br>y~z^w<br>"}, {"2", '~', "x\xA7y&nbsp;z^w\xA7"},
      {"2", '^', "x\xA7y~z,w\xA7"},    {"3", '\xA7', "x\xA7y~z^w\xA7"},
      {"3", '~', "x\xA7y z^w\xA7"},    {"3", '^', "x\xA7y~z,w\xA7"},
      {"4", '\xA7', "x\xA7y~z^w\xA7"}, {"4", '~', "x\xA7y z^w\xA7"},
      {"4", '^', "x\xA7y~z,w\xA7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("model ") + c.model + ", marker " + c.marker);
    // The model is recorded before each call, and the expected result follows it, so one fixture
    // covers every model in turn.
    game.RecordDisplayModel(c.model);
    EXPECT_EQ(in.ExpandMarkup(c.marker, text), c.result);
  }
}

// Doubled markers show that every occurrence is replaced, not just the first, and that one call
// handles all three markers together.
TEST_F(ExpandTest, AllMarkupReplacesEveryOccurrenceOfTheThreeMarkers) {
  const std::string text =
      "a\xA7\xA7"
      "b~~c^^d";
  const struct {
    const char* model;
    const char* result;
  } cases[] = {
      {"0", "a\r\n\r\nb  c,,d"},
      {"1", "a\r\n\r\nb  c,,d"},
      {"2", "a<br><br>b&nbsp;&nbsp;c,,d"},
      {"3",
       "a\xA7\xA7"
       "b  c,,d"},
      {"4",
       "a\xA7\xA7"
       "b  c,,d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("model ") + c.model);
    game.RecordDisplayModel(c.model);
    EXPECT_EQ(in.ExpandAllMarkup(text), c.result);
  }
}

TEST_F(ExpandTest, PlaceholdersNameTheExitsTheLocationTheObjectAndTheReturnScript) {
  // The order of this table follows the order of game.Exits: placeholder i must resolve to
  // Exits[i].
  const char* const exits[kExitCount] = {"@norte", "@sul",    "@leste",  "@oeste",
                                         "@subir", "@descer", "@entrar", "@sair"};
  // Each exit gets a distinct name ending in its index, so a placeholder read from the wrong slot
  // would fail.
  for (int i = 0; i < kExitCount; ++i)
    game.Exits[i] =
        "sa\xED"
        "da" +
        std::to_string(i);
  game.CurrentLocation = "praia";
  game.CurrentObject = "lanterna";
  game.ReturnScript = "caverna";
  for (int i = 0; i < kExitCount; ++i) {
    SCOPED_TRACE(exits[i]);
    EXPECT_EQ(in.ResolveScriptName(exits[i]),
              "sa\xED"
              "da" +
                  std::to_string(i));
  }
  // "xvlt" resolves with or without the "@", and both give the return script.
  const struct {
    const char* name;
    const char* resolved;
  } cases[] = {
      {"@pos", "praia"},
      {"@obj", "lanterna"},
      {"xvlt", "caverna"},
      {"@xvlt", "caverna"},
      // Only the whole name, exactly as written, is a placeholder.
      {"@Norte", "@Norte"},
      {"@norte ", "@norte "},
      {" @norte", " @norte"},
      {"norte", "norte"},
      {"@norte2", "@norte2"},
      {"XVLT", "XVLT"},
      {"xvlt&Prm=1", "xvlt&Prm=1"},
      {"pos", "pos"},
      {"@outro", "@outro"},
      {"@", "@"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("name \"") + c.name + "\"");
    EXPECT_EQ(in.ResolveScriptName(c.name), c.resolved);
  }
}

// Every placeholder must come back unchanged. ReturnScript is cleared here, and the other
// replacements stay empty as the fixture leaves them.
TEST_F(ExpandTest, AnEmptyReplacementLeavesThePlaceholder) {
  game.ReturnScript.clear();
  for (const char* name : {"@norte", "@sul", "@leste", "@oeste", "@subir", "@descer", "@entrar",
                           "@sair", "@pos", "@obj", "xvlt", "@xvlt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(in.ResolveScriptName(name), name);
  }
}

}  // namespace
}  // namespace varneth::testing
