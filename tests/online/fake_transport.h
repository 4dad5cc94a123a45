// A scripted transport for the online client's and the chat's tests: it records every request and
// answers with the replies queued for it, in order; with none left it answers as a service that
// is down.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "online/http.h"

namespace varneth::online::testing {

class FakeTransport : public HttpTransport {
 public:
  HttpReply Send(const HttpRequest& request) override {
    requests.push_back(request);
    if (whileWaiting) whileWaiting();
    if (replies.empty()) return Failed("could not connect");
    HttpReply reply = std::move(replies.front());
    replies.pop_front();
    return reply;
  }

  // Queues a successful reply with this body.
  void Answer(std::string body) {
    HttpReply reply;
    reply.ok = true;
    reply.status = 200;
    reply.body = std::move(body);
    replies.push_back(std::move(reply));
  }
  // Queues a failed request: no connection, or the given transport error.
  void Fail(std::string error = "could not connect") {
    replies.push_back(Failed(std::move(error)));
  }
  static HttpReply Failed(std::string error) {
    HttpReply reply;
    reply.error = std::move(error);
    return reply;
  }

  // "GET url" or "POST url", one entry a request, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const HttpRequest& r : requests)
      out.push_back((r.method == HttpRequest::Method::kPost ? "POST " : "GET ") + r.url);
    return out;
  }

  std::vector<HttpRequest> requests;
  std::deque<HttpReply> replies;
  // Runs inside each request, as the events that a real request lets through meanwhile.
  std::function<void()> whileWaiting;
};

}  // namespace varneth::online::testing
