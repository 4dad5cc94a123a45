// The language server's requests: diagnostics from the lint, completion, hover, definitions,
// references, label renames and the outline of a script.
#include "tools/lsp/server.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "arcade/arcade_table.h"
#include "engine/dispatcher.h"
#include "engine/text.h"
#include "platform/files.h"
#include "platform/text_case.h"
#include "tools/keyword_descriptions.h"
#include "tools/lsp/script_outline.h"
#include "tools/lsp/text_encoding.h"

namespace varneth::lsp {
namespace {

// JSON-RPC error codes.
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
// Sent for any message other than initialize or exit that arrives before initialize.
constexpr int kServerNotInitialized = -32002;

// Game files that the server reads whole: settings, register files, scripts named elsewhere.
constexpr size_t kMaxFileBytes = 16u << 20;
// Names listed from a game folder and its folders, for completion.
constexpr size_t kMaxListedFiles = 5000;

bool ReadFileCapped(const std::string& path, std::string& bytes) {
  // The file is read in 64 KiB chunks until the cap is reached or the stream ends. The last chunk
  // may pass the cap and is cut back, so a longer file is silently truncated, and the result is
  // still true.
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.clear();
  char buffer[65536];
  while (file && bytes.size() < kMaxFileBytes) {
    file.read(buffer, sizeof buffer);
    bytes.append(buffer, static_cast<size_t>(file.gcount()));
  }
  if (bytes.size() > kMaxFileBytes) bytes.resize(kMaxFileBytes);
  return true;
}

bool HasExtension(std::string_view name, std::string_view ext) {
  // The comparison is case-folded, and the name must be longer than the extension, so ".scp" alone
  // is not a script.
  return name.size() > ext.size() && EqualsFolded(name.substr(name.size() - ext.size()), ext);
}

bool IsScriptFile(std::string_view name) {
  return HasExtension(name, ".scp") || HasExtension(name, ".scx");
}

bool IsPictureFile(std::string_view name) {
  for (std::string_view ext : {".png", ".jpg", ".jpeg", ".bmp", ".gif"})
    if (HasExtension(name, ext)) return true;
  return false;
}

// What the server reads of a game folder for one request.
struct Game {
  std::string folder;
  // These paths are built as folder + file name, so the folder ends in '/'.
  std::string settings;  // NAME.ini, or empty when the folder has none or several
  std::string name;      // NAME
  Lines registerNames;   // NAME.nrg: line i names register i
  Lines registerValues;  // NAME.rgs: line i is register i's saved value

  std::string NamesPath() const { return folder + name + ".nrg"; }

  // The register that a name designates: the first entry equal to it, as the engine finds it.
  int RegisterNamed(std::string_view wanted) const {
    // Of duplicate names the first line wins, and the result is -1 when no line matches.
    for (size_t i = 0; i < registerNames.size(); ++i)
      if (registerNames[i] == wanted) return static_cast<int>(i);
    return -1;
  }
};

// The folder's only settings file, as the lint takes it.
Game ReadGame(const std::string& folder, bool withRegisters) {
  namespace fs = std::filesystem;
  Game game;
  game.folder = folder;
  std::error_code ec;
  int found = 0;
  // A listing error ends the walk quietly and leaves what was found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!HasExtension(name, ".ini")) continue;
    // The first .ini becomes the settings file, while the name is overwritten at each match.
    if (++found == 1) game.settings = folder + name;
    game.name = name.substr(0, name.size() - 4);
  }
  // With no .ini file or with several, both fields are cleared, so the lint runs without settings
  // and no register file is read.
  if (found != 1) {
    game.settings.clear();
    game.name.clear();
  }
  if (withRegisters && !game.name.empty()) {
    std::string bytes;
    // A file that cannot be opened leaves its list empty.
    if (ReadFileCapped(folder + game.name + ".nrg", bytes)) game.registerNames = SplitLines(bytes);
    if (ReadFileCapped(folder + game.name + ".rgs", bytes)) game.registerValues = SplitLines(bytes);
  }
  return game;
}

// The files of the game folder and of its folders, as "name" or "folder/name", sorted.
std::vector<std::string> ListFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  // Listing stops at kMaxListedFiles before sorting, so which names survive depends on the order
  // of the walk.
  for (fs::recursive_directory_iterator end; !ec && it != end && files.size() < kMaxListedFiles;
       it.increment(ec)) {
    // Depth 0 is the folder's own entries, so files down to two levels below are listed. Deeper
    // entries are skipped and not entered.
    if (it.depth() > 2) {
      it.disable_recursion_pending();
      continue;
    }
    // Names are relative to the game folder.
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), folder, ec).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

