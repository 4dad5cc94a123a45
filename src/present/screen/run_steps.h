// The main window's steps of every run: per-run state back to its defaults at a fresh run, the
// buffers copied to the visible pictures when a run ends, the closing screen, and the message box
// moved when its anchoring changes.
#pragma once

#include "engine/run_steps.h"

namespace varneth {

// Adds the steps, and the text blocks' handlers, to `in`.
void RegisterPresentRunSteps(Interpreter& in);

}  // namespace varneth
