// service_load --idle: connections held idle or slow beside one measured client, whose
// latencies show whether the service still answers others while strangers hold connections.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "load_support.h"
#include "service_players.h"

using load::Clock;
using load::Latencies;
using load::ParseTarget;
using load::RaiseFileLimit;
using load::Seconds;
using load::SecondsSince;
using load::TakeReply;
using load::Target;

namespace {

// Raw connections that never finish a request: half send nothing at all, half send a request
// line and then one byte of a header every two seconds. One the server closes is opened again,
// as an attacker would.
class Loiterers {
 public:
  Loiterers(int count, int port) : port_(port), sockets_(static_cast<std::size_t>(count), -1) {}
  ~Loiterers() {
    for (const int fd : sockets_)
      if (fd >= 0) close(fd);
  }
  // Opens the closed ones, feeds the slow ones; returns how many are open.
  int Tend(bool feed) {
    int open = 0;
    for (std::size_t i = 0; i < sockets_.size(); ++i) {
      int& fd = sockets_[i];
      const bool slow = i % 2 == 1;
      if (fd >= 0) {
        char byte;
        const ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        const bool closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        const bool sent = !feed || !slow || send(fd, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
        if (closed || !sent) {
          close(fd);
          fd = -1;
          ++reopened_;
        }
      }
      if (fd < 0) fd = Open(slow);
      if (fd >= 0) ++open;
    }
    return open;
  }
  long Reopened() const { return reopened_; }

 private:
  int Open(bool slow) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // From 127.0.0.2: a service that bounds the connections of one address bounds these, and
    // the measured client (127.0.0.1) still counts as another address.
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1);
    bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
      close(fd);
      return -1;
    }
    if (slow) {
      static constexpr std::string_view kStart =
          "GET /varneth/trovk/ONqtdnotas.php?Pfx=x&Cat=y HTTP/1.1\r\nHost: x\r\nX-Slow: ";
      // Connecting on loopback is done at once or soon: an unsent start is sent at the next feed.
      send(fd, kStart.data(), kStart.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    return fd;
  }

  int port_;
  std::vector<int> sockets_;
  long reopened_ = 0;
};

}  // namespace

int RunIdle(const PlayersOptions& options) {
  Target target;
  std::string why;
  if (!ParseTarget(options.url, target, why)) {
    std::fprintf(stderr, "service_load: %s\n", why.c_str());
    return 2;
  }
  RaiseFileLimit();
  curl_global_init(CURL_GLOBAL_ALL);
  Loiterers loiterers(options.idle, target.port);
  int open = loiterers.Tend(false);
  std::printf(
      "service_load: %d idle or slow connections to %s (%d open), one client measured "
      "for %.0f s\n",
      options.idle, target.base.c_str(), open, options.seconds);
  std::fflush(stdout);
  CURL* easy = curl_easy_init();
  std::string reply;
  curl_easy_setopt(easy, CURLOPT_URL,
                   (target.base + "varneth/trovk/ONqtdnotas.php?Pfx=carga&Cat=ociosa").c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, TakeReply);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 30000L);
  if (!options.ca.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.ca.c_str());
  Latencies latency;
  long ok = 0, failed = 0, openSum = 0, tends = 0;
  const auto start = Clock::now();
  auto nextTend = start + Seconds(2);
  while (SecondsSince(start) < options.seconds) {
    // The client asks five times a second, on a connection it keeps (as a player does).
    reply.clear();
    const auto sent = Clock::now();
    const CURLcode code = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (code == CURLE_OK && status == 200) {
      ++ok;
      latency.Add(Clock::now() - sent);
    } else {
      ++failed;
    }
    if (Clock::now() >= nextTend) {
      open = loiterers.Tend(true);
      openSum += open;
      ++tends;
      nextTend += Seconds(2);
    }
    usleep(200000);
  }
  curl_easy_cleanup(easy);
  curl_global_cleanup();
  std::printf(
      "service_load: the client: %ld requests, p50 %.1f ms, p99 %.1f ms, max %.0f ms, "
      "%ld failed; on average %ld connections held open, %ld reopened after the server "
      "closed them\n",
      ok, latency.Percentile(0.5), latency.Percentile(0.99), latency.Percentile(1.0), failed,
      tends ? openSum / tends : open, loiterers.Reopened());
  return failed == 0 ? 0 : 1;
}
