// The interpreter's one trace sink shared by the trace file and the trace window, and the pause
// and step of the window: which script line the run stands on and whether it stops there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/interpreter.h"

namespace varneth {

// The interpreter has one trace sink; the trace file of the command line and the trace window
// share it. With neither, no sink is installed.
class TraceRelay {
 public:
  explicit TraceRelay(Interpreter& in) : in_(in) {}
  // The file gets the text alone; the window gets each line's source beside it.
  void SetFileSink(TraceSink sink);
  void SetWindowSink(SourcedTraceSink sink);
  // The walkthrough being recorded: the text alone, as the file.
  void SetRecordSink(TraceSink sink);
  // True while a trace line is being delivered: the sink cannot be replaced then.
  bool Delivering() const { return delivering_ > 0; }

 private:
  void Install();
  Interpreter& in_;
  TraceSink file_;
  SourcedTraceSink window_;
  TraceSink record_;
  int delivering_ = 0;
};

// Where the run stands after its last trace line, and the pause between two lines: a pause asked
// for takes effect at the next line; a step lets one line go by and pauses again.
class TracePause {
 public:
  // A trace line arrived: the run now stands there. True when the run must stop on it; it is
  // then held until Resume.
  bool Arrive(const TraceSource& source);
  // Asks for a pause at the next line, or lets a held run go on.
  void SetPaused(bool on);
  // Lets a held run go on for one line; nothing when not held.
  void Step();
  // Forgets any pause (the window closes).
  void Cancel() { requested_ = held_ = false; }
  // The held run goes on: its pause loop ended.
  void Resumed() { held_ = false; }

  bool Held() const { return held_; }
  // Held, or asked for and coming.
  bool Pausing() const { return held_ || requested_; }
  // The script of the last trace line, and its line, or -1 when the last trace line was no
  // line's (a script's heading, a label list, a report of its own).
  const std::string& Script() const { return script_; }
  int32_t Line() const { return line_; }

 private:
  bool requested_ = false;
  bool held_ = false;
  std::string script_;
  int32_t line_ = -1;
};

}  // namespace varneth
