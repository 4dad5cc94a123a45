// The settings file: read, padded to 110 lines, and its required integer lines checked.
#include "shell/settings.h"

#include <algorithm>

#include "engine/settings_lines.h"
#include "engine/text.h"
#include "platform/file_status.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"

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
LoadError UnreadableReason(const GameSandbox& files, const std::string& path) {
  const std::string folder = FolderPart(path);
  if (!StatusOf(folder).isFolder)
    return LoadError(
        QT_TRANSLATE_NOOP("GameLoad", "there is no folder %1 (looking for the settings file %2)"),
        {folder, path});
  if (!files.Exists(path))
    return LoadError(QT_TRANSLATE_NOOP("GameLoad", "there is no settings file %1"), {path});
  return LoadError(QT_TRANSLATE_NOOP("GameLoad", "cannot read the settings file %1"), {path});
}

// A line's text inside a message: a whole line of a damaged file could be megabytes long.
std::string Quoted(const std::string& text) {
  constexpr size_t kMaxShown = 40;
  if (text.size() <= kMaxShown) return "\"" + text + "\"";
  return "\"" + text.substr(0, kMaxShown) + "\"...";
}

// One whole sentence for each line, so that a translation can word each as its language needs.
const char* NotAWholeNumber(size_t line) {
  switch (line) {
    case SettingsLine::kRegisterCount:
      return QT_TRANSLATE_NOOP("GameLoad",
                               "%1, line %2: the register count must be a whole "
                               "number, not %3");
    case SettingsLine::kWindowWidth:
      return QT_TRANSLATE_NOOP("GameLoad",
                               "%1, line %2: the window width must be a whole number, not %3");
    default:
      return QT_TRANSLATE_NOOP("GameLoad",
                               "%1, line %2: the window height must be a whole number, not %3");
  }
}

}  // namespace

std::vector<std::string> LoadSettings(const GameSandbox& files, const std::string& path) {
  std::string bytes;
  if (!files.Read(path, bytes)) throw UnreadableReason(files, path);
  if (!LooksLikeText(bytes))
    throw LoadError(QT_TRANSLATE_NOOP("GameLoad", "%1 is not a game settings file"), {path});
  std::vector<std::string> lines = SplitLines(bytes);
  if (lines.size() < kSettingsLines) lines.resize(kSettingsLines);
  // The register count and the window size; nothing sensible can run without them.
  for (size_t line :
       {SettingsLine::kRegisterCount, SettingsLine::kWindowWidth, SettingsLine::kWindowHeight}) {
    int32_t value;
    if (!ParseInt(lines[line], value))
      throw LoadError(NotAWholeNumber(line),
                      {path, IntText(static_cast<int64_t>(line)), Quoted(lines[line])});
  }
  return lines;
}

}  // namespace varneth
