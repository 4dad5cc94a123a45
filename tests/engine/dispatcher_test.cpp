// The keyword table: one owner for each keyword, and the argument signatures of the keywords.
#include "engine/dispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace varneth {
namespace {

void First(Interpreter&) {}
void Second(Interpreter&) {}

TEST(DispatcherTest, AKeywordRegisteredTwiceIsAStartUpError) {
  struct Case {
    const char* what;
    CommandFamily second;
    std::string message;  // what the error must say
  };
  const Case cases[] = {
      {"the first keyword of another family",
       {"fim", {"fim", "finish"}, Second},
       "keyword \"fim\" is registered by family \"fim\" and again by family \"fim\""},
      {"an alias of another family",
       {"pare", {"pare", "end"}, Second},
       "keyword \"end\" is registered by family \"fim\" and again by family \"pare\""},
      {"an alias written twice in one family",
       {"pare", {"pare", "halt", "pare"}, Second},
       "keyword \"pare\" is registered by family \"pare\" and again by family \"pare\""},
      {"a family without a name takes its first keyword's",
       {"", {"parar", "end"}, Second},
       "keyword \"end\" is registered by family \"fim\" and again by family \"parar\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dispatcher d;
    d.Register({"fim", {"fim", "end"}, First});
    const uint64_t generation = d.Generation();
    try {
      d.Register(c.second);
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    // The table is as it was: the first owner keeps its words, the second family's new words
    // are not there either.
    EXPECT_EQ(d.Families().size(), 1u);
    EXPECT_EQ(d.Generation(), generation);
    EXPECT_EQ(d.Find("fim"), &First);
    EXPECT_EQ(d.Find("end"), &First);
    for (const std::string& k : c.second.keywords) {
      if (k != "fim" && k != "end") {
        EXPECT_EQ(d.Find(k), nullptr) << k;
      }
    }
  }
}

TEST(DispatcherTest, AKeywordReadsItsFamilysSignatureUnlessItHasItsOwn) {
  Dispatcher d;
  d.Register({"soma", {"soma", "inc", "somar"}, First, "rv", {{"inc", "r"}}});
  d.Register({"nada", {"nada"}, Second});
  const CommandFamily& soma = d.Families()[0];
  EXPECT_EQ(Dispatcher::Signature(soma, "soma"), "rv");
  EXPECT_EQ(Dispatcher::Signature(soma, "somar"), "rv");
  EXPECT_EQ(Dispatcher::Signature(soma, "inc"), "r");
  EXPECT_EQ(Dispatcher::Signature(d.Families()[1], "nada"), "");
}

TEST(DispatcherTest, AFamilyKnowsTheFileThatRegisteredIt) {
  Dispatcher d;
  d.Register({"fim", {"fim", "end"}, First});
  EXPECT_EQ(d.Families()[0].home, "tests/engine/dispatcher_test.cpp");
  // A family that names its home keeps it.
  d.Register({"pare", {"pare"}, Second, "", {}, "src/engine/flow.cpp"});
  EXPECT_EQ(d.Families()[1].home, "src/engine/flow.cpp");
}

TEST(DispatcherTest, AHomeIsThePathFromTheSourceTree) {
  struct Case {
    const char* file;  // as a compiler may name it
    const char* home;
  };
  const Case cases[] = {
      {"/work/tree/src/engine/registers.cpp", "src/engine/registers.cpp"},
      {"../src/arcade/arcade_flow.cpp", "src/arcade/arcade_flow.cpp"},
      {"src/engine/flow.cpp", "src/engine/flow.cpp"},
      {"/work/tree/apps/varneth-tool/main.cpp", "apps/varneth-tool/main.cpp"},
      // A checkout inside a folder named "src": the tree's own folder is the last one.
      {"/home/me/src/varneth/src/world/objects.cpp", "src/world/objects.cpp"},
      {"/elsewhere/plugin.cpp", "/elsewhere/plugin.cpp"},
  };
  for (const Case& c : cases) EXPECT_EQ(SourceHome(c.file), c.home) << c.file;
}

}  // namespace
}  // namespace varneth
