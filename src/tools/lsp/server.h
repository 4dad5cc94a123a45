// The language server for game authors: JSON-RPC messages of the Language Server Protocol in,
// replies and diagnostics out, over the scripts of the game folder that holds each open file.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "arcade/arcade_table.h"
#include "engine/dispatcher.h"
#include "engine/script_files.h"
#include "tools/lint.h"
#include "tools/lsp/json.h"
#include "tools/lsp/script_outline.h"

namespace varneth::lsp {

// What the server knows of the language: both keyword tables for the lint, and for each keyword
// of the main table its family's keywords and description.
struct LanguageTables {
  LintKeywords main, arcade;
  struct Note {
    std::string family;       // every keyword of the family, separated by blanks
    std::string description;  // may be empty
  };
  std::unordered_map<std::string, Note> notes;
};
LanguageTables TablesOf(const Dispatcher& dispatcher, const ArcadeTable& arcade);

class LanguageServer {
 public:
  explicit LanguageServer(const LanguageTables& tables)
      : tables_(tables), signatures_(tables.main.signatures) {}

  // Handles one message; the messages to send (a reply, notifications) are appended to `out`.
  void Handle(const Json& message, std::vector<Json>& out);
  // After "exit": the status the process ends with (0 when "shutdown" came first).
  bool ExitRequested() const { return exit_; }
  int ExitStatus() const { return shutdown_ ? 0 : 1; }

 private:
  struct Document {
    std::string folder;  // the game folder, with a trailing "/"
    std::string file;    // the script's file name in it
    std::string bytes;   // the Windows-1252 text
    Lines lines;
  };

  Json Dispatch(const std::string& method, const Json& params, bool& handled);
  void Publish(const std::string& uri, std::vector<Json>& out);
  const Document* Find(const Json& params) const;

  Json Initialize(const Json& params);
  Json Completion(const Document& doc, const Json& params) const;
  Json Hover(const Document& doc, const Json& params) const;
  Json Definition(const Document& doc, const Json& params) const;
  Json References(const Document& doc, const std::string& uri, const Json& params) const;
  Json Rename(const Document& doc, const std::string& uri, const Json& params,
              std::string& error) const;
  Json Symbols(const Document& doc) const;

  const LanguageTables& tables_;
  const Signatures& signatures_;
  std::map<std::string, Document> documents_;  // by URI
  bool initialized_ = false;
  bool shutdown_ = false;
  bool exit_ = false;
};

// Reads messages framed by "Content-Length" headers from `in` and writes the replies, framed the
// same way, to `out`, until "exit" or the end of the input. Returns the process's exit status:
// 0 after "shutdown" and "exit", 1 otherwise. A message longer than 64 MiB, or a header block
// without a length, ends the loop with status 1.
int Serve(std::istream& in, std::ostream& out, LanguageServer& server);

// The file path of a "file://" URI, percent-escapes decoded; empty for other URIs.
std::string PathOfUri(const std::string& uri);
// A "file://" URI for a path, with the characters that URIs reserve escaped.
std::string UriOfPath(const std::string& path);

}  // namespace varneth::lsp
