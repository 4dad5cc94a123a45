// service_load --players: thousands of simulated players on keep-alive connections (each joins a
// group, polls the chat every second, sends a position, a chat line and a note now and then).
// One thread drives every connection through libcurl's multi interface.
#include "service_players.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "load_support.h"

using load::Clock;
using load::Escape;
using load::FileLimit;
using load::Latencies;
using load::MemoryWatch;
using load::ParseTarget;
using load::RaiseFileLimit;
using load::Seconds;
using load::SecondsSince;
using load::TakeReply;
using load::Target;

namespace {

constexpr long kRequestTimeoutMs = 10000;
// After a kill, requests in flight to the killed node may fail; later ones must not.
constexpr double kKillGraceSeconds = 3;
constexpr long kJoinsInFlight = 64;
// The longest the players may take to join, on a machine that is busy with other work.
constexpr double kJoinSeconds = 900;

// SIGINT or SIGTERM ends the joining or the measure early; the figures so far are printed.
volatile sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

// --- Players ----------------------------------------------------------------------------------

enum class Step { kJoin, kPlayers, kMessages, kPosition, kChat, kNote };

const char* StepName(Step step) {
  switch (step) {
    case Step::kJoin:
      return "join (MPentragrp)";
    case Step::kPlayers:
      return "player list (MPgetjgs)";
    case Step::kMessages:
      return "messages (MPgetmsg)";
    case Step::kPosition:
      return "position (MPputjogpos)";
    case Step::kChat:
      return "chat line (MPputmsg)";
    case Step::kNote:
      return "note (ONsavenota)";
  }
  return "?";
}

struct Player {
  int index = 0;
  int group = 0;
  bool polling = true;
  bool joined = false;
  bool busy = false;
  CURL* easy = nullptr;
  curl_slist* resolve = nullptr;
  curl_slist* connectTo = nullptr;
  curl_mime* mime = nullptr;
  Step step = Step::kJoin;
  std::string reply;
  std::string written;  // the text of the write in flight
  Clock::time_point sentAt;
  Clock::time_point nextPoll, nextPosition, nextChat, nextNote;
  long lastMessage = 0;
  // Where the player is: each position moves it to the other place, so that every position is
  // a write, as a real player's is; the chat's poll names the place too.
  bool onBeach = true;
  int writes = 0;
  int joinTries = 0;
  char error[CURL_ERROR_SIZE] = {};
};

// The counts of one kind of request.
struct Tally {
  long ok = 0, failed = 0;
};

class Players {
 public:
  Players(const PlayersOptions& options, const Target& target)
      : o_(options), target_(target), random_(20261213) {
    game_ = "carga-" + std::to_string(getpid()) + "-" + std::to_string(std::time(nullptr));
    // libcurl says which sockets to watch and when its next time-out is due; the loop waits on
    // them with epoll and hands libcurl only the sockets that are ready. (curl_multi_perform
    // would look at every request in flight, each with a system call, at every turn: with
    // thousands in flight the generator, not the service, was what the latencies measured.)
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    // A multi handle for every kPlayersPerMulti players: libcurl finds a connection to reuse in
    // a hash table of a fixed 97 slots, so with 10,000 connections in one handle each request
    // walked long lists, and the generator spent half its time there.
    shards_.resize(
        static_cast<std::size_t>((o_.players + kPlayersPerMulti - 1) / kPlayersPerMulti));
    for (std::size_t i = 0; i < shards_.size(); ++i) {
      Shard& shard = shards_[i];
      shard.owner = this;
      shard.index = static_cast<std::uint32_t>(i);
      shard.multi = curl_multi_init();
      // Every player's connection stays in the cache between its requests.
      curl_multi_setopt(shard.multi, CURLMOPT_MAXCONNECTS, long{kPlayersPerMulti + 64});
      curl_multi_setopt(shard.multi, CURLMOPT_SOCKETFUNCTION, WatchSocket);
      curl_multi_setopt(shard.multi, CURLMOPT_SOCKETDATA, &shard);
      curl_multi_setopt(shard.multi, CURLMOPT_TIMERFUNCTION, SetTimer);
      curl_multi_setopt(shard.multi, CURLMOPT_TIMERDATA, &shard);
    }
    const int polling = o_.polling < 0 ? o_.players : std::min(o_.polling, o_.players);
    players_.resize(static_cast<std::size_t>(o_.players));
    for (int i = 0; i < o_.players; ++i) {
      Player& p = players_[static_cast<std::size_t>(i)];
      p.index = i;
      p.group = i / std::max(1, o_.groupSize);
      // Spread the pollers over the groups rather than filling the first groups with them.
      p.polling = polling > 0 && (static_cast<long>(i) * polling / o_.players !=
                                  static_cast<long>(i + 1) * polling / o_.players);
      p.easy = MakeHandle(p);
    }
    groups_ = (o_.players + std::max(1, o_.groupSize) - 1) / std::max(1, o_.groupSize);
    ackedChat_.resize(static_cast<std::size_t>(groups_));
    ackedNotes_.resize(static_cast<std::size_t>(groups_));
  }
  ~Players() {
    for (Player& p : players_) {
      if (p.busy) curl_multi_remove_handle(MultiOf(p), p.easy);
      curl_easy_cleanup(p.easy);
      curl_slist_free_all(p.resolve);
      curl_slist_free_all(p.connectTo);
      curl_mime_free(p.mime);
    }
    for (Shard& shard : shards_) curl_multi_cleanup(shard.multi);
    if (epoll_ >= 0) close(epoll_);
  }

