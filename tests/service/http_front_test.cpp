// The real varneth-service's HTTP front from raw sockets, as an attacker would talk to it:
// oversized and endless requests, pipelined ones, idle and slow connections, a game folder
// linked out of the files folder, and the client's address behind a trusted proxy.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "service_fixture.h"
#include "service_process.h"

namespace varneth::service {
namespace {

using testing::TempFolder;
using Clock = std::chrono::steady_clock;

struct Reply {
  int status = 0;  // 0: none (closed or timed out)
  std::string head, body;
};

// One TCP connection to the service from a chosen loopback address (127.0.0.0/8 all reaches
// the service, and each is a client address of its own).
class RawClient {
 public:
  explicit RawClient(int port, const char* from = "127.0.0.1") {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    connected_ = bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                 connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return connected_; }
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // The next reply (its body by Content-Length, none for a HEAD), or status 0 when none came
  // within the time.
  Reply Read(int timeoutMs = 5000, bool head = false) {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Reply reply;
    std::size_t headEnd;
    while ((headEnd = buffered_.find("\r\n\r\n")) == std::string::npos) {
      if (!Fill(until)) return reply;
    }
    reply.head = buffered_.substr(0, headEnd + 4);
    const auto length = reply.head.find("Content-Length: ");
    const std::size_t size =
        length == std::string::npos || head ? 0 : std::stoul(reply.head.substr(length + 16));
    while (buffered_.size() < headEnd + 4 + size) {
      if (!Fill(until)) return reply;
    }
    reply.status = std::stoi(reply.head.substr(9, 3));
    reply.body = buffered_.substr(headEnd + 4, size);
    buffered_.erase(0, headEnd + 4 + size);
    return reply;
  }
  // True when the service closed the connection within the time (whatever it sent first).
  bool ClosedWithin(int timeoutMs) {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Fill(until)) {
    }
    return closed_;
  }

 private:
  bool Fill(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    pollfd p{fd_, POLLIN, 0};
    if (closed_ || left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
      return false;
    char buffer[65536];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    buffered_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  std::string buffered_;
};

std::string Get(const std::string& target, const std::string& more = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: t\r\n" + more + "\r\n";
}

const std::string kCount = "/varneth/trovk/ONqtdnotas.php?Pfx=a&Cat=b";
const std::string kSave = "/varneth/trovk/ONsavenota.php?Pfx=a&Cat=b";

// The resident memory of a process, in KiB.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

class HttpFront : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> more = {}) {
    std::vector<std::string> command = {VARNETH_SERVICE_BINARY,
                                        "--port",
                                        "0",
                                        "--db",
                                        (folder_.path / "service.db").string(),
                                        "--rate",
                                        "0"};
    command.insert(command.end(), more.begin(), more.end());
    service_ = std::make_unique<ServiceProcess>(command);
  }
  int Port() const { return service_->Port(); }

  TempFolder folder_;
  std::unique_ptr<ServiceProcess> service_;
};

TEST_F(HttpFront, PipelinedRequestsAreAnsweredInOrder) {
  Start();
  RawClient client(Port());
  const std::string note =
      "--B\r\nContent-Disposition: form-data; name=\"Nota\"\r\n\r\nprimeira\r\n--B--\r\n";
  ASSERT_TRUE(client.Send(Get(kCount) + "POST " + kSave +
                          " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n"
                          "Content-Length: " +
                          std::to_string(note.size()) + "\r\n\r\n" + note + Get(kCount) +
                          Get("/varneth/trovk/ONloadnota.php?Pfx=a&Cat=b&Num=0")));
  for (const char* expected : {"0", "*", "1", "primeira"}) {
    const Reply reply = client.Read();
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, expected);
  }
  // The connection stays open for more.
  ASSERT_TRUE(client.Send(Get(kCount)));
  EXPECT_EQ(client.Read().body, "1");
}

