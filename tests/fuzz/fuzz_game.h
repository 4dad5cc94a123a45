// What the fuzz targets that run games share: a platform that never leaves the process, and a
// scratch game folder of their own.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interpreter.h"
#include "online/chat_window.h"
#include "online/client.h"
#include "online/http.h"
#include "platform/dialogs.h"
#include "platform/shell.h"

namespace varneth {

// Programs are never started: a fuzzed script could name any of them.
class NoShell : public Shell {
 public:
  void Open(const std::string&, const std::string&) override {}
  bool RunAndWait(const std::string&, const std::string&, const std::function<void()>&) override {
    return false;
  }
};

class SilentDialogs : public Dialogs {
 public:
  void ShowError(std::string_view) override {}
};

// Every request fails at once, as with no network: a fuzzed script may name any address, and the
// default service root is a real service on this machine.
class OfflineTransport : public online::HttpTransport {
 public:
  online::HttpReply Send(const online::HttpRequest&) override {
    online::HttpReply reply;
    reply.error = "offline";
    return reply;
  }
};

// Keeps the game's main HTTP client and the chat's own off the network.
inline void KeepOffline(Interpreter& in) {
  online::SetTransport(in, std::make_shared<OfflineTransport>());
  InstallChat(in, std::make_unique<OfflineTransport>());
}

// A new folder under the temporary folder, with a trailing "/", removed when the process exits
// normally (a crash leaves it for a look). The player's own folders (home, XDG data, config and
// cache) point into it too, so that nothing a fuzzed game writes lands outside it.
inline std::string MakeFuzzFolder(const char* prefix) {
  static std::vector<std::string> made;
  std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
  std::string root = ::mkdtemp(pattern.data());
  if (made.empty()) {
    std::atexit([] {
      std::error_code ignored;
      for (const std::string& folder : made) std::filesystem::remove_all(folder, ignored);
    });
  }
  made.push_back(root);
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
    ::setenv(name, root.c_str(), 1);
  return root + "/";
}

}  // namespace varneth
