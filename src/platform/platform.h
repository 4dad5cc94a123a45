// The services of the machine that the engine reaches, gathered in one place.
#pragma once

#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/shell.h"

namespace varneth {

struct Platform {
  EventLoop& loop;
  Shell& shell;
  Dialogs& dialogs;
};

}  // namespace varneth
