// The libcurl transport against hostile servers on the loopback address: a reply that trickles
// a few bytes a second fails at its time limit, and an https service whose certificate the
// system does not know is reached only with its CA.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/client.h"
#include "online/curl_transport.h"
#include "online_fixture.h"

extern char** environ;

namespace varneth::online {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A server that answers every request with `head` at once and then three bytes of body a second,
// for ever: each exchange ends only by the client's limit.
class TricklingServer {
 public:
  explicit TricklingServer(std::string head) : head_(std::move(head)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TricklingServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) != 1) continue;
      int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      char request[4096];
      [[maybe_unused]] ssize_t got = ::recv(client, request, sizeof request, 0);
      bool open = ::send(client, head_.data(), head_.size(), MSG_NOSIGNAL) >= 0;
      // Three bytes a second, until the client hangs up or the test ends.
      for (int tick = 0; open && !stop_; ++tick) {
        std::this_thread::sleep_for(milliseconds(50));
        if (tick % 20 == 0) open = ::send(client, "abc", 3, MSG_NOSIGNAL) == 3;
      }
      ::close(client);
    }
  }

  std::string head_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Timed {
  HttpReply reply;
  Clock::duration took;
};

Timed SendTimed(const HttpRequest& request) {
  std::unique_ptr<HttpTransport> transport = MakeCurlTransport();
  const Clock::time_point start = Clock::now();
  HttpReply reply = transport->Send(request);
  return {std::move(reply), Clock::now() - start};
}

// Each limit, from the text's 5 s to a game file's 5 s plus its size's share; the bounds are
// generous, the point being that the request ends near its limit and not minutes later.
TEST(CurlLimitsTest, ATricklingReplyFailsAtTheLimitOfItsKind) {
  struct Case {
    const char* what;
    std::string head;
    int timeoutMs;
    bool limitBySize;
    milliseconds atLeast, atMost;
  };
  const std::string announcing512KiB =
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(512 * 1024) + "\r\n\r\n";
  const Case cases[] = {
      {"a text", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", kRequestTimeoutMs, false,
       milliseconds(4500), milliseconds(8000)},
      {"a chat poll", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", kChatPollTimeoutMs,
       false, milliseconds(1800), milliseconds(4500)},
      // 512 KiB announced: 5 s + 2 s.
      {"a game file of 512 KiB", announcing512KiB, kRequestTimeoutMs, true, milliseconds(6500),
       milliseconds(10500)},
      // No size announced: the limit grows only with what arrives, a few bytes here.
      {"a game file of unknown size", "HTTP/1.1 200 OK\r\n\r\n", kRequestTimeoutMs, true,
       milliseconds(4500), milliseconds(8000)},
  };
  // The cases run side by side: the whole test takes about as long as its longest case.
  std::vector<std::thread> threads;
  for (const Case& c : cases) {
    threads.emplace_back([&c] {
      TricklingServer server(c.head);
      HttpRequest request;
      request.url = server.Url("/x");
      request.timeoutMs = c.timeoutMs;
      request.limitBySize = c.limitBySize;
      request.maxReplyBytes = kMaxFileReply;
      const Timed timed = SendTimed(request);
      EXPECT_FALSE(timed.reply.ok) << c.what;
      EXPECT_EQ(timed.reply.body, "") << c.what;
      EXPECT_NE(timed.reply.error.find("time limit"), std::string::npos)
          << c.what << ": " << timed.reply.error;
      EXPECT_GE(timed.took, c.atLeast) << c.what;
      EXPECT_LE(timed.took, c.atMost) << c.what;
    });
  }
  for (std::thread& t : threads) t.join();
}

TEST(CurlLimitsTest, AWaitingRequestLetsTheWindowsRepaintMeanwhile) {
  TricklingServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
  HttpRequest request;
  request.url = server.Url("/x");
  request.timeoutMs = 1000;
  int calls = 0;
  request.whileWaiting = [&calls] { ++calls; };
  const Timed timed = SendTimed(request);
  EXPECT_FALSE(timed.reply.ok);
  // Every few tens of milliseconds over the second that it waited.
  EXPECT_GE(calls, 10);
}

