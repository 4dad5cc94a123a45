// Who a member is: the form under which two nicknames are the same member, and the secret that a
// join hands out, which the member's later requests carry back in a cookie.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "service/handler.h"

namespace varneth::service {

// The cookie that carries a member's secret. One name for every group: a player is in one group
// at a time, and joining another replaces the secret of the last one.
inline constexpr std::string_view kSecretCookie = "varneth_membro";

// A nickname as it is shown: without blanks and no-break spaces at either end.
std::string ShownNick(std::string_view nick);
// The nickname's key in its group: the shown form, case folded, no-break spaces as blanks, so
// that "Ana", "ana " and "ana" + a no-break space are one member.
std::string NickKey(std::string_view nick);

// A new secret: 32 bytes of the system's random source, as 64 hexadecimal digits.
std::string NewSecret();
// What the store keeps of a secret: its SHA-256, in hexadecimal.
std::string SecretHash(std::string_view secret);

// The secret that the request's cookies carry, when they carry one of the right shape.
std::optional<std::string> SecretOf(const ServiceRequest& request);

// The Set-Cookie value that hands `secret` to the client.
std::string SecretCookie(std::string_view secret);

}  // namespace varneth::service
