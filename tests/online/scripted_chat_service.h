// The chat's own client in tests: it answers from a queue of replies and keeps every request.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "online/http.h"

namespace varneth::online {

// With the queue empty, every request fails as with no connection.
class ScriptedChatService : public HttpTransport {
 public:
  HttpReply Send(const HttpRequest& request) override {
    requests.push_back(request);
    if (whileWaiting) whileWaiting();
    if (replies.empty()) return Failed("no connection");
    HttpReply reply = replies.front();
    replies.pop_front();
    return reply;
  }
  void Answer(std::string body) {
    HttpReply reply;
    reply.ok = true;
    reply.status = 200;
    reply.body = std::move(body);
    replies.push_back(std::move(reply));
  }
  void Fail(std::string error) { replies.push_back(Failed(std::move(error))); }

  static HttpReply Failed(std::string error) {
    HttpReply reply;
    reply.error = std::move(error);
    return reply;
  }

  std::deque<HttpReply> replies;
  std::vector<HttpRequest> requests;
  std::function<void()> whileWaiting;  // runs inside each request, as events pumped meanwhile
};

}  // namespace varneth::online
