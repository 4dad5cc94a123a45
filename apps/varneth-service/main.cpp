// varneth-service: the online service that the player's notes, multiplayer, chat and remote
// game files talk to, over HTTP (its own small HTTP/1.1 front, service/http_server.h).
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/terminal_text.h"
#include "platform/ui_message.h"
#if VARNETH_SERVICE_TRANSLATED
#include "platform/qt/ui_language.h"
#endif
#include "service/handler.h"
#include "service/http_server.h"
#include "service/rate_limiter.h"
#include "service/store.h"

namespace {

using namespace varneth::service;

constexpr char kUsage[] = QT_TRANSLATE_NOOP(
    "varneth-service",
    "Usage: varneth-service [--host ADDRESS] [--port N] [--db PATH|postgresql://...]\n"
    "                       [--files DIR] [--rate N] [--joins N] [--idle-days N]\n"
    "                       [--trusted-proxy ADDRESS]... [--max-connections N]\n"
    "                       [--per-address N] [--workers N] [--keep-alive SECONDS]\n"
    "  Answers the player's online requests: notes, multiplayer groups, chat and game files.\n"
    "  --host ADDRESS  the address to listen on (default 127.0.0.1)\n"
    "  --port N        the port (default 8080; 0 picks a free one, printed at start)\n"
    "  --db PATH       the SQLite file of the store (default $XDG_DATA_HOME/varneth/service.db)\n"
    "  --db URL        a postgresql:// URL: several services may then share one database\n"
    "  --files DIR     serve the game files DIR/<game>/<name> (none without it)\n"
    "  --rate N        requests a second allowed to each client address (default 200;\n"
    "                  0 for no limit, as behind a load balancer that limits them itself)\n"
    "  --joins N       group joins a minute allowed to each client address (default 30; 0 for\n"
    "                  no limit)\n"
    "  --idle-days N   days after which a group without members and without writes loses its\n"
    "                  registers, objects and messages (default 30; 0 keeps them for ever)\n"
    "  --trusted-proxy ADDRESS\n"
    "                  a reverse proxy (repeatable): for requests from it, the client's address\n"
    "                  is the last X-Forwarded-For entry that is not a trusted proxy; its own\n"
    "                  connections are not capped per address\n"
    "  --max-connections N  open connections in all (default 10000, within the descriptor\n"
    "                  limit)\n"
    "  --per-address N connections open at once from one address (default 64)\n"
    "  --workers N     threads that answer requests (default 16)\n"
    "  --keep-alive SECONDS  idle time before a kept-alive connection is closed (default 5;\n"
    "                  1 while every worker is busy or connections near their cap)\n"
    "  --help, --version\n"
    "See docs/service.md for every address and its replies, and for the limits.\n");

// A text of the service for its operator (marked with QT_TRANSLATE_NOOP("varneth-service", ...))
// in the operator's language, with %1 to %9 replaced by `args` as they are. Built without Qt, the
// service speaks English.
std::string Say(const char* source, std::initializer_list<std::string_view> args = {}) {
#if VARNETH_SERVICE_TRANSLATED
  return varneth::UiText("varneth-service", source, args);
#else
  return varneth::FillPlaceholders(source, args);
#endif
}

// "varneth-service: MESSAGE" on `stream`, in the terminal's encoding.
void Tell(std::FILE* stream, const std::string& message) {
  std::fprintf(stream, "varneth-service: %s\n", varneth::MessageForTerminal(message).c_str());
}

struct Options {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string db;
  std::string files;
  double rate = 200;
  std::int64_t joinsPerMinute = 30;
  std::int64_t idleDays = 30;
  HttpServerOptions http;
};

// A whole number in [low, high], or an exception.
long long Number(const std::string& value, long long low, long long high) {
  std::size_t used = 0;
  const long long n = std::stoll(value, &used);
  if (used != value.size() || n < low || n > high) throw std::out_of_range("value");
  return n;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::fputs(varneth::MessageForTerminal(Say(kUsage)).c_str(), stdout);
      std::exit(0);
    }
    if (arg == "--version") {
      std::printf("varneth-service %s\n", VARNETH_BUILD_VERSION);
      std::exit(0);
    }
    if (i + 1 >= argc) {
      Tell(stderr,
           Say(QT_TRANSLATE_NOOP("varneth-service", "unknown option or missing value: %1"), {arg}));
      return false;
    }
    const std::string value = argv[++i];
    try {
      if (arg == "--host") {
        options.host = value;
      } else if (arg == "--port") {
        options.port = static_cast<int>(Number(value, 0, 65535));
      } else if (arg == "--db") {
        options.db = value;
      } else if (arg == "--files") {
        options.files = value;
      } else if (arg == "--rate") {
        std::size_t used = 0;
        options.rate = std::stod(value, &used);
        if (used != value.size() || !(options.rate >= 0)) throw std::out_of_range("rate");
      } else if (arg == "--joins") {
        options.joinsPerMinute = Number(value, 0, 1000000);
      } else if (arg == "--idle-days") {
        options.idleDays = Number(value, 0, 100000);
      } else if (arg == "--trusted-proxy") {
        const std::string address = NormalizeAddress(value);
        if (address.empty()) throw std::out_of_range("address");
        options.http.trustedProxies.push_back(address);
      } else if (arg == "--max-connections") {
        options.http.maxConnections = static_cast<std::size_t>(Number(value, 1, 1000000));
      } else if (arg == "--per-address") {
        options.http.maxPerAddress = static_cast<std::size_t>(Number(value, 1, 1000000));
      } else if (arg == "--workers") {
        options.http.workers = static_cast<std::size_t>(Number(value, 1, 1024));
      } else if (arg == "--keep-alive") {
        options.http.keepAliveMs = static_cast<int>(Number(value, 1, 3600)) * 1000;
      } else {
        Tell(stderr, Say(QT_TRANSLATE_NOOP("varneth-service", "unknown option: %1"), {arg}));
        return false;
      }
    } catch (const std::exception&) {
      Tell(stderr, Say(QT_TRANSLATE_NOOP("varneth-service", "bad value for %1: %2"), {arg, value}));
      return false;
    }
  }
  return true;
}

