// service_load's many-connection modes: simulated players in groups, and idle or slow
// connections beside one measured client. One thread and libcurl's multi interface hold them all.
#pragma once

#include <string>
#include <vector>

struct PlayersOptions {
  std::string url;  // http:// or https:// on localhost or 127.x.x.x, ending in "/"
  std::string ca;   // the CA file for https (empty: the system's)
  int players = 0;
  int polling = -1;  // how many of the players poll every second (-1: all)
  int groupSize = 10;
  double seconds = 10;
  double rampPerSecond = 1000;  // joins started a second
  std::vector<int> pids;        // processes whose memory is reported (empty: found by name)
  int killPid = 0;              // killed with SIGKILL after killAfter seconds of the measure
  double killAfter = 0;
  bool verify = true;  // read every acknowledged write back at the end
  int idle = 0;        // --idle: connections held idle or slow
};

// Runs the players; prints the figures. 0 when every request of the measure succeeded (outside
// the seconds after a kill) and every acknowledged write was read back; 1 otherwise.
int RunPlayers(const PlayersOptions& options);

// Holds options.idle idle or slow connections while one client sends requests; prints that
// client's latencies. 0 when none of its requests failed.
int RunIdle(const PlayersOptions& options);
