// The HTTP transport of the player and the tool, on libcurl.
#pragma once

#include <memory>

#include "online/http.h"

namespace varneth::online {

// A cookie store that several transports keep together: the chat's own client carries the
// member's secret that a join set on the main window's client.
class CookieShare;
std::shared_ptr<CookieShare> MakeCookieShare();

// One connection handle reused for every request, so that cookies set by one reply go with the
// next request (and with those of every transport of the same `cookies`, when given). Only http
// and https are followed, across at most `maxRedirects` redirects; the reply is cut off as soon
// as it passes its cap; gzip is decoded only when the request's headers ask for it. Not safe to
// share between threads.
std::unique_ptr<HttpTransport> MakeCurlTransport(std::shared_ptr<CookieShare> cookies = nullptr);
// The same, with its handle made at the first request: a game that never goes online opens
// nothing.
std::unique_ptr<HttpTransport> MakeLazyCurlTransport(
    std::shared_ptr<CookieShare> cookies = nullptr);

}  // namespace varneth::online
