// The player's whole keyword table: every family registered, one owner for each keyword, argument
// signatures a lint can read, and the keywords that commands hand their line to.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "support/game_fixture.h"
#include "wiring/wiring.h"

namespace varneth::testing {
namespace {

class CommandTableTest : public GameFixture {
 protected:
  // The engine's families come with the interpreter; the front-ends add all the others. A
  // keyword registered twice throws here, naming it.
  CommandTableTest() { RegisterAllCommands(in.Commands()); }

  const CommandFamily* OwnerOf(std::string_view keyword) const {
    for (const CommandFamily& f : in.Commands().Families())
      for (const std::string& k : f.keywords)
        if (k == keyword) return &f;
    return nullptr;
  }
};

TEST_F(CommandTableTest, EachKeywordHasOneOwner) {
  std::map<std::string, int> owners;
  for (const CommandFamily& f : in.Commands().Families()) {
    EXPECT_FALSE(f.keywords.empty()) << f.name;
    for (const std::string& k : f.keywords) {
      ++owners[k];
      EXPECT_EQ(in.Commands().Find(k), f.handler) << k;
    }
  }
  for (const auto& [keyword, count] : owners) EXPECT_EQ(count, 1) << keyword;
}

// A signature is a letter a slot, at most nine; "*" only at its end, and a command word only
// with the arguments of that command after it.
TEST_F(CommandTableTest, EverySignatureIsOneALintCanRead) {
  auto check = [](const std::string& keyword, const std::string& signature) {
    SCOPED_TRACE(keyword + " \"" + signature + "\"");
    EXPECT_EQ(signature.find_first_not_of("rnvslptfc*"), std::string::npos);
    const size_t star = signature.find('*');
    const size_t slots = star == std::string::npos ? signature.size() : star;
    EXPECT_LE(slots, 9u);
    EXPECT_TRUE(star == std::string::npos || star == signature.size() - 1);
    const size_t command = signature.find('c');
    EXPECT_TRUE(command == std::string::npos || signature.substr(command) == "c*");
  };
  for (const CommandFamily& f : in.Commands().Families()) {
    check(f.name, f.signature);
    std::set<std::string> named;
    for (const auto& [keyword, signature] : f.exceptions) {
      check(keyword, signature);
      EXPECT_TRUE(named.insert(keyword).second) << keyword << " has two signatures";
      EXPECT_EQ(OwnerOf(keyword), &f) << keyword << " is not a keyword of " << f.name;
      EXPECT_NE(signature, f.signature) << keyword << " repeats its family's signature";
    }
  }
}

// Commands that end by running another command as if it had been written on the line: the word
// they hand over to must be in the table, and belong to another family.
TEST_F(CommandTableTest, EveryKeywordAHandlerHandsItsLineToExists) {
  struct HandOff {
    const char* from;
    const char* to;
  };
  const HandOff handOffs[] = {
      {"ifdir=", "lnkfnc="},  // a set exit becomes a command-panel link
      {"gosub", "goto"},      // a label of the running script
      {"proc", "goto"},      {"ifperg", "goto"}, {"ifmodo=", "goto"}, {"ifreg=", "goto"},
      {"ifobj=", "goto"},    {"tem?", "goto"},   {"temos?", "goto"},  {"aquitem?", "goto"},
      {"ifloc=", "goto"},    {"ifloc#", "goto"}, {"getnet?", "goto"}, {"ifnet=", "goto"},
      {"mp_grupo", "goto"},
  };
  for (const HandOff& h : handOffs) {
    SCOPED_TRACE(std::string(h.from) + " -> " + h.to);
    const CommandFamily* from = OwnerOf(h.from);
    const CommandFamily* to = OwnerOf(h.to);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_NE(from, to);
  }
}

}  // namespace
}  // namespace varneth::testing
