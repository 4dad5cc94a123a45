// What service_load's modes share: time, descriptors, the target's address, URL escaping,
// latencies, the reply buffer and the memory of the service's processes.
#include "load_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace load {

// Elapsed time on the steady clock, so changes to the wall clock during a run do not bend the
// figures.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Converts fractional seconds to the clock's own ticks; duration_cast truncates, so 0.2 becomes
// exactly 200 ms and a fraction below one tick becomes zero.
Clock::duration Seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// The soft limit is raised only when it is below the hard one; a failing getrlimit or setrlimit is
// ignored, so callers that need the figure read it back with FileLimit.
void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// The current soft limit; when getrlimit fails the zero-initialized struct makes this 0.
std::size_t FileLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  return static_cast<std::size_t>(limit.rlim_cur);
}

// On failure `why` holds the reason and false is returned; `target` may then be partly filled and
// must not be used.
bool ParseTarget(const std::string& url, Target& target, std::string& why) {
  target.https = url.starts_with("https://");
  if (!target.https && !url.starts_with("http://")) {
    why = "only http:// or https:// addresses: " + url;
    return false;
  }
  std::string_view rest = std::string_view(url).substr(target.https ? 8 : 7);
  const auto slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  const auto colon = authority.rfind(':');
  target.host = std::string(authority.substr(0, colon));
  target.port = target.https ? 443 : 80;
  if (colon != std::string_view::npos) {
    const std::string_view digits = authority.substr(colon + 1);
    int port = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // All the digits must parse and lie in 1..65535; "host:" with no digits fails here because
    // from_chars reports an error on empty input.
    if (ec != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535) {
      why = "bad port: " + url;
      return false;
    }
    target.port = port;
  }
  in_addr address{};
  // Only the literal "localhost" or a dotted IPv4 address whose first octet is 127 passes; other
  // host names and IPv6 addresses are refused.
  const bool loopback =
      target.host == "localhost" || (inet_pton(AF_INET, target.host.c_str(), &address) == 1 &&
                                     (ntohl(address.s_addr) >> 24) == 127);
  if (!loopback) {
    why = "not a loopback address (127.x.x.x or localhost): " + url;
    return false;
  }
  // The base keeps the scheme, port and path, with a trailing slash added so request paths can be
  // appended directly.
  target.base = url;
  if (!target.base.ends_with('/')) target.base += '/';
  return true;
}

// Percent-encodes every byte except ASCII letters, digits, '-', '_' and '.', in upper-case hex: a
// space becomes "%20", the byte 0xE1 becomes "%E1".
std::string Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '_' || c == '.') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

// Negative durations clamp to 0 and very long ones to the largest 32-bit value.
void Latencies::Add(Clock::duration took) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
  micros.push_back(static_cast<std::uint32_t>(std::clamp<std::int64_t>(us, 0, 0xffffffff)));
}

// Picks the element at index floor(fraction × (n − 1)): with 5 samples, 0.5 selects index 2 and
// 1.0 the maximum. nth_element reorders `micros`, which is why this is not const. Returns
// milliseconds, or 0 when empty.
double Latencies::Percentile(double fraction) {
  if (micros.empty()) return 0;
  const auto at = micros.begin() + static_cast<std::ptrdiff_t>(fraction * (micros.size() - 1));
  std::nth_element(micros.begin(), at, micros.end());
  return *at / 1000.0;
}

// Returning 0 instead of `n` makes libcurl abort the transfer with a write error, which is how a
// reply beyond kMaxReply fails the request.
std::size_t TakeReply(char* data, std::size_t size, std::size_t count, void* user) {
  auto* reply = static_cast<std::string*>(user);
  const std::size_t n = size * count;
  if (reply->size() + n > kMaxReply) return 0;
  reply->append(data, n);
  return n;
}

// --- Memory of the service's processes ---------------------------------------------------------

namespace {

// Empty when the process has gone and the file can no longer be opened.
std::string ProcessName(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

int ParentOf(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in parentheses may itself hold spaces or ')', so the last ')' marks where the
  // fixed fields start.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  // After ") " come the state letter and then the parent's pid; an unreadable file yields 0.
  std::istringstream fields(stat.substr(close + 2));
  char state = 0;
  int parent = 0;
  fields >> state >> parent;
  return parent;
}

std::vector<int> AllProcesses() {
  std::vector<int> pids;
  std::error_code ec;
  // Only /proc entries whose whole name is a number are processes; an iteration error leaves the
  // list empty.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    int pid = 0;
    const auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (err == std::errc() && end == name.data() + name.size()) pids.push_back(pid);
  }
  return pids;
}

// A field in KiB of a /proc file ("VmRSS:" of status), 0 when the process is gone.
long KiBField(int pid, const char* file, std::string_view field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(in, line);) {
    // strtol skips the spaces after the field name and stops at the " kB" unit.
    if (line.starts_with(field)) return std::strtol(line.c_str() + field.size(), nullptr, 10);
  }
  return 0;
}
long ResidentKiB(int pid) { return KiBField(pid, "status", "VmRSS:"); }
// The proportional set size: the pages shared by several processes (nginx's master and workers
// share their code and the TLS session cache) counted once in all, so that the processes' figures
// add up to what they hold together.
long ProportionalKiB(int pid) { return KiBField(pid, "smaps_rollup", "Pss:"); }

}  // namespace

// With pids given, the set grows during the scan, so a grandchild joins only if its parent was met
// earlier in /proc's order. Given pids stay even if they no longer exist, and std::set removes
// duplicates.
MemoryWatch::MemoryWatch(const std::vector<int>& given) {
  std::set<int> chosen(given.begin(), given.end());
  for (const int pid : AllProcesses()) {
    const std::string name = ProcessName(pid);
    if (given.empty() ? (name == "varneth-service" || name == "nginx")
                      : chosen.contains(ParentOf(pid)))
      chosen.insert(pid);
  }
  for (const int pid : chosen) watched_.push_back({pid, ProcessName(pid), 0, 0, 0});
}

// `last` keeps the latest nonzero RSS, so a process that has exited still reports what it held;
// both peaks are maxima over every sample.
void MemoryWatch::Sample() {
  for (auto& w : watched_) {
    const long kib = ResidentKiB(w.pid);
    if (kib > 0) w.last = kib;
    w.peak = std::max(w.peak, kib);
    w.pssPeak = std::max(w.pssPeak, ProportionalKiB(w.pid));
  }
}

void MemoryWatch::Print() const {
  for (const auto& w : watched_) {
    std::printf(
        "service_load: memory of %d (%s): VmRSS %.1f MB at the end, %.1f MB at most; PSS "
        "%.1f MB at most\n",
        w.pid, w.name.c_str(), w.last / 1024.0, w.peak / 1024.0, w.pssPeak / 1024.0);
  }
}

}  // namespace load
