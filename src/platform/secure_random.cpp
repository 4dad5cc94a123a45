// Bytes from the system's random source.
#include "platform/secure_random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace varneth {
namespace {

// Fills from /dev/urandom; false when it cannot be read whole.
bool FromDevice(char* out, std::size_t size) {
  // O_CLOEXEC keeps this descriptor out of programs started while it is open.
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, out + done, size - done);
    // A read cut short by a signal is retried; end of file or any other error stops the loop and
    // leaves it short.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return done == size;
}

}  // namespace

std::string SecureRandomBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    // Flags 0: blocks until the kernel's pool is initialised, then reads from the urandom source.
    const ssize_t n = ::getrandom(bytes.data() + done, size - done, 0);
    if (n < 0 && errno == EINTR) continue;
    // Only a kernel without the call falls back to the device, which fills the bytes still missing
    // from `done` on.
    if (n < 0 && errno == ENOSYS) {
      if (FromDevice(bytes.data() + done, size - done)) return bytes;
      break;
    }
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // A short result throws rather than return partly zero bytes.
  if (done != size) throw std::runtime_error("no random bytes from the system");
  return bytes;
}

}  // namespace varneth
