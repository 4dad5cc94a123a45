// The main window's HTTP client: where the service is, its headers, its transport, and the
// machine's reachability.
#include "online/client.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdint>
#include <cstdlib>

#include "engine/failure.h"
#include "engine/interpreter.h"
#include "online/curl_transport.h"
#include "online/online_state.h"

namespace varneth::online {

std::string ChooseServiceRoot(std::string_view option) {
  std::string root(option);
  if (root.empty()) {
    const char* env = std::getenv(std::string(kServiceRootVariable).c_str());
    root = env && *env ? env : std::string(kDefaultServiceRoot);
  }
  if (root.back() != '/') root += '/';
  return root;
}

OnlineState& OnlineOf(Interpreter& in) { return in.Subsystem<OnlineState>(); }

OnlineClient& ClientOf(Interpreter& in) { return in.Subsystem<OnlineClient>(); }

void SetServiceRoot(Interpreter& in, std::string_view root) {
  ClientOf(in).serviceRoot = ChooseServiceRoot(root);
}

void SetTransport(Interpreter& in, std::shared_ptr<HttpTransport> transport) {
  ClientOf(in).transport = std::move(transport);
}

std::string ServiceBaseOf(Interpreter& in) { return ServiceBase(ClientOf(in).serviceRoot); }

void InstallServiceHeaders(Interpreter& in) { ClientOf(in).headers = ServiceHeaders(); }

std::string Query(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  std::string out;
  for (const auto& [name, value] : pairs) {
    if (!out.empty()) out += '&';
    out += name;
    out += '=';
    out += EncodeUriComponent(value);
  }
  return out;
}

HttpReply Send(Interpreter& in, HttpRequest request) {
  OnlineClient& client = ClientOf(in);
  if (!client.transport) client.transport = MakeCurlTransport();
  request.headers = client.headers;
  return client.transport->Send(request);
}

namespace {

[[noreturn]] void Fail(const std::string& url, const HttpReply& reply) {
  throw ScriptFailure("falha ao acessar " + url + " (" + reply.error + ")");
}

}  // namespace

HttpReply Get(Interpreter& in, const std::string& url, std::size_t maxReplyBytes) {
  HttpRequest request;
  request.url = url;
  request.maxReplyBytes = maxReplyBytes;
  return Send(in, std::move(request));
}

HttpReply Post(Interpreter& in, const std::string& url, HeaderList formFields) {
  HttpRequest request;
  request.method = HttpRequest::Method::kPost;
  request.url = url;
  request.formFields = std::move(formFields);
  return Send(in, std::move(request));
}

std::string GetOrFail(Interpreter& in, const std::string& url) {
  HttpReply reply = Get(in, url);
  if (!reply.ok) Fail(url, reply);
  return std::move(reply.body);
}

std::string PostOrFail(Interpreter& in, const std::string& url, HeaderList formFields) {
  HttpReply reply = Post(in, url, std::move(formFields));
  if (!reply.ok) Fail(url, reply);
  return std::move(reply.body);
}

bool MachineIsOnline() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool online = false;
  for (ifaddrs* a = list; a && !online; a = a->ifa_next) {
    online = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) &&
             !(a->ifa_flags & IFF_LOOPBACK);
  }
  ::freeifaddrs(list);
  return online;
}

bool IsOnline(Interpreter& in) {
  OnlineClient& client = ClientOf(in);
  return client.isOnline ? client.isOnline() : MachineIsOnline();
}

std::string NoteCode(std::string_view machineCode) {
  std::string_view code =
      machineCode.substr(0, machineCode.size() > 4 ? machineCode.size() - 4 : 0);
  // FNV-1a over a fixed salt and the code: the same machine gives the same digits every time.
  uint64_t hash = 14695981039346656037ull;
  for (std::string_view part : {std::string_view("varneth-notes/1:"), code}) {
    for (unsigned char c : part) {
      hash ^= c;
      hash *= 1099511628211ull;
    }
  }
  return std::to_string(hash);
}

}  // namespace varneth::online
