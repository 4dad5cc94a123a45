// The language server's transport: JSON-RPC messages framed by "Content-Length" headers.
#include <cctype>
#include <istream>
#include <ostream>

#include "tools/lsp/server.h"

namespace varneth::lsp {
namespace {

// A message longer than this is no editor's: the loop ends rather than hold it.
constexpr size_t kMaxMessageBytes = 64u << 20;
// Header lines longer than this, or more of them than this, end the loop too.
constexpr size_t kMaxHeaderBytes = 4096;
constexpr int kMaxHeaders = 32;

// Reads one header block; the length of the body that follows, or -1 at the end of the input
// or for a block without a usable length.
int64_t ReadHeaders(std::istream& in) {
  int64_t length = -1;
  for (int count = 0; count <= kMaxHeaders; ++count) {
    std::string line;
    char c;
    while (in.get(c) && c != '\n') {
      if (line.size() >= kMaxHeaderBytes) return -1;
      line += c;
    }
    if (!in) return -1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      if (length < 0 && count == 0) {
        --count;  // blank lines between messages
        continue;
      }
      return length;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (name != "content-length") continue;
    length = 0;
    size_t i = colon + 1;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i == line.size()) return -1;
    for (; i < line.size(); ++i) {
      if (line[i] < '0' || line[i] > '9') return -1;
      length = length * 10 + (line[i] - '0');
      if (length > static_cast<int64_t>(kMaxMessageBytes)) return -1;
    }
  }
  return -1;
}

void Send(std::ostream& out, const Json& message) {
  std::string body = message.Write();
  out << "Content-Length: " << body.size() << "\r\n\r\n" << body;
  out.flush();
}

}  // namespace

int Serve(std::istream& in, std::ostream& out, LanguageServer& server) {
  std::string body;
  std::vector<Json> replies;
  while (!server.ExitRequested()) {
    int64_t length = ReadHeaders(in);
    if (length < 0) return 1;
    body.resize(static_cast<size_t>(length));
    if (length > 0 && !in.read(body.data(), length)) return 1;
    Json message;
    std::string error;
    replies.clear();
    if (!Json::Parse(body, message, &error)) {
      replies.push_back(Json::Object(
          {{"jsonrpc", "2.0"},
           {"id", Json()},
           {"error", Json::Object({{"code", -32700}, {"message", "parse error: " + error}})}}));
    } else {
      server.Handle(message, replies);
    }
    for (const Json& reply : replies) Send(out, reply);
  }
  return server.ExitStatus();
}

}  // namespace varneth::lsp
