// What the service suites share: a temporary folder, and the stores they run against.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "service/store.h"

namespace varneth::service::testing {

// A folder of its own for one test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varneth-service-XXXXXX");
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path path;
};

// The PostgreSQL server that scripts/test starts, or empty.
inline std::string PostgresUrl() {
  const char* url = std::getenv("VARNETH_TEST_POSTGRES_URL");
  return url ? url : "";
}

inline constexpr char kNoPostgres[] =
    "VARNETH_TEST_POSTGRES_URL is not set: the PostgreSQL tests run under scripts/test, which "
    "starts a throwaway server";

// A game name that no other test (nor an earlier run on the same database) uses, so that the
// tests share one PostgreSQL database without seeing each other's rows.
inline std::string UniqueGame(const std::string& base) {
  static int counter = 0;
  return base + "-" + std::to_string(getpid()) + "-" + std::to_string(std::time(nullptr)) + "-" +
         std::to_string(++counter);
}

}  // namespace varneth::service::testing
