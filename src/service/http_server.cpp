// The HTTP front: an epoll loop over non-blocking sockets, a pool of workers for the handler, and
// a time limit on every phase of a connection.
//
// A connection goes through these phases: reading a request (its head, then maybe its body),
// working (the request is with a worker; nothing is read meanwhile, so pipelined requests are
// answered one at a time and in order), writing the reply (a file's bytes streamed with
// sendfile), then reading the next request, or closing. A connection closed after a request
// whose bytes were not all read (a refused or skipped body) lingers first: it stops sending and
// discards what still arrives for a moment, so that the client reads the reply instead of a
// reset.
#include "service/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace varneth::service {
namespace {

// Milliseconds on the steady clock, which never jumps when the wall clock is set; only differences
// between two readings mean anything, as in the deadlines that Sweep compares.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The reason phrase for each status the service sends; any other code gets "Status", so the status
// line stays well formed whatever the number.
const char* Reason(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 413:
      return "Content Too Large";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Status";
  }
}

// A CR or LF inside a value would end its header line early and let the rest be read as further
// headers or as a body, so ReplyHead drops such values instead of sending them.
bool HeaderSafe(std::string_view text) {
  return text.find_first_of("\r\n") == std::string_view::npos;
}

// The status line and headers of a reply whose body has `length` bytes.
std::string ReplyHead(int status, std::string_view contentType, std::uint64_t length,
                      const std::vector<std::pair<std::string, std::string>>& headers, bool close,
                      bool http10KeepAlive) {
  // The status line always says HTTP/1.1, whatever version the request used.
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  if (!contentType.empty() && HeaderSafe(contentType))
    head.append("Content-Type: ").append(contentType).append("\r\n");
  // Content-Length is always sent, even for HEAD, where Answer sends the head alone. Each reply is
  // framed by its length, so the connection can carry the next request.
  head += "Content-Length: " + std::to_string(length) + "\r\n";
  for (const auto& [name, value] : headers) {
    // A header with an empty name, or with a line break in its name or value, is skipped; the
    // others keep their order.
    if (name.empty() || !HeaderSafe(name) || !HeaderSafe(value)) continue;
    head.append(name).append(": ").append(value).append("\r\n");
  }
  // For an HTTP/1.0 client that asked to keep the connection, keep-alive has to be stated, because
  // 1.0 closes by default; an HTTP/1.1 client needs no header to keep it.
  if (close)
    head += "Connection: close\r\n";
  else if (http10KeepAlive)
    head += "Connection: keep-alive\r\n";
  head += "\r\n";
  return head;
}

// A refusal that the loop writes itself, and after which the connection closes.
std::string Refusal(int status, std::string_view text) {
  // Built with close set, so every refusal announces Connection: close, which matches the
  // closeAfter that Refuse passes to StartReply.
  return ReplyHead(status, "text/plain", text.size(), {}, true, false) + std::string(text);
}

// Turns a peer address into its numeric text. An IPv4 address mapped into IPv6 (::ffff:a.b.c.d) is
// printed as plain IPv4, so one client gets the same text whether the listener is IPv4 or
// dual-stack. Any other family gives an empty string.
std::string AddressText(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr))
      inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
    else
      inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
  }
  return text;
}

// The target's path and query: an absolute URL ("http://host/path") loses its scheme and host.
std::string_view OriginForm(std::string_view target) {
  if (target.starts_with("http://") || target.starts_with("https://")) {
    const auto slash = target.find('/', target.find("//") + 2);
    return slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
  }
  return target;
}

std::string DecodedPath(std::string_view target) {
  const std::string_view origin = OriginForm(target);
  // Cuts the query at the first '?' and decodes only the path; the body policy sees this path and
  // nothing of the query.
  return PercentDecode(origin.substr(0, origin.find('?')), false);
}

}  // namespace

std::string NormalizeAddress(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
    text = text.substr(1, text.size() - 2);
  // No valid address text is INET6_ADDRSTRLEN long or longer, so longer input is rejected before
  // it is copied.
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return {};
  const std::string copy(text);
  sockaddr_storage address{};
  auto& v4 = reinterpret_cast<sockaddr_in&>(address);
  auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
  // IPv4 is tried first. A text that neither inet_pton accepts gives an empty result.
  if (inet_pton(AF_INET, copy.c_str(), &v4.sin_addr) == 1) {
    address.ss_family = AF_INET;
  } else if (inet_pton(AF_INET6, copy.c_str(), &v6.sin6_addr) == 1) {
    address.ss_family = AF_INET6;
  } else {
    return {};
  }
  return AddressText(address);
}

