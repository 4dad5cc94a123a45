// The real varneth-service program for the client's end-to-end tests: started on a free port of
// the loopback address with its own SQLite file and files folder, killed at the end. Also the
// places where no service answers: a closed port, and a port that accepts and never replies.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace varneth::online::testing {

class RunningService {
 public:
  // `db` is the SQLite file, `files` the folder of game files (DIR/<game>/<name>).
  RunningService(const std::string& db, const std::string& files) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(VARNETH_SERVICE_BINARY, VARNETH_SERVICE_BINARY, "--port", "0", "--db", db.c_str(),
              "--files", files.c_str(), "--rate", "0", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // "varneth-service: listening on http://127.0.0.1:PORT/ (store: ...)", in the locale's words:
    // the address is the line's only "http://".
    std::string line;
    pollfd fd{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&fd, 1, 20000) > 0) {
      char buffer[256];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    const size_t start = line.find("http://");
    const size_t end = start == std::string::npos ? start : line.find('/', start + 7);
    if (end == std::string::npos) {
      Stop();
      throw std::runtime_error("the service did not start: " + line);
    }
    root_ = line.substr(start, end + 1 - start);
  }
  ~RunningService() { Stop(); }
  RunningService(const RunningService&) = delete;
  RunningService& operator=(const RunningService&) = delete;

  // "http://127.0.0.1:PORT/": what the player is given with --service.
  const std::string& Root() const { return root_; }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string root_;
};

// A TCP socket of the loopback address on a port the system picks; `listening` makes the system
// accept connections on it (which nobody then answers). The port is free again once it closes.
class LoopbackSocket {
 public:
  explicit LoopbackSocket(bool listening) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        (listening && ::listen(fd_, 16) != 0) ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("no loopback socket");
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  std::string Root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A root on the loopback address where nothing listens: every connection is refused at once.
// A port that was bound and never listened on refuses connections while the socket lives, so
// nothing else can take it during the test.
using ClosedPort = LoopbackSocket;

}  // namespace varneth::online::testing
