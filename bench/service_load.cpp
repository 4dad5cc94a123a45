// service_load: a load generator for varneth-service. Keep-alive connections on several threads
// count notes and save notes, and it reports requests per second; with --kill-check it kills the
// service with SIGKILL in the middle of the saves, restarts it, and checks that every
// acknowledged save is still there. With --players it simulates players in groups on as many
// keep-alive connections (http or https, through nginx or not), and with --idle it holds idle or
// slow connections beside one measured client (service_players.cpp). It only ever connects to
// the loopback address, and every loop is bounded in count and in time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "service_players.h"

namespace {

using Clock = std::chrono::steady_clock;

// Printed by --help; the parser below enforces the same bounds.
constexpr char kUsage[] =
    "Usage: service_load [--url http://127.0.0.1:PORT/] [--db PATH|postgresql://...]\n"
    "                    [--threads N] [--seconds S] [--requests N] [--check-targets]\n"
    "       service_load --kill-check [--db ...] [--threads N] [--saves N]\n"
    "  Measures varneth-service on loopback: requests a second for the note count\n"
    "  (ONqtdnotas.php) and for note saves (ONsavenota.php), over keep-alive connections.\n"
    "  Without --url it starts its own service on a free port, with --rate 0 and a temporary\n"
    "  SQLite file (or the --db given).\n"
    "  --url URL        a running service; only loopback addresses are accepted\n"
    "  --service PATH   the varneth-service program to start (default: the one of this build)\n"
    "  --threads N      connections, one a thread (default 8, at most 64)\n"
    "  --seconds S      length of each measure (default 5, at most 600)\n"
    "  --requests N     most requests of each measure (default 5000000)\n"
    "  --check-targets  exit with 1 below 20000 counts/s or 5000 saves/s\n"
    "  --kill-check     kill the service with SIGKILL during the saves, restart it, and check\n"
    "                   that every acknowledged save is stored (exit 1 when one is missing)\n"
    "  --saves N        acknowledged saves before the kill (default 2000, at most 100000)\n"
    "\n"
    "       service_load --players N --service URL [--ca FILE] [--polling M] [--seconds S]\n"
    "                    [--group-size K] [--ramp R] [--pids PID,...] [--kill PID --kill-after S]\n"
    "                    [--no-verify]\n"
    "  N simulated players, each on its own keep-alive connection to URL (http:// or https://\n"
    "  on this machine): each joins a group of K (default 10), then M of them (default all)\n"
    "  poll the chat every second (MPgetjgs and MPgetmsg) and send a position, a chat line\n"
    "  and a note now and then; the others send a position now and then. Joins start at R a\n"
    "  second (default 1000); the measure of S seconds (default 10) starts when all joined.\n"
    "  It prints requests a second, p50, p99 and maximum latency, errors, the memory of the\n"
    "  processes of --pids and their children (default: every varneth-service and nginx),\n"
    "  then reads every acknowledged chat line and note back. --kill kills PID with SIGKILL\n"
    "  S seconds into the measure; requests may fail for 3 s after it, and no later.\n"
    "  Exit status 1 on an error or a missing write.\n"
    "\n"
    "       service_load --idle N --service URL [--ca FILE] [--seconds S]\n"
    "  Holds N connections that never finish a request (half silent, half sending a header\n"
    "  byte every 2 s, each opened again when the server closes it) while one client asks\n"
    "  five times a second; prints that client's latencies.\n";

// Rates compared by Report; only with --check-targets does missing them change the exit status.
constexpr double kCountTarget = 20000;
constexpr double kSaveTarget = 5000;
// Bodies larger than this make Attempt fail rather than buffer without bound.
constexpr std::size_t kMaxReply = std::size_t{16} << 20;
// The send and receive time-out set on each socket, so a silent service fails an exchange instead
// of blocking a thread.
constexpr int kIoTimeoutSeconds = 10;

struct Options {
  std::string url;
  std::string service = VARNETH_SERVICE_BINARY;
  std::string db;
  int threads = 8;
  double seconds = 5;
  std::int64_t requests = 5'000'000;
  bool checkTargets = false;
  bool killCheck = false;
  std::int64_t saves = 2000;
  PlayersOptions players;
};

// Exit status 2 is kept for usage and setup errors; measured failures return 1.
[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "service_load: %s\n", why.c_str());
  std::exit(2);
}

