// The authors' lint: every script of a game folder read and cut as the engine does, then checked
// against the keyword tables and the folder's files.
#include "tools/lint.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_set>

#include "arcade/arcade_table.h"
#include "engine/dispatcher.h"
#include "engine/line_cut.h"
#include "engine/script_files.h"
#include "engine/settings_lines.h"
#include "engine/text.h"
#include "platform/files.h"
#include "platform/text_case.h"

namespace varneth {
namespace {

// ---- The game folder's files ----

// The folder's file names, listed once a folder, for names matched exactly and without regard to
// case, as the player's file lookup does.
class FileIndex {
 public:
  enum class Match { kExact, kOtherCase, kMissing };

  explicit FileIndex(std::string root) : root_(std::move(root)) {}

  // `relative` may hold "/" between folder names; `actual` receives the name found when its case
  // differs.
  Match Find(std::string_view relative, std::string& actual) {
    if (relative.empty() || relative[0] == '/') return Match::kMissing;
    Match match = Match::kExact;
    std::string dir;
    actual.clear();
    while (!relative.empty()) {
      size_t slash = relative.find('/');
      std::string_view part = relative.substr(0, slash);
      relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
      if (part.empty() || part == ".") continue;
      if (part == "..") return Match::kMissing;
      const Listing& listing = ListingOf(dir);
      std::string name(part);
      if (!listing.names.count(name)) {
        auto it = listing.folded.find(Folded(part));
        if (it == listing.folded.end()) return Match::kMissing;
        name = it->second;
        match = Match::kOtherCase;
      }
      dir += (dir.empty() ? "" : "/") + name;
    }
    actual = dir;
    return dir.empty() ? Match::kMissing : match;
  }

  // The regular files directly in the game folder, sorted.
  std::vector<std::string> RootFiles() {
    std::vector<std::string> files(ListingOf("").files.begin(), ListingOf("").files.end());
    std::sort(files.begin(), files.end());
    return files;
  }

 private:
  struct Listing {
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, std::string> folded;  // folded name -> first name found
    std::vector<std::string> files;
  };

  const Listing& ListingOf(const std::string& dir) {
    auto found = listings_.find(dir);
    if (found != listings_.end()) return found->second;
    Listing& listing = listings_[dir];
    std::error_code ec;
    std::filesystem::directory_iterator it(root_ + dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      listing.names.insert(name);
      listing.folded.emplace(Folded(name), name);
      if (it->is_regular_file(ec)) listing.files.push_back(name);
    }
    return listing;
  }

