// Nickname keys, member secrets and their cookie.
#include "service/members.h"

#include <openssl/sha.h>

#include "platform/secure_random.h"
#include "platform/text_case.h"

namespace varneth::service {
namespace {

// Bytes are taken one char at a time: 0xA0 is the no-break space of single-byte encodings such as
// Windows-1252, so the two-byte UTF-8 no-break space is not matched here.
constexpr std::size_t kSecretBytes = 32;

bool IsBlank(char c) { return c == ' ' || static_cast<unsigned char>(c) == 0xA0; }

// Writes two lower-case digits per byte, high half first: byte 0x3F gives "3f". So 32 random bytes
// become the 64 digits that IsSecretShape accepts.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Accepts only what NewSecret produces: exactly 64 lower-case hexadecimal digits. Upper-case
// digits or any other length are refused.
bool IsSecretShape(std::string_view value) {
  if (value.size() != kSecretBytes * 2) return false;
  for (const char c : value)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

std::string ShownNick(std::string_view nick) {
  while (!nick.empty() && IsBlank(nick.front())) nick.remove_prefix(1);
  while (!nick.empty() && IsBlank(nick.back())) nick.remove_suffix(1);
  return std::string(nick);
}

// Blanks are mapped after folding and after ShownNick trimmed both ends, so only inner no-break
// spaces remain to become ' '.
std::string NickKey(std::string_view nick) {
  std::string key = Folded(ShownNick(nick));
  for (char& c : key)
    if (IsBlank(c)) c = ' ';
  return key;
}

std::string NewSecret() { return Hex(SecureRandomBytes(kSecretBytes)); }

// Hashes the 64-digit text as given, not the bytes it encodes, so the cookie's value must reach
// here unchanged.
std::string SecretHash(std::string_view secret) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), digest);
  return Hex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::optional<std::string> SecretOf(const ServiceRequest& request) {
  const auto header = request.headers.find("cookie");
  if (header == request.headers.end()) return std::nullopt;
  std::string_view rest = header->second;
  // "name=value; name=value": the first cookie of our name with a secret's shape.
  while (!rest.empty()) {
    const auto semicolon = rest.find(';');
    std::string_view pair = rest.substr(0, semicolon);
    rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos || pair.substr(0, eq) != kSecretCookie) continue;
    std::string_view value = pair.substr(eq + 1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    // A cookie of our name whose value has the wrong shape is skipped, and the search goes on
    // through later pairs.
    if (IsSecretShape(value)) return std::string(value);
  }
  return std::nullopt;
}

// Without Max-Age or Expires the browser keeps it only for its session. Path=/ sends it with every
// request to the service.
std::string SecretCookie(std::string_view secret) {
  return std::string(kSecretCookie) + "=" + std::string(secret) +
         "; Path=/; HttpOnly; SameSite=Strict";
}

}  // namespace varneth::service
