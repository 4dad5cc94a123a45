// Opening files and addresses with their programs, and running programs to their end.
#include "platform/shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace varneth {
namespace {

// Splits a parameter text at blanks, keeping double-quoted parts together.
std::vector<std::string> SplitParameters(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) out.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) out.push_back(current);
  return out;
}

bool Spawn(const std::vector<std::string>& argv, pid_t& pid) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

}  // namespace

void PosixShell::Open(const std::string& target, const std::string& parameters) {
  std::vector<std::string> argv{"xdg-open", target};
  for (auto& p : SplitParameters(parameters)) argv.push_back(p);
  pid_t pid;
  if (Spawn(argv, pid)) {
    // xdg-open hands the target over and ends quickly; reap it so no zombie stays behind.
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

bool PosixShell::RunAndWait(const std::string& program, const std::string& parameters,
                            const std::function<void()>& pump) {
  std::vector<std::string> argv{program};
  for (auto& p : SplitParameters(parameters)) argv.push_back(p);
  pid_t pid;
  if (!Spawn(argv, pid)) return false;
  for (;;) {
    int status;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) break;
    pump();
    timespec pause{0, 10'000'000};
    ::nanosleep(&pause, nullptr);
  }
  return true;
}

}  // namespace varneth