// The whole text must parse and lie within [low, high] inclusive; the negated comparisons also
// reject a NaN, which from_chars accepts for doubles.
template <typename Number>
Number ParseNumber(const std::string& option, const std::string& text, Number low, Number high) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(value >= low) ||
      !(value <= high))
    Fail("bad value for " + option + ": " + text);
  return value;
}

// "12,34" gives piece "12", then at = 3 and piece "34", then at = 6 ends the loop. An empty text
// or an empty piece such as a trailing comma fails, because the loop runs at least once.
std::vector<int> ParsePids(const std::string& text) {
  std::vector<int> pids;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    pids.push_back(ParseNumber("--pids", text.substr(at, comma - at), 1, 1 << 30));
    at = comma + 1;
  }
  return pids;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  bool secondsGiven = false;
  // Flags without a value are handled first; every other option consumes the next argument.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (arg == "--check-targets") {
      o.checkTargets = true;
      continue;
    }
    if (arg == "--kill-check") {
      o.killCheck = true;
      continue;
    }
    if (arg == "--no-verify") {
      o.players.verify = false;
      continue;
    }
    // Also catches an unknown flag given as the last argument.
    if (i + 1 >= argc) Fail("unknown option or missing value: " + arg);
    const std::string value = argv[++i];
    if (arg == "--url") {
      o.url = value;
    } else if (arg == "--service") {
      // An address to load, or (as before) the program to start.
      if (value.starts_with("http://") || value.starts_with("https://"))
        o.players.url = value;
      else
        o.service = value;
    } else if (arg == "--ca") {
      o.players.ca = value;
    } else if (arg == "--players") {
      o.players.players = ParseNumber(arg, value, 1, 100'000);
    } else if (arg == "--polling") {
      o.players.polling = ParseNumber(arg, value, 0, 100'000);
    } else if (arg == "--group-size") {
      o.players.groupSize = ParseNumber(arg, value, 1, 1000);
    } else if (arg == "--ramp") {
      o.players.rampPerSecond = ParseNumber(arg, value, 1.0, 100'000.0);
    } else if (arg == "--pids") {
      o.players.pids = ParsePids(value);
    } else if (arg == "--kill") {
      // The lower bound 2 refuses pid 1.
      o.players.killPid = ParseNumber(arg, value, 2, 1 << 30);
    } else if (arg == "--kill-after") {
      o.players.killAfter = ParseNumber(arg, value, 0.0, 600.0);
    } else if (arg == "--idle") {
      o.players.idle = ParseNumber(arg, value, 1, 100'000);
    } else if (arg == "--db") {
      o.db = value;
    } else if (arg == "--threads") {
      o.threads = ParseNumber(arg, value, 1, 64);
    } else if (arg == "--seconds") {
      o.seconds = ParseNumber(arg, value, 0.1, 600.0);
      secondsGiven = true;
    } else if (arg == "--requests") {
      o.requests = ParseNumber<std::int64_t>(arg, value, 1, 100'000'000);
    } else if (arg == "--saves") {
      o.saves = ParseNumber<std::int64_t>(arg, value, 1, 100'000);
    } else {
      Fail("unknown option: " + arg);
    }
  }
  // Checks that need the whole command line run after the loop.
  if (o.killCheck && !o.url.empty()) Fail("--kill-check starts its own service: drop --url");
  if ((o.players.players > 0 || o.players.idle > 0) && o.players.url.empty())
    Fail("--players and --idle need --service http[s]://HOST:PORT/");
  if (o.players.players > 0 && o.players.idle > 0) Fail("--players or --idle, not both");
  // The players and idle modes default to 10 seconds; `secondsGiven` tells an explicit "--seconds
  // 5" from the default.
  o.players.seconds = o.seconds == 5 && !secondsGiven ? 10 : o.seconds;
  return o;
}

// The loopback address and port of "http://HOST:PORT/": anything but a loopback host is refused,
// so that the generator can never load someone else's server.
sockaddr_in LoopbackAddress(const std::string& url) {
  // Unlike ParseTarget, the raw-socket modes accept only http and fail the program instead of
  // returning a reason.
  constexpr std::string_view kScheme = "http://";
  if (!url.starts_with(kScheme)) Fail("only http:// addresses: " + url);
  std::string_view rest = std::string_view(url).substr(kScheme.size());
  rest = rest.substr(0, rest.find('/'));
  const auto colon = rest.rfind(':');
  std::string host(rest.substr(0, colon));
  const int port =
      colon == std::string_view::npos
          ? 80
          : ParseNumber("the port of --url", std::string(rest.substr(colon + 1)), 1, 65535);
  // inet_pton understands only numeric addresses, so "localhost" is mapped first and every other
  // name is refused.
  if (host == "localhost") host = "127.0.0.1";
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
      (ntohl(address.sin_addr.s_addr) >> 24) != 127)
    Fail("not a loopback address (127.x.x.x or localhost): " + url);
  return address;
}

// The status code and the body of one complete reply.
struct Reply {
  int status = 0;
  std::string body;
};

// One keep-alive HTTP/1.1 connection: a request out, its whole reply in, then the next.
class Connection {
 public:
  explicit Connection(const sockaddr_in& address) : address_(address) {}
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Nothing when the connection failed or the reply was not HTTP. A request on a reused
  // connection that the service closed meanwhile (its idle time-out) is sent again once on a new
  // one when `resend` allows it; nothing of the reply had arrived, so nothing was answered.
  std::optional<Reply> Exchange(std::string_view request, bool resend) {
    // Read before Open, so a request on a freshly opened connection is never retried.
    const bool reused = fd_ >= 0;
    if (!reused && !Open()) return std::nullopt;
    bool gotBytes = false;
    if (auto reply = Attempt(request, gotBytes)) return reply;
    Close();
    // A retry needs a reused connection, no reply bytes received and `resend` set. Saves pass
    // false, since a resent save that the service had already stored would count twice and break
    // the count checks.
    if (!reused || gotBytes || !resend || !Open()) return std::nullopt;
    auto reply = Attempt(request, gotBytes);
    // A failed retry closes the socket, so the next exchange opens a new connection.
    if (!reply) Close();
    return reply;
  }

 private:
  bool Open() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    const int one = 1;
    // TCP_NODELAY sends each small request at once instead of waiting to coalesce it with later
    // data.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const timeval timeout{kIoTimeoutSeconds, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) != 0) {
      Close();
      return false;
    }
    // Bytes left from a previous connection belong to no current reply.
    buffer_.clear();
    return true;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  std::optional<Reply> Attempt(std::string_view request, bool& gotBytes) {
    // Loops over partial sends; MSG_NOSIGNAL turns a closed peer into an error return instead of
    // SIGPIPE.
    for (std::size_t sent = 0; sent < request.size();) {
      const ssize_t n = send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return std::nullopt;
      sent += static_cast<std::size_t>(n);
    }
    std::size_t headerEnd;
    while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
      // Headers are capped at 64 KiB, so a reply with no blank line cannot grow the buffer without
      // end.
      if (buffer_.size() > 64 * 1024 || !Receive(gotBytes)) return std::nullopt;
    }
    Reply reply;
    const std::string_view head = std::string_view(buffer_).substr(0, headerEnd);
    // At least 12 characters guarantee the three status digits at offsets 9 to 11, as in "HTTP/1.1
    // 200".
    if (!head.starts_with("HTTP/1.1 ") || head.size() < 12) return std::nullopt;
    // A malformed status goes through ParseNumber and ends the whole program with status 2, rather
    // than failing this exchange.
    reply.status = ParseNumber("the reply's status", std::string(head.substr(9, 3)), 100, 599);
    // Only Content-Length bodies are read; a reply without that header fails the exchange.
    const auto length = HeaderNumber(head, "content-length");
    if (!length || *length > kMaxReply) return std::nullopt;
    const std::size_t bodyStart = headerEnd + 4;
    while (buffer_.size() < bodyStart + *length) {
      if (!Receive(gotBytes)) return std::nullopt;
    }
    reply.body = buffer_.substr(bodyStart, *length);
    const bool closes = HasHeader(head, "connection", "close");
    // Only this reply is removed; any bytes already received beyond it stay for the next exchange.
    buffer_.erase(0, bodyStart + *length);
    if (closes) Close();
    return reply;
  }

  // recv returns 0 when the peer closes and −1 on the time-out or an error, and both end the
  // attempt. `gotBytes` records that the service had begun answering.
  bool Receive(bool& gotBytes) {
    char chunk[16384];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    gotBytes = true;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  static std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }
  // The value of a header line "name: value", lower-cased; empty when absent.
  static std::string HeaderValue(std::string_view head, std::string_view name) {
    // Starts at the first CRLF, so the status line is skipped; for the last line `next` is npos
    // and substr takes the rest. `name` must already be lower-case to match.
    for (std::size_t at = head.find("\r\n"); at != std::string_view::npos;) {
      const std::size_t next = head.find("\r\n", at + 2);
      const std::string_view line = head.substr(at + 2, next - at - 2);
      const auto colon = line.find(':');
      if (colon != std::string_view::npos && Lower(line.substr(0, colon)) == name) {
        std::string value = Lower(line.substr(colon + 1));
        // Only leading spaces are removed; trailing spaces stay part of the value.
        value.erase(0, value.find_first_not_of(' '));
        return value;
      }
      at = next;
    }
    return {};
  }
  static std::optional<std::size_t> HeaderNumber(std::string_view head, std::string_view name) {
    const std::string value = HeaderValue(head, name);
    std::size_t number = 0;
    // Trailing characters after the digits are ignored, so "12 " reads as 12; an empty or
    // non-numeric value gives nothing.
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || ec != std::errc()) return std::nullopt;
    return number;
  }
  static bool HasHeader(std::string_view head, std::string_view name, std::string_view value) {
    return HeaderValue(head, name) == value;
  }

  sockaddr_in address_;
  int fd_ = -1;
  std::string buffer_;
};