// Each connection takes a descriptor: the soft limit is raised to the hard one, and the
// connections are capped below what remains for the store and the files being sent.
void FitConnectionsToDescriptors(HttpServerOptions& http) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  // A descriptor for each connection, and some for the store and the files being sent.
  const rlim_t reserve = 256 + http.workers;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= http.maxConnections + reserve) return;
  const std::size_t fit =
      limit.rlim_cur > reserve + 1 ? static_cast<std::size_t>(limit.rlim_cur - reserve) : 1;
  Tell(stderr, Say(QT_TRANSLATE_NOOP("varneth-service",
                                     "%1 connections at most (the descriptor limit is %2)"),
                   {std::to_string(fit), std::to_string(limit.rlim_cur)}));
  http.maxConnections = std::max<std::size_t>(1, fit);
}

// The default store: service.db in the player's data folder, which is made when missing.
std::string DefaultDatabase() {
  const std::string folder = varneth::DataFolder();
  if (folder.empty()) return "service.db";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder + "/service.db";
}

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(varneth::MessageForTerminal(Say(kUsage)).c_str(), stderr);
    return 2;
  }
  if (options.db.empty()) options.db = DefaultDatabase();

  // SIGTERM and SIGINT are taken by one thread that stops the server, so that Run() returns
  // and the store is closed in order.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<Store> store;
  try {
    store = OpenStore(options.db);
  } catch (const std::exception& e) {
    // The store's own words (SQLite's, PostgreSQL's) stay as they come.
    Tell(stderr,
         Say(QT_TRANSLATE_NOOP("varneth-service", "the store did not open: %1"), {e.what()}));
    return 1;
  }
  if (!options.files.empty() && !std::filesystem::is_directory(options.files))
    Tell(stderr,
         Say(QT_TRANSLATE_NOOP("varneth-service", "no folder %1: no game files will be served"),
             {options.files}));

  ServiceOptions serviceOptions;
  serviceOptions.filesFolder = options.files;
  serviceOptions.joinsPerMinute = options.joinsPerMinute;
  serviceOptions.groupIdleExpiry = options.idleDays * 24 * 60 * 60;
  ServiceHandler handler(*store, serviceOptions);
  RateLimiter limiter(options.rate, options.rate * 2);

  options.http.host = options.host;
  options.http.port = options.port;
  FitConnectionsToDescriptors(options.http);
  auto answer = [&](const ServiceRequest& request) {
    // The client's address: behind a trusted proxy, the one it forwarded.
    if (!limiter.Allow(request.clientAddress, SteadyMs())) {
      ServiceReply refusal;
      refusal.status = 429;
      refusal.body = "too many requests";
      refusal.contentType = "text/plain";
      return refusal;
    }
    ServiceReply reply = handler.Handle(request);
    // The log of failed requests stays in English whatever the locale: one fixed form that log
    // collectors and grep can match, in the words of the store and the handler that wrote it.
    if (!reply.error.empty())
      std::fprintf(stderr, "varneth-service: %s %s: %s\n", request.method.c_str(),
                   request.path.c_str(), reply.error.c_str());
    return reply;
  };
  HttpServer server(options.http, answer, TakesBody);
  int port = -1;
  try {
    port = server.Listen();
  } catch (const std::exception& e) {
    Tell(stderr, Say(QT_TRANSLATE_NOOP("varneth-service", "cannot listen on %1 port %2: %3"),
                     {options.host, std::to_string(options.port), e.what()}));
    return 1;
  }

  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
  });
  // The address is the line's only "http://", in every language: scripts read the port there.
  Tell(stdout, Say(QT_TRANSLATE_NOOP("varneth-service", "listening on %1 (store: %2)"),
                   {"http://" + options.host + ":" + std::to_string(port) + "/",
                    IsPostgresUrl(options.db) ? "PostgreSQL" : options.db}));
  std::fflush(stdout);

  bool ok = true;
  try {
    server.Run();
  } catch (const std::exception& e) {
    Tell(stderr, Say(QT_TRANSLATE_NOOP("varneth-service", "the server stopped with an error: %1"),
                     {e.what()}));
    ok = false;
  }
  // Wakes the signal thread when the server stopped by itself.
  if (stopper.joinable()) {
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  }
  store.reset();
  return ok ? 0 : 1;
}