Json Position(int line, int column) {
  return Json::Object({{"line", line}, {"character", column}});
}
Json RangeOf(const Span& span) {
  // Both ends lie on the span's one line.
  return Json::Object(
      {{"start", Position(span.line, span.start)}, {"end", Position(span.line, span.end)}});
}
Json Location(const std::string& uri, const Span& span) {
  return Json::Object({{"uri", uri}, {"range", RangeOf(span)}});
}

Json ErrorReply(const Json& id, int code, const std::string& message) {
  return Json::Object({{"jsonrpc", "2.0"},
                       {"id", id},
                       {"error", Json::Object({{"code", code}, {"message", message}})}});
}

// The whole trimmed line, for findings and symbols that concern a line.
Span LineSpan(const Lines& lines, int line) {
  Span span{line, 0, 0};
  // A line outside the document, or a blank line, gives the empty span 0..0.
  if (line < 0 || line >= static_cast<int>(lines.size())) return span;
  const std::string& text = lines[line];
  std::string_view trimmed = Trim(text);
  // Trim returns a view into the line, so the pointer difference is the column of the first
  // non-blank byte.
  span.start = trimmed.empty() ? 0 : static_cast<int>(trimmed.data() - text.data());
  span.end = span.start + static_cast<int>(trimmed.size());
  return span;
}

// The register name written after a "$" in a token, with the span of the name, when the position
// is on it: the name is the rest of the token, trimmed, as the engine reads it.
bool RegisterNameAt(const Token& token, int column, std::string& name, Span& span) {
  // Only an argument that starts with "$" is a name: " $x" stays a text.
  const size_t dollar = 0;
  // Command words never hold register names.
  if (!StartsWith(token.text, "$") || token.kind == 'w') return false;
  int start = token.span.start + static_cast<int>(dollar);
  // The cursor must be at or after the '$'.
  if (column < start) return false;
  std::string_view rest = std::string_view(token.text).substr(dollar + 1);
  std::string_view trimmed = Trim(rest);
  if (trimmed.empty()) return false;
  name = std::string(trimmed);
  // The name starts after '$' and any blanks. A token "$ ab" at column 10 gives rest " ab",
  // trimmed "ab" at offset 1, and a span of 12..14.
  int nameStart = start + 1 + static_cast<int>(trimmed.data() - rest.data());
  span = {token.span.line, nameStart, nameStart + static_cast<int>(trimmed.size())};
  return true;
}

// Where a request points: its line and column, clamped to the document.
void PointOf(const Json& params, const Lines& lines, int& line, int& column) {
  const Json& position = params["position"];
  // The line and column are clamped to [0, 2^30] before any cast to int.
  line = static_cast<int>(position["line"].AsInt(0, 1 << 30));
  column = static_cast<int>(position["character"].AsInt(0, 1 << 30));
  // A line past the end becomes lines.size() with column 0, one past the last line, which callers
  // read as an empty line outside the document.
  if (line >= static_cast<int>(lines.size())) {
    line = static_cast<int>(lines.size());
    column = 0;
    return;
  }
  // The column is clamped to the line's length in bytes.
  column = std::min(column, static_cast<int>(lines[line].size()));
}

// A label name as a rename may write it: a label line's trimmed text after ":" must stay one
// word that jumps can name.
bool IsLabelName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) <= 32 || c == ',' || c == '&' || c == '\'') return false;
  return true;
}

}  // namespace

