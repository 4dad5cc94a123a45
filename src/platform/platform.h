// The services of the machine that the engine reaches, gathered in one place.
#pragma once

#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/system_services.h"

namespace varneth {

class RemoteFiles;

struct Platform {
  EventLoop& loop;
  Shell& shell;
  Dialogs& dialogs;
  // Music and effects; null on a machine that plays no sound, where sound commands keep quiet.
  SoundDevice* sound = nullptr;
  // The clock, the product name and fonts; null means the real ones, without fonts.
  SystemServices* system = nullptr;
  // Fetches game files from the online service before they are read; null when the game keeps
  // them all on this machine (see platform/remote_files.h).
  RemoteFiles* remoteFiles = nullptr;
};

// The platform's system services, the real ones when it names none.
inline SystemServices& SystemOf(const Platform& platform) {
  return platform.system ? *platform.system : DefaultSystemServices();
}

}  // namespace varneth