// The https service of this test: openssl's own test server with a certificate made for it,
// which no system knows.
class SelfSignedServer {
 public:
  explicit SelfSignedServer(const std::filesystem::path& folder) {
    cert_ = (folder / "cert.pem").string();
    const std::string key = (folder / "key.pem").string();
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost"
        " -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert_ + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return;
    for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) {
      port_ = FreePort();
      const std::string port = std::to_string(port_);
      std::vector<std::string> args = {"openssl", "s_server", "-quiet", "-www", "-accept",
                                       port,      "-cert",    cert_,    "-key", key};
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      pid_t pid = 0;
      const int rc = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&actions);
      if (rc != 0) return;
      if (Listening()) {
        pid_ = pid;
      } else {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
      }
    }
  }
  ~SelfSignedServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  bool Running() const { return pid_ > 0; }
  std::string Url() const { return "https://localhost:" + std::to_string(port_) + "/"; }
  const std::string& Certificate() const { return cert_; }

 private:
  static int FreePort() {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(s);
    return ntohs(address.sin_port);
  }
  // Waits up to 5 s for the server to take connections.
  bool Listening() const {
    for (int i = 0; i < 100; ++i) {
      int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<uint16_t>(port_));
      const bool connected =
          ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      ::close(s);
      if (connected) return true;
      std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
  }

  std::string cert_;
  int port_ = 0;
  pid_t pid_ = -1;
};

TEST(CurlLimitsTest, AnUnknownCertificateIsRefusedUnlessItsCaIsGiven) {
  if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl";
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("varneth-tls-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    SelfSignedServer server(folder);
    if (!server.Running()) GTEST_SKIP() << "openssl could not serve a test certificate";
    std::unique_ptr<HttpTransport> transport = MakeCurlTransport();
    HttpRequest request;
    request.url = server.Url();

    HttpReply refused = transport->Send(request);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.untrustedCertificate) << refused.error;
    EXPECT_EQ(refused.body, "");

    request.caFile = server.Certificate();
    HttpReply trusted = transport->Send(request);
    EXPECT_TRUE(trusted.ok) << trusted.error;
    EXPECT_FALSE(trusted.untrustedCertificate);

    // The CA belongs to the request that names it: the next one is checked as before.
    request.caFile.clear();
    HttpReply again = transport->Send(request);
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.untrustedCertificate) << again.error;
  }
  std::filesystem::remove_all(folder);
}

// The game's client as the tool and the player use it: an untrusted service leaves "getdata"
// empty and is told once; with --service-ca (or VARNETH_SERVICE_CA) the same service answers.
class ServiceCaTest : public testing::OnlineFixture {};

TEST_F(ServiceCaTest, AnUntrustedServiceIsToldOnceAndItsCaMakesItAnswer) {
  if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl";
  SelfSignedServer server(dir);
  if (!server.Running()) GTEST_SKIP() << "openssl could not serve a test certificate";
  SetTransport(in, MakeCurlTransport());
  SetServiceRoot(in, server.Url());
  std::vector<std::string> notices;
  ClientOf(in).notice = [&](const UiMessage& m) { notices.push_back(m.English()); };
  RunText("getdata 1," + server.Url() + "\ngetdata 2," + server.Url() + "\n");
  EXPECT_EQ(R(1), "");
  EXPECT_EQ(R(2), "");
  EXPECT_EQ(notices, (std::vector<std::string>{std::string(kUntrustedCertificateNotice)}));

  ::setenv(std::string(kServiceCaVariable).c_str(), server.Certificate().c_str(), 1);
  SetServiceCa(in, "");
  ::unsetenv(std::string(kServiceCaVariable).c_str());
  RunText("getdata 3," + server.Url() + "\n");
  EXPECT_NE(R(3), "");  // openssl's status page
  EXPECT_EQ(notices.size(), 1u);
}

}  // namespace
}  // namespace varneth::online
