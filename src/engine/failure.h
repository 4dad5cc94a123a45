// The one exception type of the engine: a failure that no command handles, which ends the run.
#pragma once

#include <stdexcept>
#include <string>

namespace varneth {

class ScriptFailure : public std::runtime_error {
 public:
  explicit ScriptFailure(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace varneth
