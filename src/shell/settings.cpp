// The settings file: read, padded to 110 lines, and its required integer lines checked.
#include "shell/settings.h"

#include "engine/settings_lines.h"
#include "engine/text.h"
#include "platform/files.h"

namespace varneth {

std::vector<std::string> LoadSettings(const std::string& path) {
  std::vector<std::string> lines;
  if (!ReadGameLines(path, lines))
    throw LoadError(
        "N\xE3o consegui ler o arquivo de configura\xE7\xF5"
        "es " +
        path);
  if (lines.size() < kSettingsLines) lines.resize(kSettingsLines);
  // The register count and the window size; nothing sensible can run without them.
  for (size_t line :
       {SettingsLine::kRegisterCount, SettingsLine::kWindowWidth, SettingsLine::kWindowHeight}) {
    int32_t value;
    if (!ParseInt(lines[line], value))
      throw LoadError(path + ", linha " + IntText(static_cast<int64_t>(line)) +
                      ": n\xFAmero inteiro inv\xE1lido \"" + lines[line] + "\"");
  }
  return lines;
}

}  // namespace varneth
