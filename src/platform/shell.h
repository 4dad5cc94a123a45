// Opening files and addresses with their programs, and running programs to their end.
#pragma once

#include <functional>
#include <string>

namespace varneth {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a file or address with the program the desktop associates with it; does not wait.
  virtual void Open(const std::string& target, const std::string& parameters) = 0;
  // Starts a program without a window and calls `pump` until it has ended. Returns false when the
  // program could not be started.
  virtual bool RunAndWait(const std::string& program, const std::string& parameters,
                          const std::function<void()>& pump) = 0;
};

// Runs programs with posix_spawn and opens targets with xdg-open.
class PosixShell : public Shell {
 public:
  void Open(const std::string& target, const std::string& parameters) override;
  bool RunAndWait(const std::string& program, const std::string& parameters,
                  const std::function<void()>& pump) override;
};

}  // namespace varneth