  std::string root_;
  std::unordered_map<std::string, Listing> listings_;
};

// ---- Scripts ----

enum class ScriptKind : uint8_t { kMain, kArcade, kBoth, kDictionary };

struct Script {
  std::string file;  // as found in the folder: "praia.scp"
  std::string name;  // without the extension: "praia"
  Lines lines;       // the raw lines (a ".scx" file descrambled)
};

// The whole file, read as it is: the lint works on a folder of loose files and keeps no game
// folder of its own for the player's bounded reading.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

bool HasExtension(std::string_view name, std::string_view ext) {
  return name.size() > ext.size() && EqualsFolded(name.substr(name.size() - ext.size()), ext);
}

// Every ".scp" of the folder, and every ".scx" that has no ".scp" of its name beside it; the
// overlay's text in place of its file, which need not exist yet.
std::vector<Script> ReadScripts(const std::string& root, FileIndex& index,
                                const LintOverlay* overlay) {
  std::vector<Script> scripts;
  std::unordered_set<std::string> plain;
  std::vector<std::string> files = index.RootFiles();
  for (const std::string& f : files)
    if (HasExtension(f, ".scp")) plain.insert(Folded(f.substr(0, f.size() - 4)));
  for (const std::string& f : files) {
    bool scrambled = HasExtension(f, ".scx");
    if (!scrambled && !HasExtension(f, ".scp")) continue;
    std::string name = f.substr(0, f.size() - 4);
    if (scrambled && plain.count(Folded(name))) continue;
    std::string bytes;
    if (overlay && overlay->file == f)
      bytes = overlay->bytes;
    else if (!ReadWholeFile(root + f, bytes))
      continue;
    Lines lines = scrambled ? DescrambleText(bytes) : SplitLines(bytes);
    scripts.push_back({f, std::move(name), std::move(lines)});
  }
  if (overlay && std::find(files.begin(), files.end(), overlay->file) == files.end() &&
      (HasExtension(overlay->file, ".scp") || HasExtension(overlay->file, ".scx"))) {
    const std::string& f = overlay->file;
    Lines lines =
        HasExtension(f, ".scx") ? DescrambleText(overlay->bytes) : SplitLines(overlay->bytes);
    scripts.push_back({f, f.substr(0, f.size() - 4), std::move(lines)});
  }
  return scripts;
}

// An argument whose value only a run knows: a register reference, or a register name that the
// command expands.
bool IsDynamic(const ArgPiece& piece) { return piece.reference || StartsWith(piece.text, "$"); }

// Script names that the engine replaces before it looks for a file.
bool IsPlaceholder(std::string_view name) {
  static const std::unordered_set<std::string_view> kNames = {
      "@norte", "@sul", "@leste", "@oeste", "@subir", "@descer", "@entrar",
      "@sair",  "@pos", "@obj",   "xvlt",   "@xvlt",  "off"};
  return kNames.count(name) > 0;
}

// A link's target may be an address instead of a script.
bool IsAddress(std::string_view target) {
  return Contains(target, "://") || StartsWith(target, "www.") || StartsWith(target, "mailto:");
}

// What the picture loader decodes: a name holding one of the four marks, as it tests them.
bool NamesPicture(std::string_view name) {
  return Contains(name, ".png") || Contains(name, ".jpg") || Contains(name, ".bmp") ||
         Contains(name, ".gif");
}

bool NamesSound(std::string_view name) {
  for (std::string_view ext : {".wav", ".mp3", ".ogg", ".mid", ".midi", ".wma", ".aac", ".m4a",
                               ".flac", ".mod", ".xm", ".it", ".s3m"})
    if (HasExtension(name, ext)) return true;
  return false;
}

// The map's save file: a picture that the game writes itself, missing until it first does.
bool IsMapSave(std::string_view word, int slot) {
  return (slot == 2 && (word == "loadmap=" || word == "loadmap")) ||
         (slot == 4 && (word == "addmap=" || word == "addmap"));
}

// The command of one line, or of a condition's slot, with its arguments.
struct Command {
  std::string_view word;
  const ArgPiece* args = nullptr;  // args[1] is the first
  int count = 0;
  bool leftover = false;  // text after the ninth argument
};

// ---- Suggestions ----

size_t EditDistance(std::string_view a, std::string_view b, size_t limit) {
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return limit + 1;
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    size_t best = row[0];
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      bool same = FoldByte(static_cast<unsigned char>(a[i - 1])) ==
                  FoldByte(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
      best = std::min(best, row[j]);
    }
    if (best > limit) return limit + 1;
  }
  return row[b.size()];
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// ---- The lint ----

class Linter {
 public:
  Linter(const std::string& root, const std::string& settingsFile, const LintKeywords& main,
         const LintKeywords& arcade, const LintOverlay* overlay)
      : root_(root), index_(root), main_(main), arcade_(arcade), overlay_(overlay) {
    std::string bytes;
    if (!settingsFile.empty() && ReadWholeFile(settingsFile, bytes)) settings_ = SplitLines(bytes);
  }