// The peer comes from AddressText and the trusted entries from NormalizeAddress (the Loop
// constructor ensures this), so equal strings mean equal addresses. If the peer is not trusted it
// is the client itself, and the header is ignored, because any client can send one.
std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trusted) {
  auto isTrusted = [&](const std::string& address) {
    return std::find(trusted.begin(), trusted.end(), address) != trusted.end();
  };
  if (!isTrusted(peer)) return peer;
  // From the last entry (the one the trusted proxy added) back to the first that is not one of
  // the trusted proxies themselves.
  while (!forwardedFor.empty()) {
    const auto comma = forwardedFor.rfind(',');
    const std::string_view entry =
        comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
    forwardedFor =
        comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
    const std::string address = NormalizeAddress(entry);
    // An entry that is not an address ends the walk with the peer, rather than believing anything
    // further left, which the client itself could have written.
    if (address.empty()) return peer;
    if (!isTrusted(address)) return address;
  }
  // The header is absent or every entry is trusted: the peer is the best address known.
  return peer;
}

// Returns false only when a multipart body fails to parse; Answer then replies 400 and closes the
// connection.
bool ToServiceRequest(const HttpRequest& http, ServiceRequest& request) {
  // HEAD is handled as GET; Answer later sends the head without the body.
  request.method = http.method == "HEAD" ? "GET" : http.method;
  // The raw target, decoded here as bytes: game texts are Windows-1252, not UTF-8.
  const std::string_view target = OriginForm(http.target);
  const auto question = target.find('?');
  request.path = PercentDecode(target.substr(0, question), false);
  if (question != std::string_view::npos) request.query = ParseQuery(target.substr(question + 1));
  for (const auto& [name, value] : http.headers) {
    // Repeated headers are joined into one entry in arrival order: cookies with "; ", the way a
    // single Cookie header joins them, and all others with ", ".
    auto [it, added] = request.headers.emplace(name, value);
    if (!added) it->second += (name == "cookie" ? "; " : ", ") + value;
  }
  const auto type = request.headers.find("content-type");
  // Fields are parsed only from a non-empty body with a multipart content type; any other body
  // leaves the fields untouched.
  if (!http.body.empty() && type != request.headers.end() && IsMultipart(type->second)) {
    auto fields = ParseMultipart(type->second, http.body);
    if (!fields) return false;
    request.fields = std::move(*fields);
  }
  return true;
}

// Apart from jobs_, results_ and stop_, the loop's state is touched only by the thread that calls
// Listen and then Run. Workers take jobs and return results through the two queues, each under its
// own mutex, and wake the loop through the eventfd wake_. Of the rest they only read options_ and
// call handler_.
class HttpServer::Loop {
 public:
  Loop(HttpServerOptions options, Handler handler, BodyPolicy takesBody)
      : options_(std::move(options)),
        handler_(std::move(handler)),
        takesBody_(std::move(takesBody)) {
    // The trusted proxies are normalized once, so that later comparisons with AddressText strings
    // are exact. A bad entry makes construction throw instead of going unmatched.
    for (std::string& address : options_.trustedProxies) {
      const std::string normal = NormalizeAddress(address);
      if (normal.empty()) throw std::runtime_error("not an address: " + address);
      address = normal;
    }
    // With zero workers no job would ever be answered, and Busy() would always be true because
    // inFlight_ >= 0.
    options_.workers = std::max<std::size_t>(1, options_.workers);
  }

  ~Loop() {
    // Workers are joined before the connections are closed, so no worker is still using the
    // queues.
    StopWorkers();
    for (auto& connection : connections_) {
      if (connection) CloseNow(*connection);
    }
    for (int fd : {listener_, epoll_, wake_}) {
      if (fd >= 0) close(fd);
    }
  }