// Game and category are inserted unescaped; the callers pass plain names that need no escaping.
std::string CountRequest(const std::string& game, const std::string& category) {
  return "GET /varneth/trovk/ONqtdnotas.php?Pfx=" + game + "&Cat=" + category +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}
std::string LoadRequest(const std::string& game, const std::string& category, std::int64_t n) {
  return "GET /varneth/trovk/ONloadnota.php?Pfx=" + game + "&Cat=" + category +
         "&Num=" + std::to_string(n) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}
// A note save as the player sends it: multipart/form-data with the field "Nota".
std::string SaveRequest(const std::string& game, const std::string& category,
                        const std::string& text) {
  // The note text must not contain this boundary, or the multipart body would end early.
  constexpr std::string_view kBoundary = "----varnethload7f3a";
  std::string body;
  body += "--" + std::string(kBoundary) +
          "\r\nContent-Disposition: form-data; name=\"Nota\"\r\n\r\n" + text + "\r\n--" +
          std::string(kBoundary) + "--\r\n";
  return "POST /varneth/trovk/ONsavenota.php?Pfx=" + game +
         "&Codx=4242&Autor=carga&Cat=" + category +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" +
         std::string(kBoundary) + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}
// "t3 n17" for thread 3, note 17: the form KillCheck reads back with sscanf.
std::string NoteText(int thread, std::int64_t i) {
  return "t" + std::to_string(thread) + " n" + std::to_string(i);
}