LanguageTables TablesOf(const Dispatcher& dispatcher, const ArcadeTable& arcade) {
  LanguageTables tables;
  tables.main = KeywordsOf(dispatcher);
  tables.arcade = KeywordsOf(arcade);
  for (const CommandFamily& family : dispatcher.Families()) {
    std::string words;
    // A family's keywords are joined by spaces.
    for (const std::string& k : family.keywords) words += (words.empty() ? "" : " ") + k;
    // Every keyword of a family gets the same note: the family's word list and its description. A
    // keyword in several families keeps the note of the last one.
    for (const std::string& k : family.keywords)
      tables.notes[k] = {words, std::string(KeywordDescription(family.name))};
  }
  return tables;
}

std::string PathOfUri(const std::string& uri) {
  // A URI that is not a file URI gives an empty path, which didOpen ignores.
  if (uri.rfind("file://", 0) != 0) return {};
  std::string path;
  for (size_t i = 7; i < uri.size(); ++i) {
    auto hex = [](char c) {
      return c >= '0' && c <= '9'   ? c - '0'
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                    : -1;
    };
    // A '%' is decoded only when two hex digits follow it. Otherwise it is copied as it is, as
    // with "%zz" or a "%4" at the end.
    if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
      path += static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2]));
      i += 2;
    } else {
      path += uri[i];
    }
  }
  // "file://host/path": only the local host's files are ours.
  if (!path.empty() && path[0] != '/') {
    size_t slash = path.find('/');
    if (slash == std::string::npos || path.compare(0, slash, "localhost") != 0) return {};
    path = path.substr(slash);
  }
  return path;
}

std::string UriOfPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char c : path) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[u >> 4];
      uri += kHex[u & 15];
    }
  }
  return uri;
}

const LanguageServer::Document* LanguageServer::Find(const Json& params) const {
  // Documents are keyed by the URI string exactly as the editor sent it.
  auto it = documents_.find(params["textDocument"]["uri"].AsString());
  return it == documents_.end() ? nullptr : &it->second;
}