  // Binds the first address from getaddrinfo that accepts bind and listen, and returns the port
  // actually bound, which differs from options_.port when that is 0 and the system picks one.
  int Listen() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // An empty host becomes null, which with AI_PASSIVE means the wildcard address; AI_NUMERICSERV
    // avoids a service-name lookup for the numeric port.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(options_.port);
    if (getaddrinfo(options_.host.empty() ? nullptr : options_.host.c_str(), port.c_str(), &hints,
                    &found) != 0)
      throw std::runtime_error("unknown address " + options_.host);
    std::string error = "no address";
    // The loop ends at the first address that binds. error keeps the text of the last failure for
    // the exception.
    for (addrinfo* a = found; a && listener_ < 0; a = a->ai_next) {
      const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) continue;
      const int yes = 1;
      // SO_REUSEADDR lets a restarted server bind while connections from the previous one are
      // still in TIME_WAIT.
      setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, options_.backlog) == 0) {
        listener_ = fd;
      } else {
        error = std::strerror(errno);
        close(fd);
      }
    }
    freeaddrinfo(found);
    if (listener_ < 0) throw std::runtime_error(error);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
    const int picked = bound.ss_family == AF_INET6
                           ? ntohs(reinterpret_cast<sockaddr_in6&>(bound).sin6_port)
                           : ntohs(reinterpret_cast<sockaddr_in&>(bound).sin_port);

    // The eventfd lets Stop and the workers interrupt epoll_wait from other threads.
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll_ < 0 || wake_ < 0) throw std::runtime_error(std::strerror(errno));
    Watch(wake_, EPOLLIN, EPOLL_CTL_ADD);
    Watch(listener_, EPOLLIN, EPOLL_CTL_ADD);
    return picked;
  }

  void Run() {
    if (epoll_ < 0) throw std::runtime_error("Run() before Listen()");
    for (std::size_t i = 0; i < options_.workers; ++i) workers_.emplace_back([this] { Work(); });
    std::vector<epoll_event> events(512);
    std::int64_t lastSweep = NowMs(), drainUntil = 0;
    while (true) {
      // The 100 ms timeout bounds how late the stop check and the sweep run when no events arrive.
      const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 100);
      // now_ is read once per wakeup, so every timestamp set during this round is the same.
      now_ = NowMs();
      for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        if (fd == wake_) {
          std::uint64_t count;
          // Reading resets the eventfd counter to zero; the watch is level-triggered, so without
          // this read epoll would keep reporting it. The wakeup exists only to reach TakeResults
          // and the stop check below.
          [[maybe_unused]] const ssize_t r = read(wake_, &count, sizeof count);
        } else if (fd == listener_) {
          Accept();
        } else if (fd >= 0 && static_cast<std::size_t>(fd) < connections_.size() &&
                   connections_[fd]) {
          // An event queued for a connection that was closed earlier in this batch finds its slot
          // empty and is skipped by the check above.
          Event(*connections_[fd], events[i].events);
        }
      }
      // Results are taken every round, so a worker's wake write is acted on in the same iteration.
      TakeResults();
      if (stop_ && !stopping_) {
        // No new connections or requests: the replies in progress are still written.
        stopping_ = true;
        // Connections still working or writing get up to 3 seconds to finish; the loop ends sooner
        // once none are open.
        drainUntil = now_ + 3000;
        if (listener_ >= 0) {
          close(listener_);
          listener_ = -1;
        }
        // Idle, reading and lingering connections close at once; a request that is only partly
        // read is dropped without a reply.
        for (auto& connection : connections_) {
          if (connection && connection->phase != Phase::kWorking &&
              connection->phase != Phase::kWriting)
            CloseNow(*connection);
        }
      }
      if (stopping_ && (open_ == 0 || now_ >= drainUntil)) break;
      // The sweep runs at most once every 100 ms, the same as the epoll timeout.
      if (now_ - lastSweep >= 100) {
        lastSweep = now_;
        Sweep();
      }
    }
    // Joining waits for jobs still running; their results are then discarded, with their files
    // closed, in StopWorkers.
    StopWorkers();
    for (auto& connection : connections_) {
      if (connection) CloseNow(*connection);
    }
  }

  // May be called from any thread: stop_ is atomic, and the write to the eventfd wakes epoll_wait,
  // so the loop sees the flag within one round.
  void Stop() {
    stop_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t r = write(wake_, &one, sizeof one);
  }

 private:
  enum class Phase { kReading, kWorking, kWriting, kLingering };
  // The cap on bytes dropped while lingering: a client still sending after 1 MiB is cut off.
  static constexpr std::size_t kMaxDiscarded = std::size_t{1} << 20;

  // One per accepted socket, stored at connections_[fd]. id tells apart successive connections
  // that reuse the same descriptor.
  struct Connection {
    Connection(int fd, std::uint64_t id, std::string peer, bool trusted, HttpLimits limits,
               HttpRequestParser::BodyPolicy policy)
        : fd(fd),
          id(id),
          peer(std::move(peer)),
          trusted(trusted),
          parser(limits, std::move(policy)) {}
    int fd;
    std::uint64_t id;
    std::string peer;
    bool trusted;
    Phase phase = Phase::kReading;
    HttpRequestParser parser;
    std::string pending;         // bytes read past a complete request: the next pipelined ones
    bool fresh = true;           // no request answered yet
    std::int64_t since = 0;      // accepted, last reply written, or lingering started
    std::int64_t headStart = 0;  // the current request's first byte
    std::int64_t bodyStart = 0;  // the current request's head read
    std::int64_t progress = 0;   // the reply's last bytes written
    // A 100 Continue goes out at most once per request.
    bool continueSent = false;
    // The reply's head and in-memory body; outAt counts the bytes of it already sent.
    std::string out;
    std::size_t outAt = 0;
    // A file streamed after out, with its offset and length. The connection owns the descriptor
    // and closes it when the reply ends or the connection closes.
    int file = -1;
    off_t fileAt = 0, fileEnd = 0;
    bool closeAfter = false;
    bool linger = false;  // bytes of the client may be left unread: linger before closing
    std::size_t discarded = 0;
    // The epoll mask set last, so SetEvents can skip epoll_ctl calls that would change nothing.
    std::uint32_t events = 0;
  };

  // fd and id travel with the job into its Result, so TakeResults can find the connection and
  // check that it is still the same one.
  struct Job {
    int fd;
    std::uint64_t id;
    std::string peer;
    HttpRequest request;
  };
  struct Result {
    int fd;
    std::uint64_t id;
    std::string bytes;  // head and body
    int file = -1;
    off_t fileSize = 0;
    bool close = false;
    bool linger = false;  // the request's body was left unread
  };

  // No EPOLLET, so the watch is level-triggered: a socket with unread bytes keeps being reported,
  // and Read can stop after a few rounds without losing data.
  void Watch(int fd, std::uint32_t events, int op) {
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    epoll_ctl(epoll_, op, fd, &event);
  }

  void SetEvents(Connection& c, std::uint32_t events) {
    if (c.events == events) return;
    c.events = events;
    Watch(c.fd, events, EPOLL_CTL_MOD);
  }

  // Busy means every worker holds a request. Crowded means open connections are at 90% or more of
  // the cap, checked in integers: with a cap of 1000, 900 * 10 >= 1000 * 9.
  bool Busy() const { return inFlight_ >= options_.workers; }
  bool Crowded() const { return open_ * 10 >= options_.maxConnections * 9; }

  // The listener is non-blocking, so accept4 is repeated until the queue is empty (EAGAIN) or an
  // error ends the round.
  void Accept() {
    while (listener_ >= 0) {
      sockaddr_storage address{};
      socklen_t length = sizeof address;
      const int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&address), &length,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        // EINTR and ECONNABORTED (a client gone before it was accepted) are retried; any other
        // error ends this round.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          // Out of descriptors: the listener would wake the loop again at once. It rests until
          // the next sweep, while idle connections time out.
          Watch(listener_, 0, EPOLL_CTL_MOD);
          acceptPaused_ = true;
        }
        return;
      }
      std::string peer = AddressText(address);
      const bool trusted = std::find(options_.trustedProxies.begin(), options_.trustedProxies.end(),
                                     peer) != options_.trustedProxies.end();
      // operator[] inserts a zero count for a new peer. A refused new peer's entry is erased
      // below, so the map holds only peers that have open connections.
      std::size_t& fromPeer = perAddress_[peer];
      // Trusted proxies are exempt from the per-address cap, because many clients share their
      // address; the total cap applies to every peer.
      if (open_ >= options_.maxConnections || (!trusted && fromPeer >= options_.maxPerAddress)) {
        if (fromPeer == 0) perAddress_.erase(peer);
        // A best-effort 503: with MSG_DONTWAIT a full socket buffer loses the reply, and the
        // socket is closed either way.
        const std::string refusal = Refusal(503, "too many connections");
        [[maybe_unused]] const ssize_t r =
            send(fd, refusal.data(), refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        close(fd);
        continue;
      }
      ++fromPeer;
      ++open_;
      const int yes = 1;
      // Replies go out at once instead of waiting for the client's acknowledgement.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      // The vector grows 1024 slots past the new descriptor, so it is not resized again for each
      // slightly higher descriptor.
      if (static_cast<std::size_t>(fd) >= connections_.size()) connections_.resize(fd + 1024);
      // Adapts the service's body policy to the parser's: HEAD is presented as GET, and only the
      // decoded path is passed. Without a policy, every body is read.
      auto policy = [this](const HttpRequest& request) {
        if (!takesBody_) return true;
        const std::string_view method =
            request.method == "HEAD" ? std::string_view("GET") : std::string_view(request.method);
        return takesBody_(method, DecodedPath(request.target));
      };
      // ++nextId_ gives each connection a distinct id, starting at 1.
      connections_[fd] = std::make_unique<Connection>(fd, ++nextId_, std::move(peer), trusted,
                                                      options_.limits, policy);
      Connection& c = *connections_[fd];
      c.since = now_;
      c.events = EPOLLIN;
      Watch(fd, EPOLLIN, EPOLL_CTL_ADD);
    }
  }

  void Event(Connection& c, std::uint32_t events) {
    // EPOLLERR closes the connection whatever its phase. In the reading and lingering phases,
    // EPOLLHUP goes through recv, which first returns any bytes still buffered and then 0.
    if (events & EPOLLERR) return CloseNow(c);
    switch (c.phase) {
      case Phase::kReading:
        if (events & (EPOLLIN | EPOLLHUP)) Read(c);
        break;
      case Phase::kWorking:
        if (events & EPOLLHUP) CloseNow(c);  // the client is gone; its reply will be dropped
        break;
      case Phase::kWriting:
        if (events & (EPOLLOUT | EPOLLHUP)) Write(c);
        break;
      case Phase::kLingering:
        if (events & (EPOLLIN | EPOLLHUP)) Discard(c);
        break;
    }
  }

  void Read(Connection& c) {
    // A few reads at most, so that one fast sender does not hold the loop.
    for (int round = 0; round < 4 && c.phase == Phase::kReading; ++round) {
      // At most four reads of 64 KiB, so one event takes at most 256 KiB from a connection.
      const ssize_t n = recv(c.fd, buffer_, sizeof buffer_, 0);
      // Zero means the client closed its side; a request only partly read is dropped.
      if (n == 0) return CloseNow(c);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        return CloseNow(c);
      }
      // false means the connection left the reading phase (dispatched, refused or closed), so
      // nothing more is read into it now.
      if (!Parse(c, std::string_view(buffer_, static_cast<std::size_t>(n)))) return;
    }
  }

  // Gives the bytes to the parser; false when the connection left the reading phase (or is
  // closed).
  bool Parse(Connection& c, std::string_view data) {
    const bool started = c.parser.Started();
    std::size_t used = 0;
    const auto status = c.parser.Feed(data, used);
    // The header time runs from the request's first byte. For the first request on a connection it
    // runs from acceptance, so the wait before the first byte counts too.
    if (!started && c.parser.Started()) c.headStart = c.fresh ? c.since : now_;
    if (status == HttpRequestParser::Status::kError) {
      Refuse(c, c.parser.ErrorStatus(), c.parser.ErrorText());
      return false;
    }
    if (status == HttpRequestParser::Status::kNeedMore) {
      // bodyStart is set in the first round in which the parser is inside the body; the body time
      // limit runs from there.
      if (c.parser.InBody() && c.bodyStart == 0) {
        c.bodyStart = now_;
        if (c.parser.Request().expectContinue && !c.continueSent) {
          // Nothing else is being written on the connection at this point.
          c.continueSent = true;
          // Sent without waiting; a partial or failed send is not retried.
          static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
          [[maybe_unused]] const ssize_t r =
              send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
      }
      return true;
    }
    // Bytes after a complete request are kept as the next pipelined request. They are parsed only
    // after this reply is written, so replies keep their order.
    c.pending.assign(data.substr(used));
    Dispatch(c);
    return false;
  }

  void Dispatch(Connection& c) {
    c.phase = Phase::kWorking;
    // An empty mask stops read events while a worker holds the request; epoll still reports
    // EPOLLHUP and EPOLLERR, which Event handles in the working phase.
    SetEvents(c, 0);
    ++inFlight_;
    {
      std::lock_guard lock(jobsMutex_);
      // The request is moved out of the parser; the parser is reset only after the reply has been
      // written.
      jobs_.push_back(Job{c.fd, c.id, c.peer, std::move(c.parser.Request())});
    }
    jobsReady_.notify_one();
  }

  // A request refused before it reached a worker: the reply, then the connection closes.
  void Refuse(Connection& c, int status, std::string_view text) {
    // The refused request may still have bytes arriving, so the connection lingers before it
    // closes.
    c.linger = true;
    StartReply(c, Refusal(status, text), -1, 0, true);
  }

  void StartReply(Connection& c, std::string bytes, int file, off_t fileSize, bool close) {
    c.phase = Phase::kWriting;
    c.out = std::move(bytes);
    c.outAt = 0;
    c.file = file;
    c.fileAt = 0;
    c.fileEnd = fileSize;
    // Once stopping, every reply closes its connection, so no further request is read.
    c.closeAfter = close || stopping_;
    c.progress = now_;
    Write(c);
  }

  void Write(Connection& c) {
    // The in-memory part goes first. A short send loops, and EAGAIN waits for EPOLLOUT and resumes
    // later from outAt.
    while (c.outAt < c.out.size()) {
      const ssize_t n = send(c.fd, c.out.data() + c.outAt, c.out.size() - c.outAt, MSG_NOSIGNAL);
      if (n > 0) {
        c.outAt += static_cast<std::size_t>(n);
        c.progress = now_;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return SetEvents(c, EPOLLOUT);
      return CloseNow(c);
    }
    // A file's bytes go from the page cache to the socket, never whole into memory.
    while (c.file >= 0 && c.fileAt < c.fileEnd) {
      const std::size_t chunk =
          static_cast<std::size_t>(std::min<off_t>(c.fileEnd - c.fileAt, off_t{1} << 20));
      // sendfile advances fileAt itself, so the loop needs no bookkeeping of its own.
      const ssize_t n = sendfile(c.fd, c.file, &c.fileAt, chunk);
      if (n > 0) {
        c.progress = now_;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return SetEvents(c, EPOLLOUT);
      return CloseNow(c);  // an error, or the file shrank under its announced length
    }
    // The reply is out.
    if (c.file >= 0) close(c.file);
    c.file = -1;
    c.out = std::string();
    c.outAt = 0;
    // Closes at once when nothing from the client can be left unread. Otherwise it lingers,
    // because closing a socket with unread bytes makes TCP send a reset that can destroy the reply
    // before the client reads it. While stopping, it closes at once.
    if (c.closeAfter) {
      if ((!c.linger && c.pending.empty()) || stopping_) return CloseNow(c);
      return StartLinger(c);
    }
    // Back to reading: the timers are cleared, and since the connection is no longer fresh, its
    // idle time counts against the keep-alive limit.
    c.phase = Phase::kReading;
    c.parser.Reset();
    c.fresh = false;
    c.since = now_;
    c.headStart = c.bodyStart = 0;
    c.continueSent = false;
    SetEvents(c, EPOLLIN);
    if (!c.pending.empty()) {
      // Pipelined bytes are already in memory, and epoll will not report them, so they are parsed
      // here. They are moved into a local first because Parse may assign c.pending from them.
      const std::string pending = std::move(c.pending);
      c.pending.clear();
      Parse(c, pending);
    }
  }

  void StartLinger(Connection& c) {
    // SHUT_WR sends FIN after the reply, telling the client no more is coming, while reading goes
    // on.
    shutdown(c.fd, SHUT_WR);
    c.phase = Phase::kLingering;
    c.since = now_;
    c.pending = std::string();
    c.parser.Reset();
    SetEvents(c, EPOLLIN);
  }

  // Reads and drops what still arrives, up to a cap: a client streaming a refused body gets
  // its reply first and a reset after that.
  void Discard(Connection& c) {
    // The same four-round limit as Read, so a lingering sender cannot hold the loop.
    for (int round = 0; round < 4; ++round) {
      const ssize_t n = recv(c.fd, buffer_, sizeof buffer_, 0);
      if (n == 0) return CloseNow(c);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        return CloseNow(c);
      }
      c.discarded += static_cast<std::size_t>(n);
      if (c.discarded > kMaxDiscarded) return CloseNow(c);
    }
  }

  // Closes the streamed file and the socket and lowers the per-address and open counts. The reset
  // destroys c, so callers must not touch it afterwards.
  void CloseNow(Connection& c) {
    const int fd = c.fd;
    if (c.file >= 0) close(c.file);
    close(fd);
    const auto it = perAddress_.find(c.peer);
    if (it != perAddress_.end() && --it->second == 0) perAddress_.erase(it);
    --open_;
    connections_[fd].reset();
  }

  // Closes the connections past their phase's time limit.
  void Sweep() {
    // A listener paused for lack of descriptors is re-armed at the next sweep, at most about 100
    // ms later.
    if (acceptPaused_ && listener_ >= 0) {
      acceptPaused_ = false;
      Watch(listener_, EPOLLIN, EPOLL_CTL_MOD);
    }
    // Computed once for the whole sweep.
    const bool pressed = Busy() || Crowded();
    for (auto& slot : connections_) {
      if (!slot) continue;
      Connection& c = *slot;
      std::int64_t deadline;
      bool timedOutRequest = false;
      switch (c.phase) {
        case Phase::kReading:
          if (c.parser.InBody()) {
            deadline = c.bodyStart + options_.bodyTimeoutMs;
            timedOutRequest = true;
          } else if (c.parser.Started()) {
            deadline = c.headStart + options_.headerTimeoutMs;
            timedOutRequest = true;
          } else {
            // Idle: a new connection has the header time; between requests, the keep-alive
            // time; and only a second while the service is pressed, so that idle connections
            // give their place back (a trusted proxy's pool is left alone).
            int idle = c.fresh ? options_.headerTimeoutMs : options_.keepAliveMs;
            // Example: with keepAliveMs of 5000 and busyKeepAliveMs of 1000, a connection idle for
            // 1.2 s survives normally but is closed while the service is pressed.
            if (pressed && !c.trusted) idle = std::min(idle, options_.busyKeepAliveMs);
            deadline = c.since + idle;
          }
          break;
        case Phase::kWorking:
          // A connection with a worker has no deadline here; the handler's time is not bounded by
          // the sweep.
          continue;
        case Phase::kWriting:
          // The write limit runs from the last bytes sent, so a slow client that is still
          // receiving is not cut off.
          deadline = c.progress + options_.writeTimeoutMs;
          break;
        case Phase::kLingering:
          deadline = c.since + options_.lingerMs;
          break;
      }
      if (now_ < deadline) continue;
      // Only a client in the middle of a request gets a best-effort 408; idle, writing and
      // lingering connections close silently.
      if (timedOutRequest) {
        const std::string refusal = Refusal(408, "request timeout");
        [[maybe_unused]] const ssize_t r =
            send(c.fd, refusal.data(), refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      }
      CloseNow(c);
    }
  }

  void TakeResults() {
    std::vector<Result> results;
    {
      std::lock_guard lock(resultsMutex_);
      // The shared list is swapped out under the lock, so workers can keep adding results while
      // these are processed.
      results.swap(results_);
    }
    for (Result& r : results) {
      --inFlight_;
      Connection* c =
          static_cast<std::size_t>(r.fd) < connections_.size() ? connections_[r.fd].get() : nullptr;
      // A result for a connection closed in the meantime, or for a descriptor now held by a newer
      // connection (a different id), is dropped, and its file is closed.
      if (!c || c->id != r.id || c->phase != Phase::kWorking) {
        if (r.file >= 0) close(r.file);
        continue;
      }
      c->linger = r.linger;
      StartReply(*c, std::move(r.bytes), r.file, r.fileSize, r.close);
    }
  }

  // A worker: takes requests, answers them, and hands the replies' bytes to the loop.
  void Work() {
    while (true) {
      Job job;
      {
        std::unique_lock lock(jobsMutex_);
        // The wait wakes on a job or on stop. A worker returns only when the queue is empty, so
        // jobs already queued are still answered after a stop.
        jobsReady_.wait(lock, [&] { return workersStop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      Result result = Answer(job);
      {
        std::lock_guard lock(resultsMutex_);
        results_.push_back(std::move(result));
      }
      const std::uint64_t one = 1;
      // Wakes the loop so the result is taken at once, instead of after the 100 ms timeout.
      [[maybe_unused]] const ssize_t r = write(wake_, &one, sizeof one);
    }
  }

  // Runs on a worker thread and uses only the job, options_ and handler_.
  Result Answer(Job& job) {
    const HttpRequest& http = job.request;
    // close starts from the client's own wish (no keep-alive), and linger from whether the parser
    // skipped the body.
    Result result{job.fd, job.id, {}, -1, 0, !http.keepAlive, http.bodySkipped};
    ServiceRequest request;
    ServiceReply reply;
    if (!ToServiceRequest(http, request)) {
      reply.status = 400;
      reply.body = "bad multipart body";
      reply.contentType = "text/plain";
      result.close = true;
    } else {
      // X-Forwarded-For counts only through ClientAddress, which ignores it unless the peer is a
      // trusted proxy.
      request.clientAddress = ClientAddress(job.peer,
                                            request.headers.count("x-forwarded-for")
                                                ? request.headers["x-forwarded-for"]
                                                : std::string(),
                                            options_.trustedProxies);
      // Only std::exception becomes a 500, and the reply is reset so that nothing a failed handler
      // set reaches the client.
      try {
        reply = handler_(request);
      } catch (const std::exception&) {
        reply = ServiceReply();
        reply.status = 500;
        reply.body = "internal error";
        reply.contentType = "text/plain";
      }
    }
    // A skipped body leaves unread bytes on the connection, so it cannot carry another request.
    if (http.bodySkipped) result.close = true;
    const bool head = http.method == "HEAD";
    std::uint64_t length = reply.body.size();
    // A file reply takes its Content-Length from fstat. For HEAD the file is closed at once and
    // only the head goes out. A path that cannot be opened, or that is not a regular file, becomes
    // a plain 404.
    if (!reply.filePath.empty()) {
      const int file = open(reply.filePath.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat info {};
      if (file >= 0 && fstat(file, &info) == 0 && S_ISREG(info.st_mode)) {
        length = static_cast<std::uint64_t>(info.st_size);
        if (head) {
          close(file);
        } else {
          result.file = file;
          result.fileSize = info.st_size;
        }
        reply.body.clear();
      } else {
        if (file >= 0) close(file);
        reply = ServiceReply();
        reply.status = 404;
        reply.body = "not found";
        length = reply.body.size();
      }
    }
    result.bytes = ReplyHead(reply.status, reply.contentType, length, reply.headers, result.close,
                             http.minorVersion == 0 && http.keepAlive);
    if (!head) result.bytes += reply.body;
    return result;
  }

  void StopWorkers() {
    {
      std::lock_guard lock(jobsMutex_);
      // The flag is set under the lock, so no worker can miss the notify between checking the
      // predicate and waiting.
      workersStop_ = true;
    }
    jobsReady_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    // All workers are joined, so results_ needs no lock here. Results not yet taken are never
    // delivered, and their files are closed.
    for (Result& r : results_) {
      if (r.file >= 0) close(r.file);
    }
    results_.clear();
  }

  HttpServerOptions options_;
  Handler handler_;
  BodyPolicy takesBody_;

  int listener_ = -1, epoll_ = -1, wake_ = -1;
  bool acceptPaused_ = false;
  // Atomic because Stop sets it from another thread.
  std::atomic<bool> stop_ = false;
  bool stopping_ = false;
  std::int64_t now_ = NowMs();
  // Indexed by descriptor number; a null slot is a descriptor with no connection.
  std::vector<std::unique_ptr<Connection>> connections_;  // by descriptor
  std::size_t open_ = 0;
  std::unordered_map<std::string, std::size_t> perAddress_;
  std::uint64_t nextId_ = 0;
  // Incremented by Dispatch and decremented by TakeResults for each result; Busy compares it with
  // the worker count.
  std::size_t inFlight_ = 0;  // requests with the workers
  // One buffer for every connection's reads, all made on the loop thread.
  char buffer_[64 * 1024];

  std::vector<std::thread> workers_;
  std::mutex jobsMutex_;
  std::condition_variable jobsReady_;
  std::deque<Job> jobs_;
  bool workersStop_ = false;
  std::mutex resultsMutex_;
  std::vector<Result> results_;
};

// Listen must come before Run, which throws otherwise; Stop may be called from another thread
// while Run is blocked.
HttpServer::HttpServer(HttpServerOptions options, Handler handler, BodyPolicy takesBody)
    : loop_(std::make_unique<Loop>(std::move(options), std::move(handler), std::move(takesBody))) {}

HttpServer::~HttpServer() = default;

int HttpServer::Listen() { return loop_->Listen(); }
void HttpServer::Run() { loop_->Run(); }
void HttpServer::Stop() { loop_->Stop(); }

}  // namespace varneth::service
