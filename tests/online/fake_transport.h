// A scripted transport for the online client's tests: it records every request and answers with
// the replies queued for it, in order; with none left it answers as a service that is down.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "online/http.h"

namespace varneth::online::testing {

class FakeTransport : public HttpTransport {
 public:
  HttpReply Send(const HttpRequest& request) override {
    requests.push_back(request);
    if (replies.empty()) return Down();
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
  // Queues a failed request (no connection).
  void Fail() { replies.push_back(Down()); }

  // "GET url" or "POST url", one entry a request, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const HttpRequest& r : requests)
      out.push_back((r.method == HttpRequest::Method::kPost ? "POST " : "GET ") + r.url);
    return out;
  }

  std::vector<HttpRequest> requests;
  std::deque<HttpReply> replies;

 private:
  static HttpReply Down() {
    HttpReply reply;
    reply.error = "could not connect";
    return reply;
  }
};

}  // namespace varneth::online::testing
