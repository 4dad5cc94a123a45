// The facts and services of the machine that the system queries read: the clock with its time
// zone, the operating system's product name, the fonts a game brings, and the seed of a game's
// random numbers.
#pragma once

#include <cstdint>
#include <string>

namespace varneth {

class SystemServices {
 public:
  virtual ~SystemServices() = default;
  // Milliseconds since 1970-01-01 00:00 UTC.
  virtual int64_t UtcMs() const = 0;
  // The local time zone's distance from UTC at the moment `utcMs`, in seconds (east positive), so
  // that summer time and a changed zone are both seen.
  virtual int32_t UtcOffsetSeconds(int64_t utcMs) const = 0;
  // The operating system's product name, as its maker writes it ("Debian GNU/Linux 12 (bookworm)").
  virtual std::string ProductName() const = 0;
  // Makes the font file at `path` usable by this program only, under its own family names and
  // under `name`. Nothing is written anywhere. False when the file is no font or no toolkit runs.
  virtual bool AddApplicationFont(const std::string& name, const std::string& path) = 0;
  // The seed of a new game session's random numbers; by default one taken from the clocks, so that
  // each session gets its own sequence.
  virtual uint64_t RandomSeed() const;
};

// The real clock and zone (the C library's, so TZ is honoured) and the product name from
// /etc/os-release; without a toolkit it adds no fonts.
class PosixSystemServices : public SystemServices {
 public:
  int64_t UtcMs() const override;
  int32_t UtcOffsetSeconds(int64_t utcMs) const override;
  std::string ProductName() const override;
  bool AddApplicationFont(const std::string& name, const std::string& path) override;
};

// The services of a platform that names none: the real ones without fonts.
SystemServices& DefaultSystemServices();

}  // namespace varneth