void LanguageServer::Handle(const Json& message, std::vector<Json>& out) {
  const std::string& method = message["method"].AsString();
  // A message is a request when it has an id, and a notification otherwise.
  const bool request = message.Has("id");
  if (method.empty()) {
    // A reply to a request of ours (we send none), or nothing that we can answer.
    if (request && !message.Has("result") && !message.Has("error"))
      out.push_back(ErrorReply(message["id"], kInvalidRequest, "a request needs a method"));
    return;
  }
  const Json& id = message["id"];
  // Exit is honoured in any state and only sets the flag.
  if (method == "exit") {
    exit_ = true;
    return;
  }
  if (!initialized_ && method != "initialize") {
    if (request) out.push_back(ErrorReply(id, kServerNotInitialized, "initialize comes first"));
    return;
  }
  // After shutdown every request gets an error, and notifications are dropped.
  if (shutdown_) {
    if (request) out.push_back(ErrorReply(id, kInvalidRequest, "the server is shutting down"));
    return;
  }
  const Json& params = message["params"];

  // Notifications: the open documents.
  const std::string& uri = params["textDocument"]["uri"].AsString();
  if (method == "textDocument/didOpen") {
    std::string path = PathOfUri(uri);
    if (path.empty()) return;
    // The path starts with '/', so the folder keeps its trailing slash and folder + name forms
    // paths.
    size_t slash = path.rfind('/');
    // Reopening the same URI replaces the document.
    Document& doc = documents_[uri];
    doc.folder = path.substr(0, slash + 1);
    doc.file = path.substr(slash + 1);
    // The text is held in CP-1252 bytes, and the lint, the outline and the columns all work on
    // those bytes.
    doc.bytes = Cp1252FromUtf8(params["textDocument"]["text"].AsString());
    doc.lines = SplitLines(doc.bytes);
    Publish(uri, out);
    return;
  }
  if (method == "textDocument/didChange") {
    auto it = documents_.find(uri);
    if (it == documents_.end()) return;
    Document& doc = it->second;
    // Changes apply in order, and a change without a range replaces the whole text.
    for (const Json& change : params["contentChanges"].Items()) {
      std::string text = Cp1252FromUtf8(change["text"].AsString());
      if (!change.Has("range")) {
        doc.bytes = std::move(text);
      } else {
        // An edit of a range: positions count bytes of the lines, whatever ends the lines.
        auto offsetOf = [&doc](const Json& position) {
          int64_t line = position["line"].AsInt(0, 1 << 30),
                  column = position["character"].AsInt(0, 1 << 30);
          size_t offset = 0;
          // A line ends at "\r\n", "\r" or "\n". A line past the end of the text gives the text's
          // length.
          for (int64_t l = 0; l < line && offset < doc.bytes.size(); ++l) {
            size_t end = doc.bytes.find_first_of("\r\n", offset);
            if (end == std::string::npos) return doc.bytes.size();
            offset = end + (doc.bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
          }
          size_t lineEnd = std::min(doc.bytes.find_first_of("\r\n", offset), doc.bytes.size());
          // A column past the line's end stops before its break. For "ab\r\ncd" the position {1,
          // 5} gives offset 4, a line end of 6, and the result 6.
          return std::min(offset + static_cast<size_t>(column), lineEnd);
        };
        size_t from = offsetOf(change["range"]["start"]);
        // A range whose end comes before its start becomes an insertion at the start.
        size_t to = std::max(from, offsetOf(change["range"]["end"]));
        doc.bytes.replace(from, to - from, text);
      }
    }
    // The lines are split again once, after all changes are applied.
    doc.lines = SplitLines(doc.bytes);
    Publish(uri, out);
    return;
  }
  if (method == "textDocument/didSave") {
    if (documents_.count(uri)) Publish(uri, out);
    return;
  }
  if (method == "textDocument/didClose") {
    // A closed document has its diagnostics cleared by an empty list, and an unknown URI gets no
    // reply.
    if (documents_.erase(uri))
      out.push_back(
          Json::Object({{"jsonrpc", "2.0"},
                        {"method", "textDocument/publishDiagnostics"},
                        {"params", Json::Object({{"uri", uri}, {"diagnostics", Json::Array()}})}}));
    return;
  }
  if (!request) return;  // other notifications ("initialized", "$/cancelRequest", ...)

  bool handled = true;
  std::string error;
  Json result;
  if (method == "initialize") {
    result = Initialize(params);
  } else if (method == "shutdown") {
    // The result stays null, so shutdown is answered with a null result.
    shutdown_ = true;
  } else if (method.rfind("textDocument/", 0) == 0) {
    const Document* doc = Find(params);
    // For a document that was never opened, the listed methods answer with a null result, and
    // other textDocument methods count as unknown.
    if (!doc && method != "textDocument/completion" && method != "textDocument/hover" &&
        method != "textDocument/definition" && method != "textDocument/references" &&
        method != "textDocument/documentSymbol" && method != "textDocument/rename" &&
        method != "textDocument/prepareRename") {
      handled = false;
    } else if (!doc) {
      // A request on a document the editor never opened: an empty answer.
    } else if (method == "textDocument/completion") {
      result = Completion(*doc, params);
    } else if (method == "textDocument/hover") {
      result = Hover(*doc, params);
    } else if (method == "textDocument/definition") {
      result = Definition(*doc, params);
    } else if (method == "textDocument/references") {
      result = References(*doc, uri, params);
    } else if (method == "textDocument/documentSymbol") {
      result = Symbols(*doc);
    } else if (method == "textDocument/rename" || method == "textDocument/prepareRename") {
      Json renameParams = params;
      // A null newName is Rename's signal to report only the range under the position.
      if (method == "textDocument/prepareRename") renameParams.Set("newName", Json());
      result = Rename(*doc, uri, renameParams, error);
    } else {
      handled = false;
    }
  } else {
    handled = false;
  }
  if (!handled) {
    out.push_back(ErrorReply(id, kMethodNotFound, "unknown method " + method));
  } else if (!error.empty()) {
    out.push_back(ErrorReply(id, kInvalidParams, error));
  } else {
    out.push_back(Json::Object({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}));
  }
}

Json LanguageServer::Initialize(const Json&) {
  initialized_ = true;
  // A change kind of 1 asks the editor for the full text on each change, and the "save" object
  // asks for didSave.
  Json capabilities =
      Json::Object({{"positionEncoding", "utf-16"},
                    {"textDocumentSync",
                     Json::Object({{"openClose", true}, {"change", 1}, {"save", Json::Object()}})},
                    {"completionProvider",
                     Json::Object({{"triggerCharacters",
                                    Json::Array().Push(" ").Push(",").Push("$").Push(":")}})},
                    {"hoverProvider", true},
                    {"definitionProvider", true},
                    {"referencesProvider", true},
                    {"renameProvider", Json::Object({{"prepareProvider", true}})},
                    {"documentSymbolProvider", true}});
  return Json::Object({{"capabilities", std::move(capabilities)},
                       {"serverInfo", Json::Object({{"name", "varneth-tool lsp"},
                                                    {"version", VARNETH_BUILD_VERSION}})}});
}

void LanguageServer::Publish(const std::string& uri, std::vector<Json>& out) {
  const Document& doc = documents_.at(uri);
  // Publishing reads only the settings file, not the register files.
  Game game = ReadGame(doc.folder, false);
  Json diagnostics = Json::Array();
  for (const LintFinding& f : LintScriptText(doc.folder, game.settings, {doc.file, doc.bytes},
                                             tables_.main, tables_.arcade)) {
    // Lint lines count from 1 and editor lines from 0. Each finding covers its whole trimmed line,
    // with severity 1 for errors and 2 for warnings.
    diagnostics.Push(Json::Object({{"range", RangeOf(LineSpan(doc.lines, f.line - 1))},
                                   {"severity", f.error ? 1 : 2},
                                   {"source", "varneth lint"},
                                   {"message", Utf8FromCp1252(f.message)}}));
  }
  out.push_back(Json::Object(
      {{"jsonrpc", "2.0"},
       {"method", "textDocument/publishDiagnostics"},
       {"params", Json::Object({{"uri", uri}, {"diagnostics", std::move(diagnostics)}})}}));
}

Json LanguageServer::Completion(const Document& doc, const Json& params) const {
  int line, column;
  PointOf(params, doc.lines, line, column);
  // The items match what is typed so far: the list is incomplete, and is asked for again as the
  // typed text changes.
  Json list = Json::Object({{"isIncomplete", true}, {"items", Json::Array()}});
  Json items = Json::Array();
  const Signatures& signatures = signatures_;
  // The outline is rebuilt from the document's lines for every request.
  ScriptOutline outline(doc.lines, signatures);
  if (outline.InText(line)) return list.Set("items", std::move(items));
  // At the line past the end, PointOf sets the column to 0, so the empty text matches it.
  const std::string text = line < static_cast<int>(doc.lines.size()) ? doc.lines[line] : "";
  CursorSlot slot = SlotAt(text, column, signatures);
  if (slot.in_text) return list.Set("items", std::move(items));

  auto add = [&](const std::string& label, int kind, int start, const std::string& detail,
                 const std::string& documentation) {
    // An item is kept only when the text typed from its start column to the cursor is a
    // case-folded prefix of its label. Its edit replaces just that typed text.
    std::string typed = text.substr(start, column - start);
    if (!StartsWith(Folded(label), Folded(typed))) return;
    Json item = Json::Object({{"label", Utf8FromCp1252(label)}, {"kind", kind}});
    if (!detail.empty()) item.Set("detail", Utf8FromCp1252(detail));
    if (!documentation.empty()) item.Set("documentation", Utf8FromCp1252(documentation));
    item.Set("textEdit", Json::Object({{"range", RangeOf({line, start, column})},
                                       {"newText", Utf8FromCp1252(label)}}));
    items.Push(std::move(item));
  };

  if (StartsWith(slot.typed, "$") && slot.kind != 'w') {
    Game game = ReadGame(doc.folder, true);
    // Register names replace the text after the '$'.
    int start = slot.start + 1;
    for (size_t i = 0; i < game.registerNames.size(); ++i) {
      const std::string& name = game.registerNames[i];
      // Empty names are skipped, and so are later duplicates, so each item is the register that
      // "$name" reaches.
      if (name.empty() || game.RegisterNamed(name) != static_cast<int>(i)) continue;
      add(name, 6, start, "register " + std::to_string(i), {});
    }
    return list.Set("items", std::move(items));
  }
  switch (slot.kind) {
    case 'w':
      // Completion kind 14 is a keyword. The detail is the word followed by its spelled signature.
      for (const std::string& word : tables_.main.words) {
        const std::string& sig = tables_.main.signatures.at(word);
        auto note = tables_.notes.find(word);
        add(word, 14, slot.start, word + (sig.empty() ? "" : " " + SpelledSignature(sig)),
            note == tables_.notes.end() ? "" : note->second.description);
      }
      break;
    case 'l':
    case 's': {
      // An 's' slot offers labels only after a ":", and script files otherwise.
      bool labels = slot.kind == 'l' || StartsWith(slot.typed, ":");
      if (labels) {
        // Label items replace the text after the ':'.
        int start = slot.start + (slot.kind == 's' ? 1 : 0);
        std::vector<std::string> seen;
        for (const Label& label : outline.labels()) {
          // A duplicated label is offered once, with the line of its first occurrence.
          if (label.name.empty() || std::count(seen.begin(), seen.end(), label.name)) continue;
          seen.push_back(label.name);
          add(label.name, 18, start, "label, line " + std::to_string(label.name_span.line + 1), {});
        }
      } else {
        std::vector<std::string> seen;
        for (const std::string& file : ListFiles(doc.folder)) {
          // Only script files in the game folder itself are offered, without their four-byte
          // extension. A name found as both .scp and .scx appears once.
          if (!IsScriptFile(file) || file.find('/') != std::string::npos) continue;
          std::string name = file.substr(0, file.size() - 4);
          if (std::count(seen.begin(), seen.end(), name)) continue;
          seen.push_back(name);
          add(name, 9, slot.start, "script " + file, {});
        }
      }
      break;
    }
    case 'p':
    case 't':
    case 'f':
      for (const std::string& file : ListFiles(doc.folder)) {
        if (IsScriptFile(file)) continue;
        // 'p' and 't' slots take only pictures, while 'f' takes any file that is not a script,
        // including names in folders below.
        if (slot.kind != 'f' && !IsPictureFile(file)) continue;
        add(file, 17, slot.start, {}, {});
      }
      break;
    default:
      break;
  }
  return list.Set("items", std::move(items));
}

Json LanguageServer::Hover(const Document& doc, const Json& params) const {
  int line, column;
  PointOf(params, doc.lines, line, column);
  ScriptOutline outline(doc.lines, signatures_);
  std::string markdown;
  Span span;
  auto labelText = [&](const std::string& name) {
    const Label* label = outline.FindLabel(name);
    if (!label) return "Label `" + name + "` does not exist in this script";
    return "Label `" + name + "`, line " + std::to_string(label->name_span.line + 1);
  };
  // A label line is one trimmed line that starts with ':', so at most one label holds the
  // position.
  for (const Label& label : outline.labels())
    if (label.name_span.Holds(line, column)) {
      markdown = labelText(label.name);
      span = label.name_span;
    }
  const Token* token = outline.InText(line) ? nullptr : outline.TokenAt(line, column);
  std::string name;
  // A label line already found, or a position on no token, leaves the hover as it stands.
  if (!markdown.empty() || !token) {
  } else if (RegisterNameAt(*token, column, name, span)) {
    Game game = ReadGame(doc.folder, true);
    int n = game.RegisterNamed(name);
    if (n < 0) {
      markdown = "No register is named `" + name + "`" +
                 (game.name.empty() ? "" : " in " + game.name + ".nrg");
    } else {
      std::string value =
          n < static_cast<int>(game.registerValues.size()) ? game.registerValues[n] : std::string();
      markdown = "Register " + std::to_string(n) + " (`$" + name +
                 "`)\n\nSaved value: " + (value.empty() ? "empty" : "`" + value + "`");
    }
  } else if (token->kind == 'w') {
    auto sig = tables_.main.signatures.find(token->text);
    if (sig != tables_.main.signatures.end()) {
      span = token->span;
      markdown = "```\n" + token->text + " " + SpelledSignature(sig->second) + "\n```";
      const LanguageTables::Note& note = tables_.notes.at(token->text);
      if (!note.description.empty()) markdown += "\n\n" + note.description;
      // The word list is shown only when the family holds more than this one keyword.
      if (note.family != token->text) markdown += "\n\nKeywords: " + note.family;
    }
  } else if (ScriptOutline::LabelNamed(*token, name, span)) {
    markdown = labelText(name);
  }
  // When nothing is found, the reply is a null result.
  if (markdown.empty()) return Json();
  return Json::Object(
      {{"contents", Json::Object({{"kind", "markdown"}, {"value", Utf8FromCp1252(markdown)}})},
       {"range", RangeOf(span)}});
}

Json LanguageServer::Definition(const Document& doc, const Json& params) const {
  int line, column;
  PointOf(params, doc.lines, line, column);
  ScriptOutline outline(doc.lines, signatures_);
  const std::string uri = params["textDocument"]["uri"].AsString();
  const Token* token = outline.InText(line) ? nullptr : outline.TokenAt(line, column);
  if (!token) return Json();
  std::string name;
  Span span;
  if (RegisterNameAt(*token, column, name, span)) {
    Game game = ReadGame(doc.folder, true);
    int n = game.RegisterNamed(name);
    if (n < 0) return Json();
    // A register's definition is its whole line in the .nrg file.
    return Location(UriOfPath(game.NamesPath()),
                    {n, 0, static_cast<int>(game.registerNames[n].size())});
  }
  if (ScriptOutline::LabelNamed(*token, name, span)) {
    const Label* label = outline.FindLabel(name);
    return label ? Location(uri, label->name_span) : Json();
  }
  if (token->kind == 's' && !StartsWith(token->text, "#")) {
    // The script name is the text before any '&'.
    std::string script = token->text.substr(0, token->text.find('&'));
    if (script.empty()) return Json();
    // The file as the player finds it: exactly named first, then in another case.
    for (const std::string& file : ListFiles(doc.folder))
      if (file == script + ".scp" || file == script + ".scx")
        return Location(UriOfPath(doc.folder + file), {0, 0, 0});
    // This runs only when no exact match exists. Both searches list the folder again and give the
    // start of the file.
    for (const std::string& file : ListFiles(doc.folder))
      if (IsScriptFile(file) && EqualsFolded(file.substr(0, file.size() - 4), script))
        return Location(UriOfPath(doc.folder + file), {0, 0, 0});
  }
  return Json();
}

namespace {

// The label under a position: on its label line, or named by a jump.
bool LabelAt(const ScriptOutline& outline, int line, int column, std::string& name) {
  for (const Label& label : outline.labels())
    if (label.name_span.Holds(line, column)) {
      name = label.name;
      return true;
    }
  // A jump in a text line is not a jump.
  if (outline.InText(line)) return false;
  const Token* token = outline.TokenAt(line, column);
  Span span;
  return token && ScriptOutline::LabelNamed(*token, name, span);
}

// Every place that names the label: its label lines (when asked) and the jumps.
std::vector<Span> LabelSpans(const ScriptOutline& outline, const std::string& name,
                             bool declarations) {
  std::vector<Span> spans;
  if (declarations)
    for (const Label& label : outline.labels())
      if (label.name == name) spans.push_back(label.name_span);
  for (const Token& token : outline.tokens()) {
    std::string named;
    Span span;
    if (ScriptOutline::LabelNamed(token, named, span) && named == name) spans.push_back(span);
  }
  // The spans are ordered by line, then by column.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    return a.line != b.line ? a.line < b.line : a.start < b.start;
  });
  return spans;
}

}  // namespace

