// The steps that other subsystems add to a run: named, at fixed points, in a fixed order.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace varneth {

class Interpreter;

// The points of a run at which the executor hands over to the other subsystems.
enum class RunPoint {
  kRunStart,       // every run, fresh or continued, before anything else
  kFreshRun,       // a fresh run, before its script is loaded: per-run state back to its defaults
  kEndOfRun,       // the lines are exhausted: buffers to the screen, the game state saved
  kAfterEndOfRun,  // after the events that piled up during the run have been handled
  kClosing,        // "encerrar" has asked the program to close
  kMessageAnchor,  // "setmsgout"/"setmsgin" changed where the message area is anchored
  kModelSwitch,    // the display model was switched: effects bound to the old model end
};
inline constexpr size_t kRunPointCount = 7;

using RunStep = std::function<void(Interpreter&)>;

class RunSteps {
 public:
  // Steps of one point run in the order they were added; the wiring adds each subsystem's in
  // turn, so the order is fixed for every front-end.
  void Add(RunPoint point, std::string name, RunStep step) {
    steps_[Index(point)].push_back({std::move(name), std::move(step)});
  }
  void Run(RunPoint point, Interpreter& in) const {
    for (const Named& s : steps_[Index(point)]) s.step(in);
  }
  // The names of a point's steps, in their order: for listings and tests.
  std::vector<std::string> Names(RunPoint point) const {
    std::vector<std::string> names;
    for (const Named& s : steps_[Index(point)]) names.push_back(s.name);
    return names;
  }

 private:
  struct Named {
    std::string name;
    RunStep step;
  };
  static size_t Index(RunPoint point) { return static_cast<size_t>(point); }
  std::array<std::vector<Named>, kRunPointCount> steps_;
};

}  // namespace varneth
