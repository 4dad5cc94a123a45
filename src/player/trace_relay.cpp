// The relay that shares the interpreter's trace sink, and the pause and step of the trace window.
#include "player/trace_relay.h"

namespace varneth {

void TraceRelay::SetFileSink(TraceSink sink) {
  file_ = std::move(sink);
  Install();
}

void TraceRelay::SetWindowSink(SourcedTraceSink sink) {
  window_ = std::move(sink);
  Install();
}

void TraceRelay::SetRecordSink(TraceSink sink) {
  record_ = std::move(sink);
  Install();
}

void TraceRelay::Install() {
  // No listener, no sink: the interpreter then skips building trace lines altogether.
  if (!file_ && !window_ && !record_) {
    in_.SetTraceSink(nullptr);
    return;
  }
  in_.SetSourcedTraceSink([this](std::string_view line, const TraceSource& source) {
    ++delivering_;
    struct Done {
      int& count;
      ~Done() { --count; }
    } done{delivering_};
    // The file first: it holds the line even when the window pauses the run on it.
    if (file_) file_(line);
    if (record_) record_(line);
    if (window_) window_(line, source);
  });
}

bool TracePause::Arrive(const TraceSource& source) {
  if (script_ != source.script) script_.assign(source.script);
  line_ = source.line;
  if (!requested_) return false;
  requested_ = false;
  held_ = true;
  return true;
}

void TracePause::SetPaused(bool on) {
  if (on) {
    if (!held_) requested_ = true;
  } else {
    requested_ = false;
    held_ = false;
  }
}

void TracePause::Step() {
  if (!held_) return;
  held_ = false;
  requested_ = true;
}

}  // namespace varneth
