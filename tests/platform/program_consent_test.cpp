// Programs only with consent: what is asked, what is remembered per game, and that a refusal
// reaches the game as a program that could not be started.
#include "platform/program_consent.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace varneth {
namespace {

// Each question is recorded as "program|parameters" and answered from the queue. Once the queue is
// empty, every answer is kDeny.
class ScriptedAsker : public ConsentAsker {
 public:
  Consent Ask(const ProgramRequest& request) override {
    asked.push_back(request.program + "|" + request.parameters);
    Consent answer = answers.empty() ? Consent::kDeny : answers.front();
    if (!answers.empty()) answers.pop_front();
    return answer;
  }
  std::deque<Consent> answers;
  std::vector<std::string> asked;
};

// One game's memory; `games` holds every game's, as the player's configuration does.
class MapMemory : public ConsentMemory {
 public:
  // Keys are read and written under whichever game is current, so changing `game` switches to a
  // separate set.
  bool AlwaysAllowed(const std::string& key) override { return games[game].count(key) > 0; }
  void AllowAlways(const std::string& key) override { games[game].insert(key); }
  std::map<std::string, std::set<std::string>> games;
  std::string game = "praia";
};

// RunAndWait records the program, calls the pump exactly once and reports success, so a pump count
// shows whether the call got through.
class CountingShell : public Shell {
 public:
  void Open(const std::string& target, const std::string&) override { opened.push_back(target); }
  bool RunAndWait(const std::string& program, const std::string&,
                  const std::function<void()>& pump) override {
    ran.push_back(program);
    pump();
    return true;
  }
  std::vector<std::string> opened, ran;
};

ProgramRequest RunOf(const std::string& program, const std::string& parameters = "") {
  return {ProgramRequest::Kind::kRun, program, parameters};
}

// kAllowOnce leaves nothing behind, so the identical request is asked again. kAlwaysForGame stores
// "run /usr/bin/xcalc" without the parameters, so the later run with "-other" passes unasked.
TEST(ProgramConsentTest, AlwaysIsKeptPerGameAndOnceAsksAgain) {
  ScriptedAsker asker;
  MapMemory memory;
  ProgramConsent consent(asker, memory);
  asker.answers = {Consent::kAllowOnce, Consent::kAllowOnce, Consent::kAlwaysForGame};
  EXPECT_TRUE(consent.Allows(RunOf("/usr/bin/xcalc", "-rpn")));
  EXPECT_TRUE(consent.Allows(RunOf("/usr/bin/xcalc", "-rpn")));
  EXPECT_TRUE(consent.Allows(RunOf("/usr/bin/xcalc", "")));
  EXPECT_TRUE(consent.Allows(RunOf("/usr/bin/xcalc", "-other")));  // remembered: not asked
  EXPECT_EQ(asker.asked, (std::vector<std::string>{"/usr/bin/xcalc|-rpn", "/usr/bin/xcalc|-rpn",
                                                   "/usr/bin/xcalc|"}));
  EXPECT_EQ(memory.games["praia"], (std::set<std::string>{"run /usr/bin/xcalc"}));

  // Another game, and opening the same name, are asked about anew.
  asker.asked.clear();
  asker.answers = {Consent::kAllowOnce, Consent::kAllowOnce};
  // The stored key starts with "run", so an open of the same program does not match it.
  EXPECT_TRUE(consent.Allows({ProgramRequest::Kind::kOpen, "/usr/bin/xcalc", ""}));
  memory.game = "farol";
  // Under "farol" the memory set is empty, so the remembered allowance of "praia" does not apply.
  EXPECT_TRUE(consent.Allows(RunOf("/usr/bin/xcalc")));
  EXPECT_EQ(asker.asked.size(), 2u);
}

// A refusal covers the program whatever its parameters, and holds without asking again for as long
// as this ProgramConsent lives. It is never written to memory. A different program is still asked.
TEST(ProgramConsentTest, DenyHoldsForTheRestOfTheRunWithoutAskingAgain) {
  ScriptedAsker asker;
  MapMemory memory;
  ProgramConsent consent(asker, memory);
  asker.answers = {Consent::kDeny, Consent::kAllowOnce};
  EXPECT_FALSE(consent.Allows(RunOf("/bin/sh", "-c 'rm -rf ~'")));
  EXPECT_FALSE(consent.Allows(RunOf("/bin/sh", "-c true")));
  EXPECT_TRUE(consent.Allows(RunOf("true")));
  EXPECT_EQ(asker.asked, (std::vector<std::string>{"/bin/sh|-c 'rm -rf ~'", "true|"}));
  EXPECT_TRUE(memory.games["praia"].empty());
}

// ConsentShell calls the decider before each call it forwards. A refusal makes RunAndWait return
// false without running the program or the pump, and makes Open do nothing. The decider is
// consulted again for repeated requests, so the shell itself remembers no answer.
TEST(ProgramConsentTest, ARefusalActsAsAProgramThatCouldNotStart) {
  CountingShell real;
  std::vector<std::string> decided;
  bool allow = false;
  ConsentShell shell(real, [&](const ProgramRequest& request) {
    decided.push_back((request.kind == ProgramRequest::Kind::kRun ? "run " : "open ") +
                      request.program + "|" + request.parameters);
    return allow;
  });
  int pumps = 0;
  EXPECT_FALSE(shell.RunAndWait("marca.sh", "um dois", [&] { ++pumps; }));
  shell.Open("http://example.org/", "");
  EXPECT_TRUE(real.ran.empty());
  EXPECT_TRUE(real.opened.empty());
  EXPECT_EQ(pumps, 0);  // nothing to wait for
  allow = true;
  EXPECT_TRUE(shell.RunAndWait("marca.sh", "um dois", [&] { ++pumps; }));
  shell.Open("manual.pdf", "");
  EXPECT_EQ(real.ran, (std::vector<std::string>{"marca.sh"}));
  EXPECT_EQ(real.opened, (std::vector<std::string>{"manual.pdf"}));
  EXPECT_EQ(decided, (std::vector<std::string>{"run marca.sh|um dois", "open http://example.org/|",
                                               "run marca.sh|um dois", "open manual.pdf|"}));
}

}  // namespace
}  // namespace varneth