  std::vector<LintFinding> Run() {
    scripts_ = ReadScripts(root_, index_, overlay_);
    for (size_t i = 0; i < scripts_.size(); ++i) {
      byName_.emplace(scripts_[i].name, i);
      byFolded_.emplace(Folded(scripts_[i].name), i);
    }
    Classify();
    for (size_t i = 0; i < scripts_.size(); ++i) {
      // With an overlay only its script is reported; the others still tell what it may name.
      if (overlay_ && scripts_[i].file != overlay_->file) continue;
      CheckEncoding(scripts_[i]);
      if (kinds_[i] == ScriptKind::kDictionary)
        LintDictionary(scripts_[i]);
      else
        LintScript(scripts_[i], kinds_[i]);
    }
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const LintFinding& a, const LintFinding& b) {
                       return a.file != b.file ? a.file < b.file : a.line < b.line;
                     });
    return std::move(findings_);
  }

 private:
  // ---- Walking a script as its interpreter reads it ----

  const std::string* SignatureOf(std::string_view word, ScriptKind kind) const {
    auto find = [word](const LintKeywords& k) -> const std::string* {
      auto it = k.signatures.find(std::string(word));
      return it == k.signatures.end() ? nullptr : &it->second;
    };
    if (kind == ScriptKind::kArcade) return find(arcade_);
    const std::string* s = find(main_);
    if (!s && kind == ScriptKind::kBoth) s = find(arcade_);
    return s;
  }

  // Calls `onCommand(command, line)` for every command line of `script` and `onLabel(line)` for
  // every label line, skipping text blocks and the texts that commands gather, as the kind's
  // interpreter does.
  template <typename OnCommand, typename OnLabel>
  void Walk(const Script& script, ScriptKind kind, OnCommand onCommand, OnLabel onLabel) {
    const Lines& lines = script.lines;
    CutLine cut;
    for (size_t i = 0; i < lines.size(); ++i) {
      Command command;
      if (kind == ScriptKind::kArcade) {
        std::string_view t = Trim(lines[i]);
        if (!t.empty() && t[0] == ':') onLabel(i);
        if (!CutArcadeLine(lines[i], cut.word, cut.args, cut.argCount)) continue;
        command = {cut.word, cut.args.data(), cut.argCount, false};
      } else {
        CutScriptLine(lines[i], cut);
        if (cut.kind == CutLine::kLabel) onLabel(i);
        if (cut.kind == CutLine::kBlock) {
          i = SkipText(lines, i, std::string_view(cut.text).substr(1));
          continue;
        }
        if (cut.kind != CutLine::kCommand) continue;
        command = {cut.word, cut.args.data(), cut.argCount, !cut.leftover.empty()};
      }
      onCommand(command, i);
      // The gathering command may be the one that a condition runs.
      Command gathering = command;
      if (const std::string* sig = SignatureOf(command.word, kind)) {
        size_t c = sig->find('c');
        if (c != std::string::npos && static_cast<int>(c) < command.count)
          gathering = Inner(command, static_cast<int>(c) + 1);
      }
      if (GathersText(gathering.word) && SignatureOf(gathering.word, kind)) {
        std::string_view piece =
            gathering.count >= 2 ? std::string_view(gathering.args[2].text) : std::string_view();
        if (StartsWith(piece, "'")) piece.remove_prefix(1);
        i = SkipText(lines, i, Trim(piece));
      }
    }
  }

  // The command that a condition runs from slot `c`, with the slots after it as its arguments.
  static Command Inner(const Command& outer, int c) {
    return {outer.args[c].text, outer.args + c, outer.count - c, outer.leftover};
  }

  // The last line of a text that starts with `piece` on line `i`: the first line from there that
  // holds an apostrophe, or the script's last line.
  static size_t SkipText(const Lines& lines, size_t i, std::string_view piece) {
    while (piece.find('\'') == std::string_view::npos && i + 1 < lines.size())
      piece = Trim(lines[++i]);
    return i;
  }

  // ---- Which interpreter reads each script ----

