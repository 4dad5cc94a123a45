// Script files: plain and scrambled reading, parameters, labels and the execution log.
#include "engine/script_files.h"

#include "engine/failure.h"
#include "engine/text.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"
#include "platform/remote_files.h"

namespace varneth {

// Fetches only when the platform has a remote-file service, and picks the extension by the same
// scrambled-mode switch that LoadScriptLines uses, so the file fetched is the one read next.
void FetchScriptFile(Platform& platform, const GameState& game, std::string_view name) {
  if (platform.remoteFiles)
    platform.remoteFiles->Fetch(std::string(name) + (game.ScrambledMode() ? ".scx" : ".scp"));
}

// ReloadScriptLines uses this as the fallback when a scrambled game has no ".scx" copy of a
// script.
void FetchPlainScriptFile(Platform& platform, std::string_view name) {
  if (platform.remoteFiles) platform.remoteFiles->Fetch(std::string(name) + ".scp");
}
namespace {

// Only the first 100 digits take part; the key position wraps from 100 back to 1.
constexpr std::string_view kScrambleKey =
    "7812311270486985152724376448622692809218940702519564634085052847007394158816115898181303777512"
    "240384908";
constexpr size_t kKeyDigitsUsed = 100;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Each original byte is stored as three decimal digits holding the byte plus one key digit. The
// key position k is not reset at each line, so the lines have to be decoded in file order.
Lines DescrambleText(std::string_view fileBytes) {
  Lines out;
  size_t k = 0;
  for (const std::string& line : SplitLines(fileBytes)) {
    std::string decoded;
    decoded.reserve(line.size() / 3 + 1);
    // A group that is not three digits (a short tail, a stray letter) is dropped without using a
    // key digit, so one damaged group does not shift the key for the rest of the file.
    for (size_t i = 0; i + 3 <= line.size(); i += 3) {
      if (!IsDigit(line[i]) || !IsDigit(line[i + 1]) || !IsDigit(line[i + 2])) continue;
      // Example: the group "068" with a key digit of 3 gives 68 - 3 = 65, the byte 'A'. The & 0xFF
      // wraps a negative difference back into the byte range.
      int v = (line[i] - '0') * 100 + (line[i + 1] - '0') * 10 + (line[i + 2] - '0');
      int d = kScrambleKey[k] - '0';
      decoded += static_cast<char>(static_cast<unsigned char>((v - d) & 0xFF));
      // The key advances only for accepted groups, which keeps it in step with ScrambleLines,
      // where it advances once per byte.
      k = (k + 1) % kKeyDigitsUsed;
    }
    decoded += ' ';
    out.push_back(std::move(decoded));
  }
  return out;
}

// Mirrors DescrambleText. Example: byte 'A' (65) with a key digit of 3 becomes "068". The largest
// sum, 255 + 9, still fits in three digits.
std::string ScrambleLines(const Lines& lines) {
  std::string out;
  size_t k = 0;
  for (const std::string& line : lines) {
    for (unsigned char c : line) {
      int v = c + (kScrambleKey[k] - '0');
      out += static_cast<char>('0' + v / 100);
      out += static_cast<char>('0' + v / 10 % 10);
      out += static_cast<char>('0' + v % 10);
      k = (k + 1) % kKeyDigitsUsed;
    }
    // The key position carries on past the line end, just as the decoder does not reset it per
    // line.
    out += "\r\n";
  }
  return out;
}

// GameDir is joined with no separator added, so it must already end with one, and ext carries its
// own dot.
std::string ScriptPath(const GameState& game, std::string_view name, std::string_view ext) {
  std::string path = game.GameDir;
  path += name;
  path += ext;
  return path;
}

bool ScriptFileExists(const GameState& game, std::string_view name, std::string_view ext) {
  return game.Files().Exists(ScriptPath(game, name, ext));
}

void Descramble(const GameState& game, const std::string& name, Lines& lines) {
  lines.clear();
  std::string bytes;
  std::string path = ScriptPath(game, name, ".scx");
  if (!game.Files().Read(path, bytes)) throw ScriptFailure("Arquivo n\xE3o encontrado: " + path);
  lines = DescrambleText(bytes);
}

void LoadPlainScript(const GameState& game, const std::string& name, Lines& lines) {
  std::string path = ScriptPath(game, name, ".scp");
  if (!game.Files().ReadLines(path, lines))
    throw ScriptFailure("Arquivo n\xE3o encontrado: " + path);
}

void LoadScriptLines(const GameState& game, const std::string& name, Lines& lines) {
  if (game.ScrambledMode())
    Descramble(game, name, lines);
  else
    LoadPlainScript(game, name, lines);
}

void ReloadScriptLines(Platform& platform, const GameState& game, const std::string& name,
                       Lines& lines) {
  FetchScriptFile(platform, game, name);
  // In scrambled mode, a script with no ".scx" copy is looked for as ".scp". If neither file
  // exists, LoadScriptLines below reports the missing ".scx".
  if (game.ScrambledMode() && !ScriptFileExists(game, name, ".scx")) {
    FetchPlainScriptFile(platform, name);
    if (ScriptFileExists(game, name, ".scp")) {
      LoadPlainScript(game, name, lines);
      return;
    }
  }
  LoadScriptLines(game, name, lines);
}

// Example: "cave&Prm=5&Prx=2" returns "cave" and sets Prm to "5" and Prx to "2". Each value runs
// up to the next "&" or to the end.
std::string SplitScriptParams(std::string_view text, ScriptParams& params) {
  size_t amp = text.find('&');
  if (amp == std::string_view::npos) return std::string(text);
  std::string_view rest = text.substr(amp);
  // Markers are searched only from the first "&" on, so the script name before it can never match
  // one.
  auto take = [rest](std::string_view marker, std::string& value) {
    size_t at = rest.find(marker);
    if (at == std::string_view::npos) return;
    std::string_view v = rest.substr(at + marker.size());
    value.assign(v.substr(0, v.find('&')));
  };
  take("&Prm=", params.Prm);
  take("&Prx=", params.Prx);
  take("&Pry=", params.Pry);
  take("&Ptx=", params.Ptx);
  take("&Pty=", params.Pty);
  return std::string(text.substr(0, amp));
}

// A label is a trimmed line that starts with ":" and holds no space. Labels are listed separated
// by spaces, in file order, with duplicates included.
std::string LabelList(const Lines& lines) {
  std::string out;
  for (const std::string& line : lines) {
    std::string_view t = Trim(line);
    if (StartsWith(t, ":") && !Contains(t, " ")) {
      out += t;
      out += ' ';
    }
  }
  return out.empty() ? "Este script n\xE3o tem labels!" : out;
}

// labelLine is the label's own line, ":" included. Any line that contains the name as a substring
// counts, the label line itself among them, and the reported numbers are zero-based indices.
std::string LabelReferences(const Lines& lines, std::string_view labelLine) {
  std::string_view label = Trim(labelLine).substr(1);
  std::string list;
  int count = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!Contains(lines[i], label)) continue;
    ++count;
    list += IntText(static_cast<int64_t>(i));
    list += ' ';
  }
  if (count == 0) return "N\xE3o encontrei refer\xEAncia a este label!";
  if (count == 1) return "Refer\xEAncia na linha: " + list;
  return IntText(count) + "x nas linhas: " + list;
}

// A linear scan on each call. ScriptLineList's table-based FindLabel returns the same first match
// without rescanning.
std::optional<int32_t> FindLabel(const Lines& lines, std::string_view label) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view t = Trim(lines[i]);
    if (t.size() == label.size() + 1 && t[0] == ':' && t.substr(1) == label)
      return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

void AppendLog(const GameState& game, std::string_view name) {
  // An empty LogName means logging is off. The log lives in the game folder as LogName + ".txt",
  // with one appended name per line.
  if (game.LogName.empty()) return;
  game.Files().AppendLine(game.GameDir + game.LogName + ".txt", name);
}

}  // namespace varneth
