// The settings file: read, padded to 110 lines, and its required integer lines checked.
#include "shell/settings.h"

#include <algorithm>

#include "engine/settings_lines.h"
#include "engine/text.h"
#include "platform/file_status.h"
#include "platform/files.h"

namespace varneth {
namespace {

// A settings file is lines of text: any other control byte (a NUL, an escape...) means the file
// is something else, a picture or a program renamed, and its lines mean nothing.
bool LooksLikeText(std::string_view bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    unsigned char b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t' && b != '\r' && b != '\n' && b != 0x1A) || b == 0x7F;
  });
}

// The folder part of a path, "." for none.
std::string FolderPart(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Why a settings file could not be read, said as a player can act on it.
std::string UnreadableReason(const std::string& path) {
  const std::string folder = FolderPart(path);
  if (!StatusOf(folder).isFolder)
    return "there is no folder " + folder + " (looking for the settings file " + path + ")";
  if (!GameFileExists(path)) return "there is no settings file " + path;
  return "cannot read the settings file " + path;
}

// A line's text inside a message: a whole line of a damaged file could be megabytes long.
std::string Quoted(const std::string& text) {
  constexpr size_t kMaxShown = 40;
  if (text.size() <= kMaxShown) return "\"" + text + "\"";
  return "\"" + text.substr(0, kMaxShown) + "\"...";
}

const char* RequiredLineName(size_t line) {
  switch (line) {
    case SettingsLine::kRegisterCount:
      return "the register count";
    case SettingsLine::kWindowWidth:
      return "the window width";
    default:
      return "the window height";
  }
}

}  // namespace

std::vector<std::string> LoadSettings(const std::string& path) {
  std::string bytes;
  if (!ReadGameFile(path, bytes)) throw LoadError(UnreadableReason(path));
  if (!LooksLikeText(bytes)) throw LoadError(path + " is not a game settings file");
  std::vector<std::string> lines = SplitLines(bytes);
  if (lines.size() < kSettingsLines) lines.resize(kSettingsLines);
  // The register count and the window size; nothing sensible can run without them.
  for (size_t line :
       {SettingsLine::kRegisterCount, SettingsLine::kWindowWidth, SettingsLine::kWindowHeight}) {
    int32_t value;
    if (!ParseInt(lines[line], value))
      throw LoadError(path + ", line " + IntText(static_cast<int64_t>(line)) + ": " +
                      RequiredLineName(line) + " must be a whole number, not " +
                      Quoted(lines[line]));
  }
  return lines;
}

}  // namespace varneth