// A varneth-service of our own on a free loopback port, with no rate limit.
class ServiceProcess {
 public:
  // The child's stdout goes to the pipe; port 0 lets the service choose a free port, which it
  // reports in its first line.
  ServiceProcess(const std::string& program, const std::string& db) {
    int out[2];
    if (pipe(out) != 0) Fail("pipe failed");
    pid_ = fork();
    if (pid_ < 0) Fail("fork failed");
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(program.c_str(), program.c_str(), "--host", "127.0.0.1", "--port", "0", "--db",
            db.c_str(), "--rate", "0", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // "varneth-service: listening on http://127.0.0.1:PORT/ (store: ...)", in the locale's words:
    // the address is the line's only "http://".
    std::string line;
    pollfd fd{out[0], POLLIN, 0};
    // Reads until the first newline, 4,096 bytes, or 30 s without output. If execl fails the child
    // exits with 127, the pipe closes, and the missing address fails the program.
    while (line.find('\n') == std::string::npos && line.size() < 4096 && poll(&fd, 1, 30000) > 0) {
      char chunk[256];
      const ssize_t n = read(out[0], chunk, sizeof chunk);
      if (n <= 0) break;
      line.append(chunk, static_cast<std::size_t>(n));
    }
    close(out[0]);
    const auto at = line.find("http://");
    if (at == std::string::npos) {
      Kill();
      Fail("the service did not start: " + program + ": " + line);
    }
    url_ = line.substr(at, line.find(' ', at) - at);
  }
  ~ServiceProcess() { Kill(); }
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  const std::string& Url() const { return url_; }
  // Sends the signal and waits for the process; returns its wait status.
  int Stop(int signal) {
    if (pid_ <= 0) return 0;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  void Kill() { Stop(SIGKILL); }

 private:
  pid_t pid_ = -1;
  std::string url_;
};

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the XXXXXX in place, which needs the writable buffer of a std::string.
    std::string pattern = (std::filesystem::temp_directory_path() / "service-load-XXXXXX");
    if (!mkdtemp(pattern.data())) Fail("mkdtemp failed");
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    // Removal errors are ignored, so a failed clean-up never changes the exit status.
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  // The 1-, 5- and 15-minute load averages, or "unknown" when /proc/loadavg cannot be read.
  return one.empty() ? "unknown" : one + " " + five + " " + fifteen;
}

struct Measure {
  std::int64_t ok = 0, failed = 0;
  double seconds = 0;
  std::vector<std::uint32_t> micros;  // the latency of every acknowledged request
};

// Runs `threads` connections, each sending requests made by `request(thread, i)` until the time
// or the shared request budget runs out, or `stop` is set; a reply counts when `acknowledged`
// accepts it. A thread stops at its first failure, and `acks[thread]` counts its replies.
template <typename MakeRequest, typename Accept>
Measure Run(const sockaddr_in& address, int threads, double seconds, std::int64_t budget,
            MakeRequest request, Accept acknowledged, bool resend,
            std::vector<std::atomic<std::int64_t>>* acks = nullptr,
            const std::atomic<bool>* stop = nullptr) {
  // Every thread claims a slot before each request, so all threads together send at most `budget`
  // requests. A claim counts even when the deadline then stops the thread.
  std::atomic<std::int64_t> issued = 0;
  std::vector<Measure> perThread(static_cast<std::size_t>(threads));
  const auto start = Clock::now();
  const auto deadline =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      // Each thread has its own keep-alive connection, never shared.
      Connection connection(address);
      Measure& m = perThread[static_cast<std::size_t>(t)];
      m.micros.reserve(1 << 16);
      for (std::int64_t i = 0; issued.fetch_add(1) < budget; ++i) {
        if (stop && *stop) break;
        const auto sent = Clock::now();
        if (sent >= deadline) break;
        const auto reply = connection.Exchange(request(t, i), resend);
        if (!reply || !acknowledged(*reply)) {
          ++m.failed;
          // The first failure ends only this thread; the others keep running.
          break;
        }
        ++m.ok;
        // Because a thread stops at its first failure, acks[t] = k means notes 0 to k − 1 of
        // thread t were all acknowledged.
        if (acks) (*acks)[static_cast<std::size_t>(t)] = i + 1;
        const auto took =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent);
        // ~0u is the largest 32-bit value, so an extreme latency is clamped instead of wrapping.
        m.micros.push_back(static_cast<std::uint32_t>(std::min<std::int64_t>(took.count(), ~0u)));
      }
    });
  }
  for (auto& w : workers) w.join();
  Measure total;
  // Wall time until the last thread finished, the divisor of the rate.
  total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (Measure& m : perThread) {
    total.ok += m.ok;
    total.failed += m.failed;
    total.micros.insert(total.micros.end(), m.micros.begin(), m.micros.end());
  }
  return total;
}

