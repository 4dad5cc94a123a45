// The folders of src/ and apps/, which folders each may include, and which may include the toolkit;
// and the check of one source file's includes against that table.
#include "layering/layers.h"

#include <algorithm>
#include <regex>

namespace varneth::testing {
namespace {

constexpr bool kToolkit = true, kNoToolkit = false;

}  // namespace

// Includes run one way, from the front-ends in apps/ down to platform/. The game's core (engine,
// world, shell, graphics, system) and every folder without "widgets" or "qt" in its name stay free
// of the toolkit, so that the tool, the tests and the fuzzers run them without it.
const std::vector<Layer>& Layers() {
  static const std::vector<Layer> layers = {
      {"platform", kNoToolkit, {}},
      {"platform/qt", kToolkit, {"platform"}},
      {"engine", kNoToolkit, {"platform"}},
      {"graphics", kNoToolkit, {"platform"}},
      {"world", kNoToolkit, {"engine", "platform"}},
      {"sound", kNoToolkit, {"engine", "platform"}},
      {"shell", kNoToolkit, {"world", "engine", "platform"}},
      {"system", kNoToolkit, {"engine", "platform"}},
      {"present", kNoToolkit, {"shell", "sound", "world", "engine", "graphics", "platform"}},
      {"present/widgets",
       kToolkit,
       {"present", "shell", "sound", "world", "engine", "graphics", "platform/qt", "platform"}},
      {"effects",
       kNoToolkit,
       {"present", "shell", "sound", "world", "engine", "graphics", "platform"}},
      {"online", kNoToolkit, {"present", "shell", "world", "engine", "graphics", "platform"}},
      {"online/widgets",
       kToolkit,
       {"online", "present/widgets", "present", "world", "engine", "graphics", "platform/qt",
        "platform"}},
      // The floating windows hold the chat in window 1.
      {"windows",
       kNoToolkit,
       {"online", "effects", "present", "shell", "sound", "world", "engine", "graphics",
        "platform"}},
      {"windows/widgets",
       kToolkit,
       {"windows", "online/widgets", "online", "present/widgets", "present", "world", "engine",
        "graphics", "platform/qt", "platform"}},
      {"arcade/pixels", kNoToolkit, {"graphics", "platform"}},
      // The arcade is a second interpreter over the engine's pieces.
      {"arcade",
       kNoToolkit,
       {"arcade/pixels", "shell", "sound", "world", "engine", "graphics", "platform"}},
      {"arcade/widgets",
       kToolkit,
       {"arcade", "arcade/pixels", "present/widgets", "engine", "graphics", "platform/qt",
        "platform"}},
      // The authors' tools read both keyword tables.
      {"tools", kNoToolkit, {"arcade", "shell", "world", "engine", "graphics", "platform"}},
      {"tools/lsp", kNoToolkit, {"tools", "arcade", "engine", "graphics", "platform"}},
      {"service", kNoToolkit, {"platform"}},
      {"wiring",
       kNoToolkit,
       {"arcade", "windows", "online", "effects", "system", "present", "shell", "sound", "world",
        "engine", "graphics", "arcade/pixels", "platform"}},
      // The player's logic that needs no widgets: save slots, the undo ring, the trace relay.
      {"player",
       kToolkit,
       {"wiring", "arcade", "windows", "online", "effects", "system", "present", "shell", "sound",
        "world", "engine", "graphics", "arcade/pixels", "platform/qt", "platform"}},
      // The player's windows put together, which the player's front-end and the tool both drive.
      {"player/widgets",
       kToolkit,
       {"player",        "wiring",         "tools",   "arcade/widgets", "arcade", "windows/widgets",
        "windows",       "online/widgets", "online",  "effects",        "system", "present/widgets",
        "present",       "shell",          "sound",   "world",          "engine", "graphics",
        "arcade/pixels", "platform/qt",    "platform"}},
      {"apps/varneth",
       kToolkit,
       {"player/widgets",  "player",        "wiring",         "tools",   "arcade/widgets", "arcade",
        "windows/widgets", "windows",       "online/widgets", "online",  "effects",        "system",
        "present/widgets", "present",       "shell",          "sound",   "world",          "engine",
        "graphics",        "arcade/pixels", "platform/qt",    "platform"}},
      {"apps/varneth-tool",
       kToolkit,
       {"player/widgets", "player",      "wiring",          "tools/lsp",       "tools",
        "arcade/widgets", "arcade",      "windows/widgets", "windows",         "online/widgets",
        "online",         "effects",     "system",          "present/widgets", "present",
        "shell",          "sound",       "world",           "engine",          "graphics",
        "arcade/pixels",  "platform/qt", "platform"}},
      // The service links Qt Core alone, for its texts in the operator's language.
      {"apps/varneth-service", kToolkit, {"service", "platform/qt", "platform"}},
  };
  return layers;
}

const std::vector<std::string_view>& MachineFreeLayers() {
  static const std::vector<std::string_view> layers = {"engine", "world", "shell", "graphics",
                                                       "system"};
  return layers;
}

std::string LayerOf(std::string_view path) {
  if (path.starts_with("src/")) path.remove_prefix(4);
  std::string best;
  for (const Layer& layer : Layers()) {
    const std::string_view f = layer.folder;
    if (path.size() > f.size() && path.starts_with(f) && path[f.size()] == '/' &&
        f.size() > best.size())
      best = f;
  }
  return best;
}

namespace {

const Layer* FindLayer(std::string_view folder) {
  for (const Layer& layer : Layers())
    if (layer.folder == folder) return &layer;
  return nullptr;
}

}  // namespace

std::vector<LayerBreak> CheckIncludes(std::string_view path, std::string_view text,
                                      const PlainNameLayer& plainNameLayer) {
  static const std::regex kQuoted(R"(^\s*#\s*include\s*"([^"]+)\")");
  static const std::regex kToolkitHeader(R"(^\s*#\s*include\s*<(Q[A-Za-z0-9]*)(/[^>]*)?>)");
  static const std::regex kSystemHeader(
      R"(^\s*#\s*include\s*<((sys|arpa|netinet|linux)/[^>]+|(unistd|dirent|fcntl|netdb|poll|signal|spawn|pwd|dlfcn|termios)\.h)>)");
  std::vector<LayerBreak> breaks;
  const std::string from = LayerOf(path);
  const Layer* layer = FindLayer(from);
  const bool machineFree =
      std::ranges::find(MachineFreeLayers(), from) != MachineFreeLayers().end();
  if (!layer) {
    breaks.push_back({0, "", "the file lies in no folder of the layering table: add a row"});
    return breaks;
  }
  int lineNumber = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    std::smatch m;
    if (std::regex_search(line, m, kToolkitHeader)) {
      if (!layer->toolkit) breaks.push_back({lineNumber, m[1].str(), from + " includes no Qt"});
      continue;
    }
    if (std::regex_search(line, m, kSystemHeader)) {
      if (machineFree)
        breaks.push_back(
            {lineNumber, m[1].str(), from + " reaches the machine only through platform"});
      continue;
    }
    if (!std::regex_search(line, m, kQuoted)) continue;
    const std::string include = m[1].str();
    const std::string to =
        include.find('/') == std::string::npos ? plainNameLayer(include) : LayerOf(include);
    if (to.empty()) {
      breaks.push_back(
          {lineNumber, include, "the include lies in no folder of the layering table"});
      continue;
    }
    if (to == from) continue;
    if (std::ranges::find(layer->uses, to) == layer->uses.end())
      breaks.push_back({lineNumber, include, from + " may not include " + to});
  }
  return breaks;
}

}  // namespace varneth::testing