  // The script a name leads to, by its exact name first and then without regard to case.
  const Script* ScriptNamed(std::string_view name) const {
    auto exact = byName_.find(std::string(name));
    if (exact != byName_.end()) return &scripts_[exact->second];
    auto folded = byFolded_.find(Folded(name));
    return folded == byFolded_.end() ? nullptr : &scripts_[folded->second];
  }

  // The script name in an argument, without its parameters; empty when only a run knows it.
  static std::string ScriptNameIn(const ArgPiece& piece) {
    if (IsDynamic(piece) || StartsWith(piece.text, ":") || IsAddress(piece.text)) return {};
    ScriptParams unused;
    return SplitScriptParams(piece.text, unused);
  }

  // Calls `onName(word, name)` for every script named in a slot "s" of a command of `script`.
  template <typename OnName>
  void ForEachScriptNamed(const Script& script, ScriptKind kind, OnName onName) {
    Walk(
        script, kind,
        [&](const Command& command, size_t) {
          const std::string* sig = SignatureOf(command.word, kind);
          if (!sig) return;
          for (int slot = 1; slot <= command.count && slot <= static_cast<int>(sig->size()); ++slot)
            if ((*sig)[slot - 1] == 's') onName(command.word, ScriptNameIn(command.args[slot]));
          if (command.word == "setdir" || command.word == "setdir=") {
            std::string_view what =
                command.count >= 1 ? std::string_view(command.args[1].text) : std::string_view();
            picturesMoved_ |= what == "patgrf" || IsDynamic(command.args[1]);
            scriptsMoved_ |= what == "patadv" || IsDynamic(command.args[1]);
          }
        },
        [](size_t) {});
  }

  // Scripts named by "zonplay=" run in the arcade, and so do the scripts those name; the command
  // dictionary holds phrases, not commands. A script that both interpreters run may use either
  // table.
  void Classify() {
    kinds_.assign(scripts_.size(), ScriptKind::kMain);
    std::unordered_set<const Script*> dictionaries, arcade, mainNamed;
    auto note = [this](std::unordered_set<const Script*>& set, std::string_view name) {
      if (const Script* s = ScriptNamed(name)) set.insert(s);
    };
    if (settings_.size() > SettingsLine::kCommandDictionary)
      note(dictionaries, Trim(settings_[SettingsLine::kCommandDictionary]));
    for (const Script& s : scripts_) {
      ForEachScriptNamed(s, ScriptKind::kMain, [&](std::string_view word, const std::string& name) {
        if (word == "scriptcmd=" || word == "scpcmd=" || word == "defcom=")
          note(dictionaries, name);
        else if (word == "zonplay" || word == "zonplay=")
          note(arcade, name);
      });
    }
    // The arcade's own "script" and "gosub" lead to further arcade scripts.
    std::vector<const Script*> pending(arcade.begin(), arcade.end());
    while (!pending.empty()) {
      const Script* s = pending.back();
      pending.pop_back();
      ForEachScriptNamed(*s, ScriptKind::kArcade, [&](std::string_view, const std::string& name) {
        const Script* t = ScriptNamed(name);
        if (t && arcade.insert(t).second) pending.push_back(t);
      });
    }
    for (size_t i : {SettingsLine::kInitialScript, SettingsLine::kCurrentScript})
      if (settings_.size() > i) note(mainNamed, Trim(settings_[i]));
    note(mainNamed, "start");
    for (const Script& s : scripts_) {
      if (arcade.count(&s)) continue;
      ForEachScriptNamed(s, ScriptKind::kMain, [&](std::string_view word, const std::string& name) {
        if (word != "zonplay" && word != "zonplay=") note(mainNamed, name);
      });
    }
    for (size_t i = 0; i < scripts_.size(); ++i) {
      const Script* s = &scripts_[i];
      if (dictionaries.count(s))
        kinds_[i] = ScriptKind::kDictionary;
      else if (arcade.count(s))
        kinds_[i] = mainNamed.count(s) ? ScriptKind::kBoth : ScriptKind::kArcade;
    }
  }