TEST_F(HttpFront, OversizedRequestsAreRefusedWhileTheyArrive) {
  Start();
  {
    // A Content-Length over the cap gets its 413 before any of the body is sent.
    RawClient client(Port());
    ASSERT_TRUE(client.Send("POST " + kSave + " HTTP/1.1\r\nContent-Length: 2000000\r\n\r\n"));
    EXPECT_EQ(client.Read().status, 413);
    EXPECT_TRUE(client.ClosedWithin(5000));
  }
  {
    // 150,000 header lines: 431 after the first hundred.
    RawClient client(Port());
    std::thread sender([&] {
      std::string lines = "GET " + kCount + " HTTP/1.1\r\n";
      for (int i = 0; i < 150000; ++i) lines += "X-Line-" + std::to_string(i) + ": v\r\n";
      client.Send(lines + "\r\n");  // cut short by the refusal
    });
    EXPECT_EQ(client.Read().status, 431);
    sender.join();
  }
  {
    // A chunked body of 96 MiB is refused once past 1 MiB, and never held.
    RawClient client(Port());
    std::atomic<std::size_t> sent = 0;
    std::thread sender([&] {
      if (!client.Send("POST " + kSave + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
      const std::string chunk = "10000\r\n" + std::string(65536, 'x') + "\r\n";
      for (int i = 0; i < 96 * 16; ++i) {
        if (!client.Send(chunk)) return;
        sent += 65536;
      }
      client.Send("0\r\n\r\n");
    });
    const Reply reply = client.Read(10000);
    EXPECT_EQ(reply.status, 413);
    EXPECT_LT(ResidentKiB(service_->Pid()), 64 * 1024);
    sender.join();
    EXPECT_LT(sent, std::size_t{96} << 20) << "the whole body was taken";
  }
  RawClient client(Port());
  ASSERT_TRUE(client.Send(Get(kCount)));
  EXPECT_EQ(client.Read().body, "0");
  EXPECT_LT(ResidentKiB(service_->Pid()), 64 * 1024);
}

// An address that takes no body is answered without reading the one it was sent, and the
// connection then closes (the body would otherwise be read as the next request).
TEST_F(HttpFront, ABodyTheAddressDoesNotTakeIsNotRead) {
  Start();
  for (const std::string& request :
       {"POST " + kCount + " HTTP/1.1\r\nContent-Length: 50000000\r\n\r\n",
        std::string("POST /nada HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n100000\r\nxyz"),
        "GET " + kCount + " HTTP/1.1\r\nContent-Length: 20\r\n\r\n" + Get(kCount) + "xx"}) {
    SCOPED_TRACE(request.substr(0, 40));
    RawClient client(Port());
    ASSERT_TRUE(client.Send(request));
    const Reply reply = client.Read();
    EXPECT_NE(reply.status, 0);
    EXPECT_NE(reply.status, 413);
    EXPECT_TRUE(reply.head.find("Connection: close") != std::string::npos) << reply.head;
    EXPECT_EQ(client.Read(500).status, 0);  // no second reply
    EXPECT_TRUE(client.ClosedWithin(5000));
  }
}

TEST_F(HttpFront, AGameFolderLinkedOutsideServesNothingAndFilesAreStreamed) {
  const auto files = folder_.path / "files";
  std::filesystem::create_directories(files / "g1");
  std::filesystem::create_directories(folder_.path / "fora");
  std::ofstream(folder_.path / "fora" / "secret.txt") << "segredo";
  std::filesystem::create_symlink(folder_.path / "fora", files / "g2");
  std::string big(8 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  std::ofstream(files / "g1" / "big.bin", std::ios::binary) << big;
  Start({"--files", files.string()});

  RawClient client(Port());
  ASSERT_TRUE(client.Send(Get("/html/quendra/g2/secret.txt") +
                          Get("/varneth/trovk/ONlstarq.php?Pfx=g2") +
                          Get("/varneth/trovk/ONdatarq.php?Pfx=g2&Arq=secret.txt")));
  EXPECT_EQ(client.Read().status, 404);
  EXPECT_EQ(client.Read().body, "Jogo sem arquivos no servi\xE7o.");
  EXPECT_EQ(client.Read().body, "Arquivo n\xE3o encontrado.");

  // A HEAD tells the size without the bytes; a GET streams them.
  ASSERT_TRUE(client.Send("HEAD /html/quendra/g1/big.bin HTTP/1.1\r\n\r\n" +
                          Get("/html/quendra/g1/big.bin")));
  const Reply head = client.Read(5000, true);
  EXPECT_EQ(head.status, 200);
  EXPECT_NE(head.head.find("Content-Length: 8388608\r\n"), std::string::npos) << head.head;
  const Reply file = client.Read(20000);
  EXPECT_EQ(file.status, 200);
  EXPECT_TRUE(file.body == big);
}

// Idle connections and slow senders of header lines hold no thread: a normal client is still
// answered at once, and the slow ones are closed at the end of their header time.
TEST_F(HttpFront, IdleAndSlowConnectionsDoNotStallOthers) {
  Start();
  std::vector<std::unique_ptr<RawClient>> idle, slow;
  // From other addresses than the normal client's, each within the per-address cap.
  for (int i = 0; i < 200; ++i) {
    const std::string from = "127.0.1." + std::to_string(1 + i / 50);
    idle.push_back(std::make_unique<RawClient>(Port(), from.c_str()));
    ASSERT_TRUE(idle.back()->Connected());
  }
  for (int i = 0; i < 50; ++i) {
    slow.push_back(std::make_unique<RawClient>(Port(), "127.0.2.1"));
    ASSERT_TRUE(slow.back()->Send("GET " + kCount + " HTTP/1.1\r\n"));
  }
  const auto start = Clock::now();
  int second = 0;
  bool slowClosed = false;
  while (Clock::now() - start < std::chrono::seconds(9) && !slowClosed) {
    if (Clock::now() - start >= std::chrono::seconds(second)) {
      ++second;
      for (auto& s : slow) s->Send("X-Slow: " + std::to_string(second) + "\r\n");
    }
    RawClient normal(Port());
    const auto asked = Clock::now();
    ASSERT_TRUE(normal.Send(Get(kCount)));
    const Reply reply = normal.Read(3000);
    EXPECT_EQ(reply.body, "0");
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(1));
    // The header time (5 s) ends the slow ones.
    if (Clock::now() - start > std::chrono::seconds(6))
      slowClosed = slow.front()->ClosedWithin(100) && slow.back()->ClosedWithin(100);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(slowClosed) << "the slow senders were not closed after their header time";
}

TEST_F(HttpFront, ConnectionsAreCappedPerAddressAndIdleOnesClosed) {
  Start({"--per-address", "8", "--keep-alive", "1"});
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 8; ++i) {
    held.push_back(std::make_unique<RawClient>(Port(), "127.0.3.1"));
    ASSERT_TRUE(held.back()->Send(Get(kCount)));
    EXPECT_EQ(held.back()->Read().status, 200);
  }
  RawClient ninth(Port(), "127.0.3.1");
  EXPECT_TRUE(ninth.ClosedWithin(3000));
  RawClient other(Port(), "127.0.3.2");
  ASSERT_TRUE(other.Send(Get(kCount)));
  EXPECT_EQ(other.Read().status, 200);
  // Idle past the keep-alive time (1 s here), the held ones are closed, and the address may
  // connect again.
  EXPECT_TRUE(held.front()->ClosedWithin(4000));
  EXPECT_TRUE(held.back()->ClosedWithin(1000));
  RawClient again(Port(), "127.0.3.1");
  ASSERT_TRUE(again.Send(Get(kCount)));
  EXPECT_EQ(again.Read().status, 200);
}

// Behind a trusted proxy each player has its own rate: the limiter sees the forwarded address.
TEST_F(HttpFront, TheClientAddressBehindATrustedProxy) {
  // One request per address, and the next only two seconds later.
  Start({"--rate", "0.5", "--trusted-proxy", "127.0.4.1", "--per-address", "2"});
  auto status = [&](const char* from, const std::string& forwarded) {
    RawClient client(Port(), from);
    client.Send(Get(kCount, forwarded.empty() ? "" : "X-Forwarded-For: " + forwarded + "\r\n"));
    return client.Read().status;
  };
  EXPECT_EQ(status("127.0.4.1", "6.6.6.6, 198.51.100.1"), 200);
  EXPECT_EQ(status("127.0.4.1", "7.7.7.7, 198.51.100.1, 127.0.4.1"), 429);
  EXPECT_EQ(status("127.0.4.1", "198.51.100.2"), 200);
  EXPECT_EQ(status("127.0.4.1", ""), 200);  // the proxy's own
  EXPECT_EQ(status("127.0.4.1", "not an address"), 429);
  // From anyone else the header is not believed.
  EXPECT_EQ(status("127.0.4.2", "198.51.100.3"), 200);
  EXPECT_EQ(status("127.0.4.2", "198.51.100.4"), 429);
  // The proxy's own connections are not capped per address.
  std::vector<std::unique_ptr<RawClient>> pool;
  for (int i = 0; i < 5; ++i) {
    pool.push_back(std::make_unique<RawClient>(Port(), "127.0.4.1"));
    ASSERT_TRUE(pool.back()->Send(
        Get(kCount, "X-Forwarded-For: 198.51.100." + std::to_string(10 + i) + "\r\n")));
  }
  for (auto& client : pool) EXPECT_EQ(client->Read().status, 200);
}

}  // namespace
}  // namespace varneth::service