Json LanguageServer::References(const Document& doc, const std::string& uri,
                                const Json& params) const {
  int line, column;
  PointOf(params, doc.lines, line, column);
  ScriptOutline outline(doc.lines, signatures_);
  std::string name;
  if (!LabelAt(outline, line, column, name)) return Json();
  Json locations = Json::Array();
  // includeDeclaration decides whether the label lines are listed with the jumps.
  bool declarations = params["context"]["includeDeclaration"].AsBool();
  for (const Span& span : LabelSpans(outline, name, declarations))
    locations.Push(Location(uri, span));
  return locations;
}

Json LanguageServer::Rename(const Document& doc, const std::string& uri, const Json& params,
                            std::string& error) const {
  int line, column;
  PointOf(params, doc.lines, line, column);
  ScriptOutline outline(doc.lines, signatures_);
  std::string name;
  if (!LabelAt(outline, line, column, name)) {
    // prepareRename off a label gets a null result, while a rename gets an error.
    if (params["newName"].IsNull()) return Json();
    error = "only a label can be renamed";
    return Json();
  }
  if (params["newName"].IsNull()) {
    // prepareRename: the name under the position.
    for (const Span& span : LabelSpans(outline, name, true))
      if (span.Holds(line, column))
        return Json::Object({{"range", RangeOf(span)}, {"placeholder", Utf8FromCp1252(name)}});
    return Json();
  }
  // The new name is turned into CP-1252 first, so the check applies to the bytes that will be
  // written.
  std::string newName = Cp1252FromUtf8(params["newName"].AsString());
  if (!IsLabelName(newName)) {
    error = "a label's name cannot be empty nor hold blanks, commas, \"&\" or apostrophes";
    return Json();
  }
  Json edits = Json::Array();
  // Every label line with the old name, duplicates included, is renamed together with every jump
  // to it.
  for (const Span& span : LabelSpans(outline, name, true))
    edits.Push(Json::Object({{"range", RangeOf(span)}, {"newText", Utf8FromCp1252(newName)}}));
  Json changes = Json::Object();
  // All edits concern the one document under its URI.
  changes.Set(uri, std::move(edits));
  return Json::Object({{"changes", std::move(changes)}});
}

