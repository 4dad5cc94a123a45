// The main window's HTTP client: where the service is, the request headers it holds from one
// request to the next, the transport, and the machine's reachability.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "online/http.h"
#include "platform/ui_message.h"

namespace varneth {
class Interpreter;
}

namespace varneth::online {

inline constexpr std::string_view kDefaultServiceRoot = "http://localhost:8080/";
inline constexpr std::string_view kServiceRootVariable = "VARNETH_SERVICE_ROOT";
inline constexpr std::string_view kServiceCaVariable = "VARNETH_SERVICE_CA";
inline constexpr char kUntrustedCertificateNotice[] =
    QT_TRANSLATE_NOOP("Online",
                      "the service's certificate is not trusted: give its CA with --service-ca "
                      "FILE (or VARNETH_SERVICE_CA)");

// The service root: `option` (from "--service") when given, else the environment variable, else
// the default; always ending in "/".
std::string ChooseServiceRoot(std::string_view option);
// The file of the service's certificate authority: `option` (from "--service-ca") when given,
// else the environment variable; empty for the system's authorities alone.
std::string ChooseServiceCa(std::string_view option);

// The last answer of ServiceReachable, kept for a few seconds so that a game asking on every run
// does not wait for a connection each time.
struct ReachabilityMemo {
  std::string root;
  std::chrono::steady_clock::time_point asked;
  bool answer = false;
};

struct OnlineClient {
  std::string serviceRoot = ChooseServiceRoot("");
  // The libcurl transport is made on the first request when nothing was installed.
  std::shared_ptr<HttpTransport> transport;
  // Headers persist from one request to the next; the multiplayer, chat and file requests
  // replace them with ServiceHeaders first.
  HeaderList headers = StartHeaders();
  // Whether the game can go online; null asks whether the service answers (ServiceReachable).
  std::function<bool()> isOnline;
  // Shows the progress of a file download (the download page); may be null.
  std::function<void(uint64_t received, uint64_t total)> progress;
  // The CA file trusted for the service's own addresses (ChooseServiceCa).
  std::string serviceCa = ChooseServiceCa("");
  // Tells the person at the machine something about the connection (the front-end says it in
  // the player's language, not the game's); null writes it in English on standard error.
  std::function<void(const UiMessage&)> notice;
  bool untrustedNoticeGiven = false;
  ReachabilityMemo reachability;
};

OnlineClient& ClientOf(Interpreter& in);
// Sets where the service is for this interpreter's client.
void SetServiceRoot(Interpreter& in, std::string_view root);
// Sets the CA file trusted for the service (ChooseServiceCa).
void SetServiceCa(Interpreter& in, std::string_view caFile);
// Replaces the transport, as tests do with a scripted one.
void SetTransport(Interpreter& in, std::shared_ptr<HttpTransport> transport);

// ServiceBase: the root + "varneth/trovk/".
std::string ServiceBaseOf(Interpreter& in);
// Replaces every header the client holds with ServiceHeaders.
void InstallServiceHeaders(Interpreter& in);

// A query as "name=value" pairs joined by "&", each value encoded as one URI component.
std::string Query(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs);

// Gives a request what every request to the service carries besides its headers: the service's
// CA when it goes to the service, and the repainting while it waits.
void PrepareRequest(Interpreter& in, HttpRequest& request);
// After a failed request: an untrusted certificate is reported to the person, once per run.
void NoteFailure(Interpreter& in, const HttpReply& reply);
// A message for the person at the machine (OnlineClient::notice).
void Notice(Interpreter& in, const UiMessage& message);

// True for an address of this machine: localhost, 127.0.0.0/8 and ::1.
bool IsThisMachine(std::string_view host);
// True for a root reached over plain http on another machine, where what travels can be read
// and changed on the way.
bool PlainHttpElsewhere(const std::string& serviceRoot);

// Sends `request` with the client's headers at that moment.
HttpReply Send(Interpreter& in, HttpRequest request);
// Requests with the client's headers at that moment.
HttpReply Get(Interpreter& in, const std::string& url, std::size_t maxReplyBytes = kMaxTextReply);
HttpReply Post(Interpreter& in, const std::string& url, HeaderList formFields);
// The same, ending the run as an unhandled failure when the request fails.
std::string GetOrFail(Interpreter& in, const std::string& url);
std::string PostOrFail(Interpreter& in, const std::string& url, HeaderList formFields);

// Whether the game can go online: the service at `serviceRoot` accepts a connection within a
// second. The only thing a game talks to is the service, so a machine with a network but no
// service is offline for it, and the game can say so instead of failing its requests. The answer
// is kept for a few seconds, so a script that asks in a loop does not wait each time.
bool ServiceReachable(const std::string& serviceRoot, ReachabilityMemo& memo);
// The same, asking every time.
bool ServiceReachable(const std::string& serviceRoot);
bool IsOnline(Interpreter& in);

// The note code: a salted hash of the machine code without its last four characters, in decimal
// digits. As stable as the machine code, without sending that code in clear.
std::string NoteCode(std::string_view machineCode);

}  // namespace varneth::online
