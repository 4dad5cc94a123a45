// The service's HTTP/1.1 front: one event-loop thread owns every connection (non-blocking
// sockets, so an idle or slow connection costs a few KiB and no thread), complete requests go to
// a bounded pool of worker threads that answer them, and the loop writes the replies back, files
// streamed from disk. Every wait is bounded: the header block, the body, the idle time between
// requests and a stalled reply each have a time limit, and connections are capped in all and
// per client address.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "service/handler.h"
#include "service/http_parser.h"

namespace varneth::service {

struct HttpServerOptions {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0 picks a free one
  int backlog = 512;
  std::size_t workers = 16;
  std::size_t maxConnections = 10000;
  // Open connections from one peer address; trusted proxies are not counted.
  std::size_t maxPerAddress = 64;
  // Peers whose X-Forwarded-For is believed (addresses in any form NormalizeAddress reads).
  std::vector<std::string> trustedProxies;
  HttpLimits limits;
  int headerTimeoutMs = 5000;  // the whole header block, from its first byte or the connection
  int bodyTimeoutMs = 10000;   // the whole body, from the end of the head
  int keepAliveMs = 5000;      // idle between requests
  int busyKeepAliveMs = 1000;  // idle, while every worker is busy or connections near the cap
  int writeTimeoutMs = 10000;  // a reply that makes no progress (the client does not read)
  int lingerMs = 2000;         // reading what follows a refused request, before closing
};

class HttpServer {
 public:
  // Called on a worker thread for each complete request; may block. HEAD requests arrive as
  // GET (their reply's body is not sent).
  using Handler = std::function<ServiceReply(const ServiceRequest&)>;
  // Called on the loop thread once a request's head is read and a body is announced: whether
  // its address takes a body (the method, and the percent-decoded path). A body that it does
  // not take is never read: the request is answered and the connection closed.
  using BodyPolicy = std::function<bool(std::string_view method, std::string_view path)>;

  HttpServer(HttpServerOptions options, Handler handler, BodyPolicy takesBody);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens; returns the port (the picked one for port 0). Throws std::runtime_error.
  int Listen();
  // Serves until Stop(), then writes the replies in progress (a few seconds at most) and
  // returns.
  void Run();
  // From any thread.
  void Stop();

 private:
  class Loop;
  std::unique_ptr<Loop> loop_;
};

// The address in its canonical text ("::ffff:10.0.0.1" and "[::1]" become "10.0.0.1" and
// "::1"), or empty when the text is not an IPv4 or IPv6 address.
std::string NormalizeAddress(std::string_view text);

// The client's address for a request from `peer` (canonical text): from a trusted proxy, the
// last entry of X-Forwarded-For (all its headers joined by ",") that is not a trusted proxy;
// otherwise, or when an entry is not an address, the peer's. `trusted` holds canonical texts.
std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trusted);

// The ServiceRequest of a parsed request: target split and decoded, headers by lower-case name
// (repeated ones joined by ", ", cookies by "; "), multipart fields. False when a multipart
// body is malformed.
bool ToServiceRequest(const HttpRequest& http, ServiceRequest& request);

}  // namespace varneth::service