Json LanguageServer::Symbols(const Document& doc) const {
  ScriptOutline outline(doc.lines, signatures_);
  struct Symbol {
    int line;
    Json json;
  };
  std::vector<Symbol> symbols;
  for (const Label& label : outline.labels()) {
    // Symbol kind 12 is a function. The range is the whole label line, and the selection is the
    // name.
    Span whole = LineSpan(doc.lines, label.name_span.line);
    symbols.push_back(
        {label.name_span.line, Json::Object({{"name", Utf8FromCp1252(":" + label.name)},
                                             {"kind", 12},
                                             {"range", RangeOf(whole)},
                                             {"selectionRange", RangeOf(label.name_span)}})});
  }
  for (const TextBlock& block : outline.blocks()) {
    // The name is the block's first 40 bytes followed by "...". In CP-1252 this never splits a
    // character.
    std::string name = block.text.size() > 40 ? block.text.substr(0, 40) + "..." : block.text;
    if (name.empty()) name = "(empty text)";
    Span first = LineSpan(doc.lines, block.first), last = LineSpan(doc.lines, block.last);
    Json range = Json::Object(
        {{"start", Position(block.first, first.start)}, {"end", Position(block.last, last.end)}});
    // Symbol kind 15 is a string, and the range runs from the first line's trimmed start to the
    // last line's trimmed end.
    symbols.push_back({block.first, Json::Object({{"name", Utf8FromCp1252(name)},
                                                  {"detail", "text"},
                                                  {"kind", 15},
                                                  {"range", range},
                                                  {"selectionRange", RangeOf(first)}})});
  }
  // Symbols are ordered by first line, and the stable sort keeps the labels before the blocks when
  // lines are equal.
  std::stable_sort(symbols.begin(), symbols.end(),
                   [](const Symbol& a, const Symbol& b) { return a.line < b.line; });
  Json out = Json::Array();
  for (Symbol& s : symbols) out.Push(std::move(s.json));
  return out;
}

}  // namespace varneth::lsp