  int Run() {
    MemoryWatch memory(o_.pids);
    std::printf(
        "service_load: %d players (%d polling every second) in groups of %d at %s, "
        "game %s, load average %s\n",
        o_.players, CountPolling(), o_.groupSize, target_.base.c_str(), game_.c_str(),
        LoadAverage().c_str());
    std::fflush(stdout);
    const auto start = Clock::now();
    // Joins, spread at the ramp's rate.
    for (Player& p : players_) Schedule(p, start + Seconds(p.index / o_.rampPerSecond));
    Loop(
        memory, [&] { return joinsDone_ >= o_.players; }, start + Seconds(kJoinSeconds));
    const double rampSeconds = SecondsSince(start);
    std::printf(
        "service_load: %ld of %d players joined in %.1f s (%ld join failures), %zu "
        "connections open\n",
        joined_, o_.players, rampSeconds, tallies_[Step::kJoin].failed, OpenConnections());
    std::fflush(stdout);

    // The measure: from here on every request counts.
    measuring_ = true;
    measureStart_ = Clock::now();
    const auto end = measureStart_ + Seconds(o_.seconds);
    Loop(
        memory, [&] { return Clock::now() >= end; }, end + Seconds(1));
    const double measured = SecondsSince(measureStart_);
    const std::size_t open = OpenConnections();
    measuring_ = false;
    stopping_ = true;
    // The requests in flight finish (their writes may be acknowledged); no new one starts.
    Loop(
        memory, [&] { return inFlight_ == 0; }, Clock::now() + Seconds(15));
    memory.Sample();

    long failed = 0;
    for (const auto& [step, tally] : tallies_) {
      std::printf("service_load:   %-24s %8ld ok %6ld failed\n", StepName(step), tally.ok,
                  tally.failed);
      failed += tally.failed;
    }
    const double p50 = latency_.Percentile(0.5), p99 = latency_.Percentile(0.99),
                 slowest = latency_.Percentile(1.0);
    std::printf(
        "service_load: %ld requests in %.1f s = %.0f requests/s, p50 %.1f ms, p99 %.1f "
        "ms, max %.0f ms, %ld errors; %zu connections open at the end; load average %s\n",
        measuredOk_, measured, measuredOk_ / std::max(measured, 1e-9), p50, p99, slowest, failed,
        open, LoadAverage().c_str());
    for (const auto& [what, count] : errorKinds_)
      std::printf("service_load:   error x%ld: %s\n", count, what.c_str());
    if (killed_) {
      std::printf(
          "service_load: killed %d with SIGKILL after %.1f s: %ld requests failed in "
          "the %.0f s after, %ld later; %ld succeeded after the kill\n",
          o_.killPid, o_.killAfter, failedInGrace_, kKillGraceSeconds,
          failed - failedInGrace_ - failedBeforeKill_, okAfterKill_);
    }
    memory.Print();
    bool good = failed - failedInGrace_ == 0 && joined_ == o_.players;
    if (killed_ && okAfterKill_ == 0) good = false;
    if (o_.verify && !Verify()) good = false;
    std::fflush(stdout);
    return good ? 0 : 1;
  }