  // ---- Findings ----

  void Report(const Script& script, size_t line, bool error, std::string message) {
    findings_.push_back({script.file, static_cast<int>(line) + 1, error, std::move(message)});
  }

  // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252. A file saved as
  // UTF-8 decodes as Windows-1252 mostly, into the wrong letters: that is worth one warning.
  void CheckEncoding(const Script& script) {
    bool warnedUtf8 = false;
    for (size_t i = 0; i < script.lines.size(); ++i) {
      const std::string& line = script.lines[i];
      bool utf8 = LooksLikeUtf8(line);
      size_t bad = line.find_first_of("\x81\x8D\x8F\x90\x9D");
      if (bad != std::string::npos) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(line[bad]));
        Report(script, i, true,
               std::string("line does not decode as Windows-1252: byte ") + hex + " at column " +
                   std::to_string(bad + 1) + (utf8 ? " (the line looks like UTF-8)" : ""));
      } else if (utf8 && !warnedUtf8) {
        Report(script, i, false, "the file looks like UTF-8; scripts are read as Windows-1252");
      }
      warnedUtf8 |= utf8;
    }
  }

  // True when the line holds bytes above 0x7F and they all form UTF-8 sequences.
  static bool LooksLikeUtf8(std::string_view line) {
    bool multibyte = false;
    for (size_t i = 0; i < line.size();) {
      unsigned char c = static_cast<unsigned char>(line[i]);
      size_t extra = c < 0x80             ? 0
                     : (c & 0xE0) == 0xC0 ? 1
                     : (c & 0xF0) == 0xE0 ? 2
                     : (c & 0xF8) == 0xF0 ? 3
                                          : 9;
      if (extra == 9 || c == 0xC0 || c == 0xC1 || i + extra >= line.size()) return false;
      for (size_t k = 1; k <= extra; ++k)
        if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return false;
      multibyte |= extra > 0;
      i += extra + 1;
    }
    return multibyte;
  }

  // A file that a name leads to: nothing when it exists as named, a warning when it exists in
  // another case only (this player finds it; a copy of the game on a system that keeps case, or
  // an edited name, may not), an error when it does not exist.
  void CheckFile(const Script& script, size_t line, std::string_view what, std::string_view name,
                 std::initializer_list<std::string_view> extensions) {
    std::string actual;
    bool otherCase = false;
    for (std::string_view ext : extensions) {
      std::string path = std::string(name) + std::string(ext);
      FileIndex::Match m = index_.Find(path, actual);
      if (m == FileIndex::Match::kExact) return;
      if (m == FileIndex::Match::kOtherCase && !otherCase) {
        otherCase = true;
        actual.resize(actual.size() - ext.size());
        Report(script, line, false,
               std::string(what) + " " + Quoted(name) +
                   " does not exist in that case; did you mean " + Quoted(actual) + "?");
      }
    }
    if (!otherCase)
      Report(script, line, true, std::string(what) + " " + Quoted(name) + " does not exist");
  }

  void CheckScriptName(const Script& script, size_t line, const std::string& name) {
    if (name.empty() || IsPlaceholder(name) || scriptsMoved_) return;
    CheckFile(script, line, "script", name, {".scp", ".scx"});
  }

  void LintDictionary(const Script& script) {
    for (size_t i = 0; i < script.lines.size(); ++i) {
      std::string_view t = Trim(script.lines[i]);
      if (t.empty() || t[0] == '/') continue;
      size_t bar = t.find('|');
      if (bar == std::string_view::npos) {
        Report(script, i, false, "command dictionary line without \"|\" and a script");
        continue;
      }
      CheckScriptName(script, i, std::string(Trim(t.substr(bar + 1))));
    }
  }

  struct Labels {
    std::unordered_map<std::string, size_t> defined;  // the first line of each, as jumps find it
    std::unordered_set<std::string> jumpedTo;
    bool dynamicJump = false;
  };

  void LintScript(const Script& script, ScriptKind kind) {
    Labels labels;
    for (size_t i = 0; i < script.lines.size(); ++i) {
      std::string_view t = Trim(script.lines[i]);
      if (StartsWith(t, ":")) labels.defined.emplace(std::string(t.substr(1)), i);
    }
    std::vector<size_t> labelLines;
    Walk(
        script, kind,
        [&](const Command& command, size_t line) {
          CheckCommand(script, kind, labels, command, line);
        },
        [&](size_t line) { labelLines.push_back(line); });
    for (size_t line : labelLines) {
      std::string name(Trim(script.lines[line]).substr(1));
      size_t first = labels.defined[name];
      if (first != line)
        Report(script, line, false,
               "label " + Quoted(name) + " repeats the one at line " + std::to_string(first + 1) +
                   ", which jumps reach first");
      else if (!labels.dynamicJump && !labels.jumpedTo.count(name))
        Report(script, line, false, "label " + Quoted(name) + " is never jumped to");
    }
  }

  void CheckCommand(const Script& script, ScriptKind kind, Labels& labels, const Command& command,
                    size_t line) {
    const std::string* sig = SignatureOf(command.word, kind);
    if (!sig) return ReportUnknown(script, kind, command.word, line);
    size_t c = sig->find('c');
    bool open = c != std::string::npos || sig->find('*') != std::string::npos;
    int given = command.count + (command.leftover ? 1 : 0);
    if (!open && given > static_cast<int>(sig->size()))
      Report(script, line, true,
             "too many arguments for " + Quoted(command.word) + ": it reads " +
                 std::to_string(sig->size()) + ", the line gives " +
                 (command.leftover ? "more than 9" : std::to_string(given)));
    for (int slot = 1; slot <= command.count && slot <= static_cast<int>(sig->size()); ++slot) {
      const ArgPiece& piece = command.args[slot];
      switch ((*sig)[slot - 1]) {
        case 'l':
          CheckLabel(script, labels, piece, line);
          break;
        case 's':
          if (StartsWith(piece.text, ":") && !IsDynamic(piece)) {
            ArgPiece label;
            label.text = piece.text.substr(1);
            CheckLabel(script, labels, label, line);
          } else if (IsDynamic(piece))
            break;
          else
            CheckScriptName(script, line, ScriptNameIn(piece));
          break;
        case 'p':
        case 't':
          if (!IsDynamic(piece) && !picturesMoved_ && NamesPicture(piece.text) &&
              !IsMapSave(command.word, slot))
            CheckFile(script, line, "picture", piece.text, {""});
          break;
        case 'f':
          if (!IsDynamic(piece) && NamesSound(piece.text))
            CheckFile(script, line, "sound", piece.text, {""});
          break;
        case 'c':
          if (!IsDynamic(piece) && !piece.text.empty())
            CheckCommand(script, kind, labels, Inner(command, slot), line);
          return;
        case '*':
          return;
        default:
          break;
      }
    }
  }

  void CheckLabel(const Script& script, Labels& labels, const ArgPiece& piece, size_t line) {
    if (IsDynamic(piece)) {
      labels.dynamicJump = true;
      return;
    }
    std::string name = piece.text.substr(0, piece.text.find('&'));
    if (name.empty()) return;
    labels.jumpedTo.insert(name);
    if (!labels.defined.count(name))
      Report(script, line, true, "jump to a label that does not exist: " + Quoted(name));
  }

  void ReportUnknown(const Script& script, ScriptKind kind, std::string_view word, size_t line) {
    // A word that the other interpreter knows is worth telling apart.
    std::string message =
        std::string(kind == ScriptKind::kArcade ? "unknown arcade command " : "unknown command ") +
        Quoted(word);
    const LintKeywords& table = kind == ScriptKind::kArcade ? arcade_ : main_;
    // "pausa=5": a keyword that ends with "=" and is not followed by a blank forms another word.
    std::string_view glued;
    for (const std::string& k : table.words)
      if (k.size() < word.size() && k.back() == '=' && StartsWith(word, k) &&
          k.size() > glued.size())
        glued = k;
    if (!glued.empty()) {
      message += "; did you mean " +
                 Quoted(std::string(glued) + " " + std::string(word.substr(glued.size()))) + "?";
      return Report(script, line, true, std::move(message));
    }
    size_t limit = std::max<size_t>(1, std::min<size_t>(3, word.size() / 3));
    size_t best = limit + 1;
    std::vector<std::string_view> nearest;
    for (const std::string& k : table.words) {
      size_t d = EditDistance(word, k, limit);
      if (d > best) continue;
      if (d < best) nearest.clear();
      best = d;
      nearest.push_back(k);
    }
    if (!nearest.empty() && best <= limit) {
      message += "; did you mean ";
      for (size_t i = 0; i < nearest.size() && i < 3; ++i)
        message += (i ? i + 1 == std::min<size_t>(nearest.size(), 3) ? " or " : ", " : "") +
                   Quoted(nearest[i]);
      message += "?";
    }
    Report(script, line, true, std::move(message));
  }

  std::string root_;
  FileIndex index_;
  const LintKeywords& main_;
  const LintKeywords& arcade_;
  const LintOverlay* overlay_;
  Lines settings_;
  std::vector<Script> scripts_;
  std::unordered_map<std::string, size_t> byName_, byFolded_;
  std::vector<ScriptKind> kinds_;
  bool picturesMoved_ = false;  // "setdir" moves the picture folder: names are not checked
  bool scriptsMoved_ = false;   // "setdir" moves the game folder: script names are not checked
  std::vector<LintFinding> findings_;
};

}  // namespace

