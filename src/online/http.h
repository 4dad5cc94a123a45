// One HTTP exchange with the online service, without any toolkit. The libcurl transport sends
// them for real; tests put a scripted transport in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varneth::online {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Replies are read into memory, so every request says how much it accepts.
inline constexpr std::size_t kMaxTextReply = std::size_t{1} << 20;   // texts, lists, notes
inline constexpr std::size_t kMaxFileReply = std::size_t{16} << 20;  // game files
inline constexpr int kRequestTimeoutMs = 5000;
inline constexpr int kChatPollTimeoutMs = 2000;

struct HttpRequest {
  enum class Method { kGet, kPost };
  Method method = Method::kGet;
  // The whole address, query values already encoded (see EncodeUriComponent in the client).
  std::string url;
  HeaderList headers;
  // POST only: the fields of a multipart/form-data body, in order. The transport writes the
  // body and its Content-Type with the boundary; a Content-Type in `headers` is ignored for it.
  HeaderList formFields;
  int timeoutMs = kRequestTimeoutMs;  // connecting, and then between received data
  std::size_t maxReplyBytes = kMaxTextReply;
  bool onlyHttp = true;  // refuse every scheme but http and https, across redirects too
  int maxRedirects = 5;
  // Called while the body arrives, with the bytes so far and the announced total (0 when the
  // reply names none); long downloads show it.
  std::function<void(uint64_t received, uint64_t total)> progress = {};
};

struct HttpReply {
  // True when a reply arrived with a status below 400 and within the limits; otherwise `error`
  // says why (no connection, a time-out, an HTTP error status, a reply too big).
  bool ok = false;
  int status = 0;
  std::string body;  // bytes as received (gzip already decoded when it was asked for)
  std::string error;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Synchronous: returns when the reply is complete or the request failed.
  virtual HttpReply Send(const HttpRequest& request) = 0;
};

}  // namespace varneth::online

namespace varneth::online {

// A query value written as one URI component: every byte but the unreserved ones (letters,
// digits, "-", ".", "_", "~") as %XX, so that "&", "=", "#" or "+" in a value can neither add
// nor cut parameters.
std::string EncodeUriComponent(std::string_view value);

// The headers a client holds when it starts.
HeaderList StartHeaders();
// The header set installed before the multiplayer, chat and remote-file requests (every
// previous header is dropped first).
HeaderList ServiceHeaders();

// Where note and multiplayer requests go: the service root, ending in "/", + "varneth/trovk/".
std::string ServiceBase(std::string_view serviceRoot);

}  // namespace varneth::online
