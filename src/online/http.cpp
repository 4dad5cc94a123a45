/*
 * Helpers shared by the online requests: a download's time limit, percent-encoding of one query
 * value, the two fixed header sets and the service's base address. Each is a free function with no
 * state of its own.
 */
#include "online/http.h"

#include <algorithm>

namespace varneth::online {

int FileTimeoutMs(uint64_t bytes) {
  const uint64_t extraSeconds = bytes / kFileBytesPerExtraSecond;
  // The inner min keeps the multiplication by 1000 from overflowing. A 1 MiB file gives 1048576 /
  // 262144 = 4 seconds, so 5000 + 4000 = 9000 ms; a 100 MiB file gives 405000, capped to 120000.
  const uint64_t ms =
      kFileTimeoutBaseMs + std::min<uint64_t>(extraSeconds, kMaxFileTimeoutMs) * 1000;
  return static_cast<int>(std::min<uint64_t>(ms, kMaxFileTimeoutMs));
}

std::string EncodeUriComponent(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                            (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      // The byte is unsigned, so a space (0x20) becomes "%20", and bytes from 0x80 up still index
      // kHex within its range.
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

HeaderList StartHeaders() {
  return {{"Accept", "text/html, */*"}, {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
}

HeaderList ServiceHeaders() {
  return {
      {"Accept-Charset", "utf-8"},
      {"Content-Type", "application/json;odata=light;charset=utf-8;"},
      {"Connection", "keep-alive"},
      {"User-Agent",
       "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
       "Chrome/58.0.3029.96 Safari/537.36"},
      {"Accept-Encoding", "gzip, deflate"},
      {"Accept-Language", "pt-BR,pt;q=0.8,en-US;q=0.6,en;q=0.4"},
      {"Cache-Control", "no-cache"},
  };
}

std::string ServiceBase(std::string_view serviceRoot) {
  std::string base(serviceRoot);
  if (base.empty() || base.back() != '/') base += '/';
  return base + "varneth/trovk/";
}

}  // namespace varneth::online
