// The settings file: read, padded to 110 lines, and its required integer lines checked.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace varneth {

// A game that cannot be loaded: missing or unreadable files, or settings it cannot run with.
class LoadError : public std::runtime_error {
 public:
  explicit LoadError(const std::string& what) : std::runtime_error(what) {}
};

constexpr size_t kSettingsLines = 110;

// Reads the settings file and pads it with empty lines to 110; throws LoadError naming the file
// (and the line) when it cannot be read or a required integer line is not an integer.
std::vector<std::string> LoadSettings(const std::string& path);

}  // namespace varneth
