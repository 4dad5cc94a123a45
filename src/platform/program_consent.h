// Programs only with consent: a game's request to run a program, or to open a file or address
// with its program, goes ahead only when the person at the machine allows it.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/shell.h"

namespace varneth {

// What a game asks the shell to do.
struct ProgramRequest {
  enum class Kind { kOpen, kRun };
  Kind kind = Kind::kRun;
  std::string program;     // the program to run, or the file or address to open (game bytes)
  std::string parameters;  // as the game gave them
};

enum class Consent { kAllowOnce, kAlwaysForGame, kDeny };

// Asks the person, naming the program and its arguments (the player's dialog).
class ConsentAsker {
 public:
  virtual ~ConsentAsker() = default;
  virtual Consent Ask(const ProgramRequest& request) = 0;
};

// What "Always" remembers: running a program and opening a file are kept apart, so that leave
// to open a page is no leave to run it. The arguments are not part of it.
std::string ConsentKey(const ProgramRequest& request);

// Keeps "Always for this game" per game, in the player's own configuration, never in the
// game's files.
class ConsentMemory {
 public:
  virtual ~ConsentMemory() = default;
  virtual bool AlwaysAllowed(const std::string& key) = 0;
  virtual void AllowAlways(const std::string& key) = 0;
};

// The decision for one game: what was allowed always goes ahead without a question; anything
// else is asked for each time, except that a "Deny" holds until the player ends, so that a game
// that asks in a loop does not ask again and again.
class ProgramConsent {
 public:
  ProgramConsent(ConsentAsker& asker, ConsentMemory& memory) : asker_(asker), memory_(memory) {}
  bool Allows(const ProgramRequest& request);

 private:
  ConsentAsker& asker_;
  ConsentMemory& memory_;
  std::set<std::string> denied_;
};

// A shell that lets through only what `allows` accepts. A refused request acts as a program that
// could not be started: "open" does nothing, "run and wait" returns false at once.
class ConsentShell : public Shell {
 public:
  using Decision = std::function<bool(const ProgramRequest&)>;
  ConsentShell(Shell& shell, Decision allows) : shell_(shell), allows_(std::move(allows)) {}

  void Open(const std::string& target, const std::string& parameters) override;
  bool RunAndWait(const std::string& program, const std::string& parameters,
                  const std::function<void()>& pump) override;

 private:
  Shell& shell_;
  Decision allows_;
};

}  // namespace varneth