 private:
  CURL* MakeHandle(Player& p) {
    CURL* easy = curl_easy_init();
    // A host name of its own for each player's connection, so that libcurl never lends one
    // player's connection to another: every player holds one, as a real player does. The name
    // is only where to connect; the URL, and the certificate check, keep the service's host.
    const std::string name = "player" + std::to_string(p.index) + ".load";
    const std::string port = std::to_string(target_.port);
    p.resolve = curl_slist_append(nullptr, (name + ":" + port + ":127.0.0.1").c_str());
    p.connectTo =
        curl_slist_append(nullptr, (target_.host + ":" + port + ":" + name + ":" + port).c_str());
    curl_easy_setopt(easy, CURLOPT_RESOLVE, p.resolve);
    curl_easy_setopt(easy, CURLOPT_CONNECT_TO, p.connectTo);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &p);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, TakeReply);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &p.reply);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, p.error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, kRequestTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kRequestTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, 3600L);
    // The cookie engine: a member secret that the join sets goes back with the later requests.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    if (!o_.ca.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, o_.ca.c_str());
    return easy;
  }

  int CountPolling() const {
    return static_cast<int>(
        std::count_if(players_.begin(), players_.end(), [](const Player& p) { return p.polling; }));
  }

  std::size_t OpenConnections() const {
    // Descriptors of this process that are sockets: one per open connection.
    std::size_t sockets = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
      std::error_code linkError;
      const auto target = std::filesystem::read_symlink(entry.path(), linkError);
      if (!linkError && target.string().starts_with("socket:")) ++sockets;
    }
    return sockets;
  }

  static std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
  }

  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }

  void Schedule(Player& p, Clock::time_point at) { due_.push({at, p.index}); }

  // The player's next request after `now`: the earliest of its timers.
  void ScheduleNext(Player& p) {
    if (stopping_) return;
    Clock::time_point next = p.nextPosition;
    if (p.polling) next = std::min({next, p.nextPoll, p.nextChat, p.nextNote});
    Schedule(p, next);
  }

  std::string Query(const Player& p, bool chatNames) const {
    // A join retried after a failure takes a new nickname: the first one may have gone through.
    const std::string nick = "p" + std::to_string(p.index) +
                             (p.joinTries ? "r" + std::to_string(p.joinTries) : std::string());
    const std::string group = "g" + std::to_string(p.group);
    const std::string place = p.onBeach ? "praia" : "farol";
    return "Pfx=" + Escape(game_) + (chatNames ? "&Grupo=" : "&Grp=") + group +
           (chatNames ? "&Posic=" + place + "&Nick=" + nick
                      : "&Jog=" + Escape(nick + "|" + place + "|carga"));
  }

  void Start(Player& p, Step step) {
    p.step = step;
    p.reply.clear();
    curl_mime_free(p.mime);
    p.mime = nullptr;
    std::string url = target_.base + "varneth/trovk/";
    const auto addField = [&](const char* name, const std::string& value) {
      p.mime = curl_mime_init(p.easy);
      curl_mimepart* part = curl_mime_addpart(p.mime);
      curl_mime_name(part, name);
      curl_mime_data(part, value.data(), value.size());
    };
    switch (step) {
      case Step::kJoin:
        url += "MPentragrp.php?" + Query(p, false) + "&Opc=in";
        break;
      case Step::kPlayers:
        url += "MPgetjgs.php?" + Query(p, true);
        break;
      case Step::kMessages:
        url += "MPgetmsg.php?" + Query(p, true) + "&NuMsg=" + std::to_string(p.lastMessage);
        break;
      case Step::kPosition:
        p.onBeach = !p.onBeach;
        url += "MPputjogpos.php?" + Query(p, false);
        break;
      case Step::kChat:
        p.written = "c" + std::to_string(p.index) + "-" + std::to_string(++p.writes);
        url += "MPputmsg.php?" + Query(p, true);
        addField("Texto", p.written);
        break;
      case Step::kNote:
        p.written = "n" + std::to_string(p.index) + "-" + std::to_string(++p.writes);
        url += "ONsavenota.php?Pfx=" + Escape(game_) + "&Codx=4242&Autor=p" +
               std::to_string(p.index) + "&Cat=g" + std::to_string(p.group);
        addField("Nota", p.written);
        break;
    }
    curl_easy_setopt(p.easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(p.easy, CURLOPT_MIMEPOST, p.mime);
    if (!p.mime) curl_easy_setopt(p.easy, CURLOPT_HTTPGET, 1L);
    p.sentAt = Clock::now();
    p.busy = true;
    ++inFlight_;
    curl_multi_add_handle(MultiOf(p), p.easy);
  }

  // The request that is due for this player now.
  void StartDue(Player& p, Clock::time_point now) {
    if (p.busy || stopping_) return;
    if (!p.joined) {
      // Joins go at the service's pace: a few in flight at once, the others wait their turn.
      if (joinsInFlight_ >= kJoinsInFlight) return waitingJoins_.push_back(p.index);
      ++joinsInFlight_;
      return Start(p, Step::kJoin);
    }
    // The most overdue of the player's timers goes first, so that slow polls do not starve its
    // writes (a player's requests go one after the other on its connection).
    Clock::time_point* timer = &p.nextPosition;
    Step step = Step::kPosition;
    if (p.polling) {
      for (auto [t, s] :
           {std::pair{&p.nextPoll, Step::kPlayers}, std::pair{&p.nextChat, Step::kChat},
            std::pair{&p.nextNote, Step::kNote}}) {
        if (*t < *timer) {
          timer = t;
          step = s;
        }
      }
    }
    if (*timer > now) return ScheduleNext(p);
    switch (step) {
      case Step::kPlayers:
        // The chat's timer ticks every second; a tick that comes while a poll is still out is
        // lost, so a late poll does not bring a burst of polls after it.
        p.nextPoll = std::max(p.nextPoll + Seconds(1), now);
        break;
      case Step::kPosition:
        p.nextPosition = now + Seconds(p.polling ? Uniform(5, 15) : Uniform(20, 40));
        break;
      case Step::kChat:
        p.nextChat = now + Seconds(Uniform(10, 30));
        break;
      default:
        p.nextNote = now + Seconds(Uniform(20, 60));
        break;
    }
    Start(p, step);
  }

  void Finish(CURL* easy, CURLcode code) {
    Player* pp = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &pp);
    Player& p = *pp;
    curl_multi_remove_handle(MultiOf(p), easy);
    p.busy = false;
    --inFlight_;
    const auto now = Clock::now();
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    std::string problem;
    if (code != CURLE_OK) {
      // The library's text alone: the details name the player's own host name.
      problem = curl_easy_strerror(code);
    } else if (status != 200) {
      problem = "HTTP " + std::to_string(status);
    } else if (!p.reply.starts_with('*')) {
      problem = "refused: " + p.reply.substr(0, 80);
    }
    Tally& tally = tallies_[p.step];
    const bool counts = measuring_ || p.step == Step::kJoin;
    if (problem.empty()) {
      if (counts) ++tally.ok;
      if (measuring_) {
        ++measuredOk_;
        latency_.Add(now - p.sentAt);
      }
      if (killed_ && now > killedAt_) ++okAfterKill_;
    } else if (counts) {
      ++tally.failed;
      if (errorKinds_.size() < 20 || errorKinds_.contains(StepName(p.step) + (": " + problem)))
        ++errorKinds_[StepName(p.step) + (": " + problem)];
      if (killed_ && p.sentAt < killedAt_ + Seconds(kKillGraceSeconds))
        ++failedInGrace_;
      else if (!killed_)
        ++failedBeforeKill_;
    }
    const bool ok = problem.empty();
    switch (p.step) {
      case Step::kJoin:
        --joinsInFlight_;
        if (!waitingJoins_.empty() && !stopping_) {
          ++joinsInFlight_;
          Start(players_[static_cast<std::size_t>(waitingJoins_.front())], Step::kJoin);
          waitingJoins_.pop_front();
        }
        if (ok) {
          p.joined = true;
          if (++joined_ % 2000 == 0) {
            std::printf("service_load: %ld joined\n", joined_);
            std::fflush(stdout);
          }
          p.nextPoll = now + Seconds(Uniform(0, 1));
          p.nextPosition = now + Seconds(Uniform(1, p.polling ? 15 : 40));
          p.nextChat = now + Seconds(Uniform(2, 30));
          p.nextNote = now + Seconds(Uniform(2, 60));
          ++joinsDone_;
          ScheduleNext(p);
        } else if (++p.joinTries >= 3) {
          ++joinsDone_;  // given up: reported as a player that did not join
        } else {
          Schedule(p, now + Seconds(1));
        }
        return;
      case Step::kPlayers:
        if (!stopping_) return Start(p, Step::kMessages);
        return;
      case Step::kMessages:
        if (ok) ReadMessageNumbers(p);
        break;
      case Step::kChat:
        if (ok) ackedChat_[static_cast<std::size_t>(p.group)].push_back(p.written);
        break;
      case Step::kNote:
        if (ok) ackedNotes_[static_cast<std::size_t>(p.group)].push_back(p.written);
        break;
      case Step::kPosition:
        break;
    }
    ScheduleNext(p);
  }

  // Messages come in groups of three lines, the first "*|NUMBER".
  static std::vector<std::pair<long, std::string>> Messages(const std::string& reply) {
    std::vector<std::string> lines;
    std::istringstream in(reply);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<std::pair<long, std::string>> messages;
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
      if (!lines[i].starts_with("*|")) break;
      messages.emplace_back(std::strtol(lines[i].c_str() + 2, nullptr, 10), lines[i + 2]);
    }
    return messages;
  }
  static void ReadMessageNumbers(Player& p) {
    for (const auto& [number, text] : Messages(p.reply))
      p.lastMessage = std::max(p.lastMessage, number);
  }

  CURLM* MultiOf(const Player& p) {
    return shards_[static_cast<std::size_t>(p.index / kPlayersPerMulti)].multi;
  }

  static int WatchSocket(CURL*, curl_socket_t socket, int what, void* data, void*) {
    const Shard& shard = *static_cast<Shard*>(data);
    const int epoll = shard.owner->epoll_;
    if (what == CURL_POLL_REMOVE) {
      epoll_ctl(epoll, EPOLL_CTL_DEL, socket, nullptr);
      return 0;
    }
    epoll_event event{};
    event.events =
        ((what & CURL_POLL_IN) ? EPOLLIN : 0u) | ((what & CURL_POLL_OUT) ? EPOLLOUT : 0u);
    // The shard and the socket, so that the loop hands the socket to its own multi handle.
    event.data.u64 = (std::uint64_t{shard.index} << 32) | static_cast<std::uint32_t>(socket);
    if (epoll_ctl(epoll, EPOLL_CTL_MOD, socket, &event) != 0 && errno == ENOENT)
      epoll_ctl(epoll, EPOLL_CTL_ADD, socket, &event);
    return 0;
  }
  static int SetTimer(CURLM*, long ms, void* data) {
    static_cast<Shard*>(data)->timer =
        ms < 0 ? std::nullopt : std::optional(Clock::now() + std::chrono::milliseconds(ms));
    return 0;
  }

  void TakeFinished(CURLM* multi) {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
    }
  }

  template <typename Done>
  void Loop(MemoryWatch& memory, Done done, Clock::time_point giveUp) {
    auto nextSample = Clock::now();
    std::vector<epoll_event> events(1024);
    int running = 0;
    while (!done() && Clock::now() < giveUp && !(stopRequested && !stopping_)) {
      auto now = Clock::now();
      while (!due_.empty() && due_.top().first <= now) {
        const int index = due_.top().second;
        due_.pop();
        StartDue(players_[static_cast<std::size_t>(index)], now);
      }
      for (Shard& shard : shards_) {
        if (!shard.timer || *shard.timer > Clock::now()) continue;
        shard.timer.reset();
        curl_multi_socket_action(shard.multi, CURL_SOCKET_TIMEOUT, 0, &running);
        TakeFinished(shard.multi);
      }
      now = Clock::now();
      if (now >= nextSample) {
        memory.Sample();
        nextSample = now + Seconds(1);
      }
      if (measuring_ && o_.killPid > 0 && !killed_ &&
          now >= measureStart_ + Seconds(o_.killAfter)) {
        kill(o_.killPid, SIGKILL);
        killed_ = true;
        killedAt_ = now;
        std::printf("service_load: killed %d with SIGKILL\n", o_.killPid);
        std::fflush(stdout);
      }
      // Until the next player's request, libcurl's time-out, or 20 ms at most.
      auto until = now + std::chrono::milliseconds(20);
      if (!due_.empty()) until = std::min(until, due_.top().first);
      for (const Shard& shard : shards_)
        if (shard.timer) until = std::min(until, *shard.timer);
      const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
      const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                               static_cast<int>(std::clamp<std::int64_t>(waitMs, 0, 20)));
      for (int i = 0; i < n; ++i) {
        int flags = 0;
        if (events[i].events & (EPOLLIN | EPOLLHUP)) flags |= CURL_CSELECT_IN;
        if (events[i].events & EPOLLOUT) flags |= CURL_CSELECT_OUT;
        if (events[i].events & EPOLLERR) flags |= CURL_CSELECT_ERR;
        CURLM* multi = shards_[events[i].data.u64 >> 32].multi;
        curl_multi_socket_action(multi, static_cast<curl_socket_t>(events[i].data.u64 & 0xffffffff),
                                 flags, &running);
        TakeFinished(multi);
      }
    }
  }

  // One GET on its own handle, outside the players' loop.
  std::optional<std::string> Fetch(CURL* easy, const std::string& url) {
    std::string reply;
    Player* p = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &p);
    // Out of the multi handle the player's name must be given again: libcurl reads the list
    // into the resolver's cache of the handle it runs in, once.
    if (p) curl_easy_setopt(easy, CURLOPT_RESOLVE, p->resolve);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    const CURLcode code = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (p) curl_easy_setopt(easy, CURLOPT_WRITEDATA, &p->reply);
    if (code != CURLE_OK || status != 200) {
      std::printf("service_load: reading back %s failed: %s, HTTP %ld\n", url.c_str(),
                  curl_easy_strerror(code), status);
      return std::nullopt;
    }
    return reply;
  }

  // Reads every group's chat and notes back, each through a member of the group (with its
  // secret, where the join gave one), and looks for every acknowledged write.
  bool Verify() {
    long chatAcked = 0, notesAcked = 0, missing = 0, unreadable = 0, unverifiable = 0;
    for (int g = 0; g < groups_; ++g) {
      Player& reader = players_[static_cast<std::size_t>(g * o_.groupSize)];
      const auto& chat = ackedChat_[static_cast<std::size_t>(g)];
      const auto& notes = ackedNotes_[static_cast<std::size_t>(g)];
      chatAcked += static_cast<long>(chat.size());
      notesAcked += static_cast<long>(notes.size());
      const std::string group = "g" + std::to_string(g);
      if (!chat.empty()) {
        // A poll answers the newest 50 messages: beyond them a group cannot be read back whole.
        const auto reply = Fetch(reader.easy, target_.base + "varneth/trovk/MPgetmsg.php?" +
                                                  Query(reader, true) + "&NuMsg=0");
        std::unordered_set<std::string> stored;
        if (reply) {
          for (const auto& [number, text] : Messages(*reply)) stored.insert(text);
        } else {
          ++unreadable;
        }
        if (chat.size() > 50) {
          unverifiable += static_cast<long>(chat.size());
        } else {
          for (const std::string& text : chat) {
            if (stored.contains(text)) continue;
            if (++missing <= 10) std::printf("service_load: chat line missing: %s\n", text.c_str());
          }
        }
      }
      if (!notes.empty()) {
        const std::string where = "Pfx=" + Escape(game_) + "&Cat=" + group;
        const auto count =
            Fetch(reader.easy, target_.base + "varneth/trovk/ONqtdnotas.php?" + where);
        const long n = count ? std::strtol(count->c_str(), nullptr, 10) : 0;
        if (!count) ++unreadable;
        std::unordered_set<std::string> stored;
        for (long i = 0; i < std::min<long>(n, 10000); ++i) {
          const auto note = Fetch(reader.easy, target_.base + "varneth/trovk/ONloadnota.php?" +
                                                   where + "&Num=" + std::to_string(i));
          if (note)
            stored.insert(*note);
          else
            ++unreadable;
        }
        for (const std::string& text : notes) {
          if (stored.contains(text)) continue;
          if (++missing <= 10) std::printf("service_load: note missing: %s\n", text.c_str());
        }
      }
    }
    std::printf(
        "service_load: %ld acknowledged chat lines and %ld acknowledged notes: %ld "
        "missing, %ld reads failed%s\n",
        chatAcked, notesAcked, missing, unreadable,
        unverifiable
            ? (", " + std::to_string(unverifiable) + " chat lines in groups past 50 not checked")
                  .c_str()
            : "");
    if (missing == 0 && unreadable == 0)
      std::printf("service_load: every acknowledged write is stored\n");
    return missing == 0 && unreadable == 0;
  }

  const PlayersOptions& o_;
  const Target& target_;
  std::mt19937 random_;
  std::string game_;
  // One multi handle and the time when libcurl wants its time-outs run there.
  struct Shard {
    Players* owner = nullptr;
    std::uint32_t index = 0;
    CURLM* multi = nullptr;
    std::optional<Clock::time_point> timer;
  };
  static constexpr int kPlayersPerMulti = 250;
  std::vector<Shard> shards_;  // sized once: libcurl holds pointers to its elements
  int epoll_ = -1;
  std::vector<Player> players_;
  int groups_ = 0;
  using Due = std::pair<Clock::time_point, int>;
  std::priority_queue<Due, std::vector<Due>, std::greater<>> due_;
  std::map<Step, Tally> tallies_;
  std::map<std::string, long> errorKinds_;
  std::vector<std::vector<std::string>> ackedChat_, ackedNotes_;
  std::deque<int> waitingJoins_;  // players whose join waits for one in flight to end
  Latencies latency_;
  long joined_ = 0, joinsDone_ = 0, inFlight_ = 0, joinsInFlight_ = 0;
  long measuredOk_ = 0;  // requests answered during the measure, joins before it left out
  bool measuring_ = false, stopping_ = false;
  Clock::time_point measureStart_;
  bool killed_ = false;
  Clock::time_point killedAt_;
  long failedInGrace_ = 0, failedBeforeKill_ = 0, okAfterKill_ = 0;
};

}  // namespace

int RunPlayers(const PlayersOptions& options) {
  Target target;
  std::string why;
  if (!ParseTarget(options.url, target, why)) {
    std::fprintf(stderr, "service_load: %s\n", why.c_str());
    return 2;
  }
  RaiseFileLimit();
  if (FileLimit() < static_cast<std::size_t>(options.players) + 64) {
    std::fprintf(stderr, "service_load: %d players need more descriptors than the limit (%zu)\n",
                 options.players, FileLimit());
    return 2;
  }
  curl_global_init(CURL_GLOBAL_ALL);
  signal(SIGINT, RequestStop);
  signal(SIGTERM, RequestStop);
  int status;
  {
    Players players(options, target);
    status = players.Run();
  }
  curl_global_cleanup();
  return status;
}
