// What service_load's modes share: time, descriptors, the target's address, URL escaping,
// latencies, the reply buffer and the memory of the service's processes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace load {

using Clock = std::chrono::steady_clock;

// The most a reply may hold; a longer one fails the request.
inline constexpr std::size_t kMaxReply = std::size_t{1} << 20;

double SecondsSince(Clock::time_point start);
Clock::duration Seconds(double s);

// Descriptors for every connection: the soft limit goes up to the hard one.
void RaiseFileLimit();
std::size_t FileLimit();

// The parts of "http[s]://HOST:PORT/PATH" that the players need. Only loopback hosts are taken:
// the generator never loads anyone else's server.
struct Target {
  std::string base;  // the URL as given, ending in "/"
  std::string host;
  int port = 0;
  bool https = false;
};
bool ParseTarget(const std::string& url, Target& target, std::string& why);

std::string Escape(std::string_view text);

// libcurl's write callback into a std::string, up to kMaxReply.
std::size_t TakeReply(char* data, std::size_t size, std::size_t count, void* user);

// Latencies of completed requests, in microseconds.
struct Latencies {
  std::vector<std::uint32_t> micros;
  void Add(Clock::duration took);
  double Percentile(double fraction);
};

// The processes watched: those given and their children (nginx's workers), or without any
// given, every varneth-service and nginx process of the machine.
class MemoryWatch {
 public:
  explicit MemoryWatch(const std::vector<int>& given);
  void Sample();
  void Print() const;

 private:
  struct Watched {
    int pid;
    std::string name;
    long last, peak, pssPeak;
  };
  std::vector<Watched> watched_;
};

}  // namespace load