// Index floor(fraction × (n − 1)), partially reordering the vector; 1.0 gives the maximum.
double Percentile(std::vector<std::uint32_t>& micros, double fraction) {
  if (micros.empty()) return 0;
  const auto at = micros.begin() + static_cast<std::ptrdiff_t>(fraction * (micros.size() - 1));
  std::nth_element(micros.begin(), at, micros.end());
  return *at / 1000.0;
}

// Prints one measure; true when it met its target.
bool Report(const char* what, Measure& m, double target) {
  // A target is met only with the rate reached and no failed request at all.
  const double rate = m.seconds > 0 ? m.ok / m.seconds : 0;
  const double p50 = Percentile(m.micros, 0.5), p99 = Percentile(m.micros, 0.99),
               slowest = Percentile(m.micros, 1.0);
  const bool met = rate >= target && m.failed == 0;
  std::printf(
      "%-34s %9lld requests in %5.2f s = %7.0f requests/s (p50 %.2f ms, p99 %.2f ms, max %.0f "
      "ms), %lld failed; target %.0f/s: %s\n",
      what, static_cast<long long>(m.ok), m.seconds, rate, p50, p99, slowest,
      static_cast<long long>(m.failed), target, met ? "met" : "NOT met");
  return met;
}

// A game name no earlier run used, so that runs on one database never see each other's notes.
std::string RunGame() {
  // Process id and current second together keep this name apart from earlier runs on the same
  // store.
  return "carga-" + std::to_string(getpid()) + "-" + std::to_string(std::time(nullptr));
}

