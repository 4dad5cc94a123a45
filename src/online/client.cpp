// The main window's HTTP client: where the service is, its headers, its transport, and the
// service's reachability.
#include "online/client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/failure.h"
#include "engine/interpreter.h"
#include "online/curl_transport.h"
#include "online/online_state.h"

namespace varneth::online {

std::string ChooseServiceRoot(std::string_view option) {
  std::string root(option);
  if (root.empty()) {
    const char* env = std::getenv(std::string(kServiceRootVariable).c_str());
    root = env && *env ? env : std::string(kDefaultServiceRoot);
  }
  if (root.back() != '/') root += '/';
  return root;
}

// Unlike the root, there is no default here: an unset variable gives an empty string, and the
// transport then falls back to its own default bundle.
std::string ChooseServiceCa(std::string_view option) {
  if (!option.empty()) return std::string(option);
  const char* env = std::getenv(std::string(kServiceCaVariable).c_str());
  return env ? std::string(env) : std::string();
}

OnlineState& OnlineOf(Interpreter& in) { return in.Subsystem<OnlineState>(); }

OnlineClient& ClientOf(Interpreter& in) { return in.Subsystem<OnlineClient>(); }

void SetServiceRoot(Interpreter& in, std::string_view root) {
  ClientOf(in).serviceRoot = ChooseServiceRoot(root);
}

void SetServiceCa(Interpreter& in, std::string_view caFile) {
  ClientOf(in).serviceCa = ChooseServiceCa(caFile);
}

void SetTransport(Interpreter& in, std::shared_ptr<HttpTransport> transport) {
  ClientOf(in).transport = std::move(transport);
}

std::string ServiceBaseOf(Interpreter& in) { return ServiceBase(ClientOf(in).serviceRoot); }

void InstallServiceHeaders(Interpreter& in) { ClientOf(in).headers = ServiceHeaders(); }

// Only the values are encoded, not the names. An empty list gives an empty string, and a pair with
// an empty value still writes "name=".
std::string Query(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  std::string out;
  for (const auto& [name, value] : pairs) {
    if (!out.empty()) out += '&';
    out += name;
    out += '=';
    out += EncodeUriComponent(value);
  }
  return out;
}

// The prefix test is plain text. Because the root always ends in "/", a URL on another host whose
// name merely begins with the root's host text does not match. The lambda holds the loop by
// reference, so the request must not outlive the interpreter's platform.
void PrepareRequest(Interpreter& in, HttpRequest& request) {
  OnlineClient& client = ClientOf(in);
  // The service's CA is trusted for the service alone: a game's "getdata" of another site is
  // checked against the system's authorities.
  if (request.url.starts_with(client.serviceRoot)) request.caFile = client.serviceCa;
  // The windows repaint and a close request is taken while the request waits; input waits.
  request.whileWaiting = [&loop = in.platform.loop] { loop.ProcessNonInputEvents(); };
}

void Notice(Interpreter& in, const UiMessage& message) {
  OnlineClient& client = ClientOf(in);
  if (client.notice) return client.notice(message);
  std::fprintf(stderr, "%s\n", message.English().c_str());
}

// Only certificate failures are reported, and only once per client, because the flag is never
// reset. Every other failure is left to the caller.
void NoteFailure(Interpreter& in, const HttpReply& reply) {
  OnlineClient& client = ClientOf(in);
  if (!reply.untrustedCertificate || client.untrustedNoticeGiven) return;
  client.untrustedNoticeGiven = true;
  Notice(in, {"Online", kUntrustedCertificateNotice, {}});
}

// The request's own headers are overwritten by the client's, so a caller cannot add headers here.
// The transport is made on first use only when none was installed by SetTransport.
HttpReply Send(Interpreter& in, HttpRequest request) {
  OnlineClient& client = ClientOf(in);
  if (!client.transport) client.transport = MakeCurlTransport();
  request.headers = client.headers;
  PrepareRequest(in, request);
  HttpReply reply = client.transport->Send(request);
  if (!reply.ok) NoteFailure(in, reply);
  return reply;
}

namespace {

[[noreturn]] void Fail(const std::string& url, const HttpReply& reply) {
  throw ScriptFailure("falha ao acessar " + url + " (" + reply.error + ")");
}

}  // namespace

HttpReply Get(Interpreter& in, const std::string& url, std::size_t maxReplyBytes) {
  HttpRequest request;
  request.url = url;
  request.maxReplyBytes = maxReplyBytes;
  return Send(in, std::move(request));
}

HttpReply Post(Interpreter& in, const std::string& url, HeaderList formFields) {
  HttpRequest request;
  request.method = HttpRequest::Method::kPost;
  request.url = url;
  request.formFields = std::move(formFields);
  return Send(in, std::move(request));
}

// This uses Get's default reply cap. Fail throws, so the body is moved out only after a successful
// reply.
std::string GetOrFail(Interpreter& in, const std::string& url) {
  HttpReply reply = Get(in, url);
  if (!reply.ok) Fail(url, reply);
  return std::move(reply.body);
}

std::string PostOrFail(Interpreter& in, const std::string& url, HeaderList formFields) {
  HttpReply reply = Post(in, url, std::move(formFields));
  if (!reply.ok) Fail(url, reply);
  return std::move(reply.body);
}

namespace {

// The host and port of an http or https address; false for anything else.
bool HostAndPort(const std::string& url, std::string& host, std::string& port) {
  std::string_view rest(url);
  if (rest.substr(0, 7) == "http://") {
    rest.remove_prefix(7);
    port = "80";
  } else if (rest.substr(0, 8) == "https://") {
    rest.remove_prefix(8);
    port = "443";
  } else {
    return false;
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  if (!rest.empty() && rest.front() == '[') {  // [v6 address]:port
    size_t close = rest.find(']');
    if (close == std::string_view::npos) return false;
    host = std::string(rest.substr(1, close - 1));
    rest.remove_prefix(close + 1);
  } else {
    size_t colon = rest.find(':');
    host = std::string(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon);
  }
  if (!rest.empty()) {
    // A trailing ":" with no port is rejected. The port text is not checked to be digits, so a bad
    // port only fails later in getaddrinfo.
    if (rest.front() != ':' || rest.size() == 1) return false;
    port = std::string(rest.substr(1));
  }
  return !host.empty();
}

// A connection to one of the host's addresses within the time limit.
bool Connects(const std::string& host, const std::string& port, int timeoutMs) {
  // Each resolved address is tried in turn until one connects. The non-blocking connect returns
  // EINPROGRESS, poll waits for writability, and SO_ERROR gives the outcome. The limit applies per
  // address, and name lookup is not bounded, so the total wait can exceed timeoutMs. The socket is
  // closed at once, because only reachability matters.
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  bool connected = false;
  for (addrinfo* a = found; a && !connected; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      connected = true;
    } else if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int error = 0;
      socklen_t size = sizeof error;
      connected = ::poll(&p, 1, timeoutMs) == 1 &&
                  ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return connected;
}

}  // namespace

// Brackets are stripped and case is folded before comparing.
bool IsThisMachine(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  std::string lower;
  for (char c : host) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "localhost" || lower == "localhost." || lower.ends_with(".localhost")) return true;
  if (lower == "::1" || lower == "0:0:0:0:0:0:0:1") return true;
  // 127.0.0.0/8, written as four decimal parts.
  in_addr v4{};
  if (::inet_pton(AF_INET, lower.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  // This also covers other spellings of ::1, such as "0::1".
  if (::inet_pton(AF_INET6, lower.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

bool PlainHttpElsewhere(const std::string& serviceRoot) {
  std::string root = serviceRoot, host, port;
  for (size_t i = 0; i < root.size() && i < 8; ++i)
    root[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(root[i])));
  if (!root.starts_with("http://") || !HostAndPort(root, host, port)) return false;
  return !IsThisMachine(host);
}

bool ServiceReachable(const std::string& serviceRoot, ReachabilityMemo& memo) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  // A stored answer is reused only for the same root within 5 seconds. The stamp is taken after
  // the attempt, so the window starts when the answer is known. An unparsable root is stored as
  // false as well.
  if (serviceRoot == memo.root && now - memo.asked < std::chrono::seconds(5)) return memo.answer;
  std::string host, port;
  memo.answer = HostAndPort(serviceRoot, host, port) && Connects(host, port, 1000);
  memo.root = serviceRoot;
  memo.asked = Clock::now();
  return memo.answer;
}

// The throwaway memo never matches, so each call makes a new connection attempt.
bool ServiceReachable(const std::string& serviceRoot) {
  ReachabilityMemo fresh;
  return ServiceReachable(serviceRoot, fresh);
}

// An installed isOnline hook replaces the reachability check entirely.
bool IsOnline(Interpreter& in) {
  OnlineClient& client = ClientOf(in);
  return client.isOnline ? client.isOnline()
                         : ServiceReachable(client.serviceRoot, client.reachability);
}

// The last four characters are dropped: "ABCDEFGH" hashes "ABCD", and any code of four characters
// or fewer hashes as empty, so all such codes share one result. The output is the unpadded decimal
// form of the 64-bit value, up to 20 digits.
std::string NoteCode(std::string_view machineCode) {
  std::string_view code =
      machineCode.substr(0, machineCode.size() > 4 ? machineCode.size() - 4 : 0);
  // FNV-1a over a fixed salt and the code: the same machine gives the same digits every time.
  uint64_t hash = 14695981039346656037ull;
  for (std::string_view part : {std::string_view("varneth-notes/1:"), code}) {
    for (unsigned char c : part) {
      hash ^= c;
      hash *= 1099511628211ull;
    }
  }
  return std::to_string(hash);
}

}  // namespace varneth::online
