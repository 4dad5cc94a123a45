// varneth-service: the online service that the player's notes, multiplayer, chat and remote
// game files talk to, over HTTP.
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "platform/files.h"
#include "service/handler.h"
#include "service/rate_limiter.h"
#include "service/store.h"

namespace {

using namespace varneth::service;

constexpr char kUsage[] =
    "Usage: varneth-service [--host ADDRESS] [--port N] [--db PATH|postgresql://...]\n"
    "                       [--files DIR] [--rate N] [--joins N] [--idle-days N]\n"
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
    "  --help, --version\n"
    "See docs/service.md for every address and its replies.\n";

// A request body larger than this is refused with 413: the largest field the service keeps is
// a register write of 64 KiB.
constexpr std::size_t kMaxBody = std::size_t{1} << 20;

// Each open connection holds one worker thread for as long as it is kept alive, and a player's
// chat poll keeps its connection alive for the whole session: the library's default of 8 workers
// left the ninth player waiting. Beyond this many connections at once, run more processes on
// one PostgreSQL database.
constexpr std::size_t kWorkers = 128;

// The library listens with a backlog of 5: in a burst of players connecting at once, the sixth
// connection was dropped and retried by its client a second later.
constexpr int kListenBacklog = 512;

struct Options {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string db;
  std::string files;
  double rate = 200;
  std::int64_t joinsPerMinute = 30;
  std::int64_t idleDays = 30;
};

// A whole number from 0 to `most`, or an exception.
std::int64_t Count(const std::string& value, std::int64_t most) {
  std::size_t used = 0;
  const long long number = std::stoll(value, &used);
  if (used != value.size() || number < 0 || number > most) throw std::out_of_range("count");
  return number;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (arg == "--version") {
      std::printf("varneth-service %s\n", VARNETH_BUILD_VERSION);
      std::exit(0);
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "varneth-service: unknown option or missing value: %s\n", arg.c_str());
      return false;
    }
    const std::string value = argv[++i];
    try {
      if (arg == "--host") {
        options.host = value;
      } else if (arg == "--port") {
        std::size_t used = 0;
        options.port = std::stoi(value, &used);
        if (used != value.size() || options.port < 0 || options.port > 65535)
          throw std::out_of_range("port");
      } else if (arg == "--db") {
        options.db = value;
      } else if (arg == "--files") {
        options.files = value;
      } else if (arg == "--rate") {
        std::size_t used = 0;
        options.rate = std::stod(value, &used);
        if (used != value.size() || !(options.rate >= 0)) throw std::out_of_range("rate");
      } else if (arg == "--joins") {
        options.joinsPerMinute = Count(value, 1000000);
      } else if (arg == "--idle-days") {
        options.idleDays = Count(value, 100000);
      } else {
        std::fprintf(stderr, "varneth-service: unknown option: %s\n", arg.c_str());
        return false;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "varneth-service: bad value for %s: %s\n", arg.c_str(), value.c_str());
      return false;
    }
  }
  return true;
}

// The default store: service.db in the player's data folder, which is made when missing.
std::string DefaultDatabase() {
  const std::string folder = varneth::DataFolder();
  if (folder.empty()) return "service.db";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder + "/service.db";
}

ServiceRequest ToServiceRequest(const httplib::Request& req) {
  ServiceRequest request;
  request.method = req.method == "HEAD" ? "GET" : req.method;
  // The raw target, decoded here as bytes: game texts are Windows-1252, not UTF-8.
  const std::string& target = req.target;
  const auto question = target.find('?');
  request.path = PercentDecode(target.substr(0, question), false);
  if (question != std::string::npos) request.query = ParseQuery(target.substr(question + 1));
  for (const auto& [name, file] : req.files) request.fields.emplace(name, file.content);
  for (const auto& [name, value] : req.headers) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    request.headers.emplace(std::move(lower), value);
  }
  request.clientAddress = req.remote_addr;
  return request;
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
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options.db.empty()) options.db = DefaultDatabase();

  // SIGTERM and SIGINT are taken by one thread that stops the server, so that listen() returns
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
    std::fprintf(stderr, "varneth-service: %s\n", e.what());
    return 1;
  }
  if (!options.files.empty() && !std::filesystem::is_directory(options.files))
    std::fprintf(stderr, "varneth-service: no folder %s: no game files will be served\n",
                 options.files.c_str());

  ServiceOptions serviceOptions;
  serviceOptions.filesFolder = options.files;
  serviceOptions.joinsPerMinute = options.joinsPerMinute;
  serviceOptions.groupIdleExpiry = options.idleDays * 24 * 60 * 60;
  ServiceHandler handler(*store, serviceOptions);
  RateLimiter limiter(options.rate, options.rate * 2);

  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  int listening = -1;
  server.set_socket_options([&listening](int socket) {
    httplib::default_socket_options(socket);
    listening = socket;
  });
  server.set_payload_max_length(kMaxBody);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);
  server.set_keep_alive_timeout(5);
  // A player keeps its connection for every request of a session; the library's default closes
  // it after 5 requests. Replies go out at once instead of waiting for the client's
  // acknowledgement (Nagle's delay made every keep-alive request take 40 ms).
  server.set_keep_alive_max_count(100000);
  server.set_tcp_nodelay(true);
  server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
    if (limiter.Allow(req.remote_addr, SteadyMs()))
      return httplib::Server::HandlerResponse::Unhandled;
    res.status = 429;
    res.set_content("too many requests", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });
  auto answer = [&](const httplib::Request& req, httplib::Response& res) {
    const ServiceReply reply = handler.Handle(ToServiceRequest(req));
    if (!reply.error.empty())
      std::fprintf(stderr, "varneth-service: %s %s: %s\n", req.method.c_str(), req.path.c_str(),
                   reply.error.c_str());
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name.c_str(), value);
    res.set_content(reply.body, reply.contentType.c_str());
  };
  server.Get(".*", answer);
  server.Post(".*", answer);
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content("internal error", "text/plain");
      });

  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port(options.host);
    if (port <= 0) port = -1;
  } else if (!server.bind_to_port(options.host, port)) {
    port = -1;
  }
  if (port < 0) {
    std::fprintf(stderr, "varneth-service: cannot listen on %s port %d\n", options.host.c_str(),
                 options.port);
    return 1;
  }

  // A second listen() on the bound socket only sets its backlog.
  if (listening >= 0) ::listen(listening, kListenBacklog);

  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
  });
  std::printf("varneth-service: listening on http://%s:%d/ (store: %s)\n", options.host.c_str(),
              port, IsPostgresUrl(options.db) ? "PostgreSQL" : options.db.c_str());
  std::fflush(stdout);

  const bool ok = server.listen_after_bind();
  if (!ok) std::fprintf(stderr, "varneth-service: the server stopped with an error\n");
  // Wakes the signal thread when the server stopped by itself.
  if (stopper.joinable()) {
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  }
  store.reset();
  return ok ? 0 : 1;
}