// The reply body must be exactly a decimal number, with nothing before or after it.
std::optional<std::int64_t> CountOf(Connection& c, const std::string& game,
                                    const std::string& category) {
  const auto reply = c.Exchange(CountRequest(game, category), true);
  if (!reply || reply->status != 200) return std::nullopt;
  std::int64_t n = 0;
  const auto [end, ec] =
      std::from_chars(reply->body.data(), reply->body.data() + reply->body.size(), n);
  if (ec != std::errc() || end != reply->body.data() + reply->body.size()) return std::nullopt;
  return n;
}

// A save counts only when the service answers 200 with the body "*".
bool Saved(const Reply& r) { return r.status == 200 && r.body == "*"; }

int Benchmark(const Options& o, const sockaddr_in& address, const std::string& where) {
  const std::string game = RunGame();
  std::printf("service_load: %s, %d connections, load average %s\n", where.c_str(), o.threads,
              LoadAverage().c_str());
  Connection setup(address);
  constexpr int kCounted = 10;
  for (int i = 0; i < kCounted; ++i) {
    // Ten notes saved before timing give the count measure a known answer.
    const auto reply = setup.Exchange(SaveRequest(game, "contagem", NoteText(0, i)), false);
    if (!reply || !Saved(*reply)) Fail("the service did not save a note: " + where);
  }

  const std::string count = CountRequest(game, "contagem");
  const std::string expected = std::to_string(kCounted);
  Measure counts = Run(
      address, o.threads, o.seconds, o.requests, [&](int, std::int64_t) { return count; },
      [&](const Reply& r) { return r.status == 200 && r.body == expected; }, true);
  bool met = Report("note count (GET ONqtdnotas.php)", counts, kCountTarget);

  Measure saves = Run(
      address, o.threads, o.seconds, o.requests,
      [&](int t, std::int64_t i) { return SaveRequest(game, "gravacao", NoteText(t, i)); }, Saved,
      false);
  met = Report("note save (POST ONsavenota.php)", saves, kSaveTarget) && met;

  // Every acknowledged save is counted once.
  const auto stored = CountOf(setup, game, "gravacao");
  // Equality also catches a failed save that the service stored anyway, since that leaves `stored`
  // above `saves.ok`.
  if (!stored || *stored != saves.ok) {
    std::printf("service_load: %lld saves acknowledged but %s stored\n",
                static_cast<long long>(saves.ok),
                stored ? std::to_string(*stored).c_str() : "no count");
    return 1;
  }
  std::printf("service_load: all %lld acknowledged saves are stored\n",
              static_cast<long long>(saves.ok));

  // The count again, of the category that the saves filled: it must not slow with its size.
  const std::string countSaved = CountRequest(game, "gravacao");
  const std::string expectedSaved = std::to_string(saves.ok);
  Measure savedCounts = Run(
      address, o.threads, o.seconds, o.requests, [&](int, std::int64_t) { return countSaved; },
      [&](const Reply& r) { return r.status == 200 && r.body == expectedSaved; }, true);
  const std::string label = "note count, " + expectedSaved + " notes";
  met = Report(label.c_str(), savedCounts, kCountTarget) && met;
  std::printf("service_load: load average now %s\n", LoadAverage().c_str());
  // Failed requests give status 1 whether or not targets are checked.
  if (counts.failed || saves.failed || savedCounts.failed) return 1;
  return o.checkTargets && !met ? 1 : 0;
}

