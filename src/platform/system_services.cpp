// The machine's clock, time zone and product name through the C library and /etc/os-release.
#include "platform/system_services.h"

#include <sys/utsname.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <random>
#include <string_view>

namespace varneth {
namespace {

// The value of `key` in an os-release file: KEY=value, the value maybe in quotes.
std::string OsReleaseValue(const char* file, std::string_view key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // The key must start the line and be followed at once by '=', so "PRETTY_NAME_X=" or a bare
    // "PRETTY_NAME" line is skipped.
    if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 ||
        line[key.size()] != '=')
      continue;
    std::string value = line.substr(key.size() + 1);
    // Strips one pair of matching quotes, double or single; escapes inside are left as they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

}  // namespace

int64_t PosixSystemServices::UtcMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t PosixSystemServices::UtcOffsetSeconds(int64_t utcMs) const {
  // Division truncates toward zero, so -1500 ms becomes second -1, not -2.
  std::time_t t = static_cast<std::time_t>(utcMs / 1000);
  std::tm local{};
  // When the conversion fails, the offset reported is 0, as if the zone were UTC.
  if (!localtime_r(&t, &local)) return 0;
  // tm_gmtoff is seconds east of UTC, already counting summer time at that moment.
  return static_cast<int32_t>(local.tm_gmtoff);
}

std::string PosixSystemServices::ProductName() const {
  // The first file with a non-empty PRETTY_NAME wins; a missing file just yields no lines.
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::string name = OsReleaseValue(file, "PRETTY_NAME");
    if (!name.empty()) return name;
  }
  utsname u{};
  // Without os-release, the kernel's name and release joined by a space.
  if (uname(&u) == 0) return std::string(u.sysname) + " " + u.release;
  return {};
}

bool PosixSystemServices::AddApplicationFont(const std::string&, const std::string&) {
  return false;
}

uint64_t SystemServices::RandomSeed() const {
  // Both clocks are mixed, so the seed changes with each call even when the wall clock stands
  // still.
  std::seed_seq seed{
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
  uint32_t words[2];
  seed.generate(words, words + 2);
  // The first generated word becomes the high half.
  return uint64_t{words[0]} << 32 | words[1];
}

SystemServices& DefaultSystemServices() {
  // Built on first call and returned as the same object ever after.
  static PosixSystemServices services;
  return services;
}

}  // namespace varneth
