// One running varneth-service program for the suites that test it from outside: started on a
// free port that it picks and prints, and killed at the end.
#pragma once

#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace varneth::service {

// One running varneth-service, on a free port that it picks and prints.
class ServiceProcess {
 public:
  explicit ServiceProcess(const std::string& db)
      : ServiceProcess({VARNETH_SERVICE_BINARY, "--port", "0", "--db", db, "--rate", "0"}) {}
  // Runs the command, which prints the service's "listening" line.
  explicit ServiceProcess(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    // "varneth-service: listening on http://127.0.0.1:PORT/ ...", in the locale's words: the
    // address is the line's only "http://".
    std::string line;
    pollfd fd{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&fd, 1, 20000) > 0) {
      char buffer[256];
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    const auto at = line.find("http://");
    const auto colon = at == std::string::npos ? at : line.find(':', at + 7);
    if (colon == std::string::npos) {
      Stop(SIGKILL);
      throw std::runtime_error("the service did not start: " + line);
    }
    port_ = std::stoi(line.substr(colon + 1));
  }
  ~ServiceProcess() {
    if (pid_ > 0) Stop(SIGKILL);
  }
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  // Sends the signal and returns the wait status.
  int Stop(int signal) {
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  pid_t Pid() const { return pid_; }
  int Port() const { return port_; }
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(10, 0);
    return client;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace varneth::service