// Saves from every thread until `o.saves` are acknowledged, kills the service with SIGKILL while
// they still stream in, restarts it on the same store, and looks for every acknowledged note.
int KillCheck(const Options& o, const std::string& db) {
  const std::string game = RunGame();
  const std::string category = "morte";
  // One acknowledged-save counter per thread, filled by Run and read here while it runs.
  std::vector<std::atomic<std::int64_t>> acks(static_cast<std::size_t>(o.threads));
  std::atomic<bool> stop = false;
  {
    ServiceProcess service(o.service, db);
    const sockaddr_in address = LoopbackAddress(service.Url());
    auto total = [&] {
      std::int64_t sum = 0;
      for (auto& a : acks) sum += a;
      return sum;
    };
    std::thread load([&] {
      // Twice the saves, so that the writers are still busy when the kill comes.
      Run(
          address, o.threads, 120, 2 * o.saves + o.threads,
          [&](int t, std::int64_t i) { return SaveRequest(game, category, NoteText(t, i)); }, Saved,
          false, &acks, &stop);
    });
    const auto giveUp = Clock::now() + std::chrono::seconds(120);
    // Polls every millisecond until enough saves are acknowledged or 120 s pass.
    while (total() < o.saves && Clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The kill comes before `stop`, so saves are in flight when the service dies; `stop` then ends
    // any thread still looping.
    service.Kill();
    stop = true;
    load.join();
  }
  std::vector<std::int64_t> acknowledged;
  std::int64_t sum = 0;
  for (auto& a : acks) {
    acknowledged.push_back(a);
    sum += a;
  }
  // With too few saves acknowledged the check proves nothing, so it fails.
  if (sum < o.saves) {
    std::printf("service_load: only %lld saves acknowledged before the kill\n",
                static_cast<long long>(sum));
    return 1;
  }

  // The restarted service opens the same store, so the killed one's notes must be there.
  ServiceProcess restarted(o.service, db);
  Connection c(LoopbackAddress(restarted.Url()));
  const auto stored = CountOf(c, game, category);
  if (!stored) Fail("no count from the restarted service");
  // Every acknowledged note, by its thread and number; a save in flight per thread may be there.
  std::vector<std::vector<bool>> found(acknowledged.size());
  // One extra slot per thread marks the unacknowledged save that may have been stored.
  for (std::size_t t = 0; t < found.size(); ++t)
    found[t].resize(static_cast<std::size_t>(acknowledged[t]) + 1);
  // Reads notes by number from 0, never more than the acknowledged saves plus one per thread.
  for (std::int64_t n = 0; n < std::min<std::int64_t>(*stored, sum + o.threads); ++n) {
    const auto reply = c.Exchange(LoadRequest(game, category, n), true);
    if (!reply || reply->status != 200) Fail("no note from the restarted service");
    int t = -1;
    long long i = -1;
    // Bodies not of the form "tT nI", or naming an unknown thread or note, are skipped without
    // marking anything.
    if (std::sscanf(reply->body.c_str(), "t%d n%lld", &t, &i) == 2 && t >= 0 &&
        t < static_cast<int>(found.size()) && i >= 0 &&
        i < static_cast<long long>(found[static_cast<std::size_t>(t)].size()))
      found[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)] = true;
  }
  std::int64_t missing = 0;
  for (std::size_t t = 0; t < found.size(); ++t) {
    for (std::int64_t i = 0; i < acknowledged[t]; ++i) {
      if (found[t][static_cast<std::size_t>(i)]) continue;
      if (++missing <= 10) std::printf("service_load: missing %s\n", NoteText(t, i).c_str());
    }
  }
  // Each thread may have had one save stored but never acknowledged, so the count may exceed the
  // sum by at most the thread count.
  const bool countFits = *stored >= sum && *stored <= sum + o.threads;
  std::printf(
      "service_load: kill check: %lld saves acknowledged before SIGKILL, %lld notes stored after "
      "the restart, %lld acknowledged missing\n",
      static_cast<long long>(sum), static_cast<long long>(*stored),
      static_cast<long long>(missing));
  if (missing == 0 && countFits) std::printf("service_load: every acknowledged save is there\n");
  // SIGTERM here lets the restarted service stop in order; the destructor then finds nothing left
  // to kill.
  restarted.Stop(SIGTERM);
  return missing == 0 && countFits ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Writes to a socket the service closed return errors instead of killing the program.
  signal(SIGPIPE, SIG_IGN);
  const Options o = ParseOptions(argc, argv);
  if (o.players.players > 0) return RunPlayers(o.players);
  if (o.players.idle > 0) return RunIdle(o.players);
  std::optional<TempFolder> temp;
  std::string db = o.db;
  // A temporary SQLite file is used only when neither an address nor a store is given; it is
  // removed with the folder at exit.
  if (o.url.empty() && db.empty()) {
    temp.emplace();
    db = (temp->path / "service.db").string();
  }
  if (o.killCheck) return KillCheck(o, db);
  if (!o.url.empty()) return Benchmark(o, LoopbackAddress(o.url), "varneth-service at " + o.url);
  ServiceProcess service(o.service, db);
  // A store starting with "postgres" is shown as PostgreSQL, anything else as an SQLite file path.
  const std::string store = db.starts_with("postgres") ? std::string("PostgreSQL") : "SQLite " + db;
  return Benchmark(o, LoopbackAddress(service.Url()),
                   "varneth-service at " + service.Url() + " (store: " + store + ")");
}
