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
// Every exchange ends within its limit, whatever the server does: a reply that trickles a byte
// now and then fails at the limit as a silent one does.
inline constexpr int kRequestTimeoutMs = 5000;
inline constexpr int kChatPollTimeoutMs = 2000;
// Game files are given 5 s and one more second for every 256 KiB of their size, at most 120 s.
inline constexpr int kFileTimeoutBaseMs = 5000;
inline constexpr uint64_t kFileBytesPerExtraSecond = uint64_t{256} << 10;
inline constexpr int kMaxFileTimeoutMs = 120 * 1000;

// The limit of a game file's whole exchange, for a file of `bytes` bytes (the size the reply
// announces, or what has arrived when it announces none).
int FileTimeoutMs(uint64_t bytes);

struct HttpRequest {
  enum class Method { kGet, kPost };
  Method method = Method::kGet;
  // The whole address, query values already encoded (see EncodeUriComponent in the client).
  std::string url;
  HeaderList headers;
  // POST only: the fields of a multipart/form-data body, in order. The transport writes the
  // body and its Content-Type with the boundary; a Content-Type in `headers` is ignored for it.
  HeaderList formFields;
  // The limit on the whole exchange, connecting included; past it the request has failed.
  int timeoutMs = kRequestTimeoutMs;
  // A game file: the limit grows with the file's size by FileTimeoutMs, decided as soon as the
  // reply announces its size (and growing with the bytes received when it announces none);
  // `timeoutMs` is then unused.
  bool limitBySize = false;
  std::size_t maxReplyBytes = kMaxTextReply;
  bool onlyHttp = true;  // refuse every scheme but http and https, across redirects too
  int maxRedirects = 5;
  // Called while the body arrives, with the bytes so far and the announced total (0 when the
  // reply names none); long downloads show it.
  std::function<void(uint64_t received, uint64_t total)> progress = {};
  // Called now and then while the request waits, so that the windows keep repainting; it must
  // not start anything that sends another request on the same transport.
  std::function<void()> whileWaiting = {};
  // A file of certificate authorities trusted for this request in place of the system's (the
  // service's own CA); empty for the system's. Certificates are always verified.
  std::string caFile;
};

struct HttpReply {
  // True when a reply arrived with a status below 400 and within the limits; otherwise `error`
  // says why (no connection, a time-out, an HTTP error status, a reply too big).
  bool ok = false;
  int status = 0;
  std::string body;  // bytes as received (gzip already decoded when it was asked for)
  std::string error;
  // The server's certificate could not be verified against the trusted authorities.
  bool untrustedCertificate = false;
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