bool GathersText(std::string_view word) {
  static const std::unordered_set<std::string_view> kWords = {
      "regtxt=", "regtxt+", "ifbr=", "ifbr+", "ifpt=", "ifpt+",
      "ifen=",   "ifen+",   "iffr=", "iffr+", "ifes=", "ifes+"};
  return kWords.count(word) > 0;
}

LintKeywords KeywordsOf(const Dispatcher& dispatcher) {
  LintKeywords k;
  for (const CommandFamily& family : dispatcher.Families())
    for (const std::string& word : family.keywords) {
      k.signatures.emplace(word, Dispatcher::Signature(family, word));
      k.words.push_back(word);
    }
  std::sort(k.words.begin(), k.words.end());
  return k;
}

LintKeywords KeywordsOf(const ArcadeTable& table) {
  LintKeywords k;
  for (const ArcadeFamily& family : table.Families())
    for (const std::string& word : family.keywords) {
      k.signatures.emplace(word, family.signature);
      k.words.push_back(word);
    }
  std::sort(k.words.begin(), k.words.end());
  return k;
}

std::vector<LintFinding> LintGame(const std::string& folder, const std::string& settingsFile,
                                  const LintKeywords& main, const LintKeywords& arcade) {
  std::string root = folder;
  if (!root.empty() && root.back() != '/') root += '/';
  return Linter(root, settingsFile, main, arcade, nullptr).Run();
}

std::vector<LintFinding> LintScriptText(const std::string& folder, const std::string& settingsFile,
                                        const LintOverlay& overlay, const LintKeywords& main,
                                        const LintKeywords& arcade) {
  std::string root = folder;
  if (!root.empty() && root.back() != '/') root += '/';
  return Linter(root, settingsFile, main, arcade, &overlay).Run();
}

std::string FormatFinding(const LintFinding& finding, const std::string& prefix) {
  return prefix + finding.file + ":" + std::to_string(finding.line) +
         (finding.error ? ": error: " : ": warning: ") + finding.message;
}

}  // namespace varneth
