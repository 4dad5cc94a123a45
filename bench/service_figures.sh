#!/usr/bin/env bash
# The online service's load figures, one command for all the rows of docs/service.md's table:
# each row starts its own deployment (scripts/service) or node, runs bench/service_load against
# it, stops it, and the script prints one table at the end.
#   bench/service_figures.sh [--build DIR] [ROW...]
# ROWs (all of them by default, in this order):
#   postgres  PostgreSQL, 2 nodes behind nginx (HTTPS): PLAYERS (10000) players joined, POLLING
#             (5000) of them polling every second, for MEASURE_SECONDS (60)
#   sqlite    SQLite, 1 node behind nginx (HTTPS): SQLITE_PLAYERS (1000) players, all polling,
#             for MEASURE_SECONDS
#   idle      one node alone (plain HTTP, SQLite): 1,000 idle or slow connections while one
#             client asks five times a second, for 20 s
# DIR (default build/) holds bench/service_load and apps/varneth-service/varneth-service (a
# RelWithDebInfo or Release build with the benchmarks). Every row runs with --rate 0 --joins 0
# (the simulated players all come from 127.0.0.1) except the idle one, which keeps the node's
# defaults. Each row's full output is kept in $TMPDIR/vn-figures.XXXXXX/ROW.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
rows=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --build)
      build=$(cd "$2" && pwd)
      shift 2
      ;;
    postgres | sqlite | idle)
      rows+=("$1")
      shift
      ;;
    *)
      sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
      exit 2
      ;;
  esac
done
[[ ${#rows[@]} -gt 0 ]] || rows=(postgres sqlite idle)
load=$build/bench/service_load
service=$build/apps/varneth-service/varneth-service
for program in "$load" "$service"; do
  [[ -x $program ]] || { echo "figures: no $program (build the benchmarks first)" >&2; exit 1; }
done
players=${PLAYERS:-10000} polling=${POLLING:-5000} seconds=${MEASURE_SECONDS:-60}
sqlite_players=${SQLITE_PLAYERS:-1000}

work=$(mktemp -d "${TMPDIR:-/tmp}/vn-figures.XXXXXX")
chmod 755 "$work"
deployment=
node=
stop() {
  if [[ -n "$deployment" ]]; then
    kill -TERM "$deployment" 2>/dev/null || true
    wait "$deployment" 2>/dev/null || true
    deployment=
  fi
  if [[ -n "$node" ]]; then
    kill -TERM "$node" 2>/dev/null || true
    wait "$node" 2>/dev/null || true
    node=
  fi
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# deploy NAME ARGS...: scripts/service with ARGS in the background; sets url, ca and pids.
deploy() {
  local name=$1
  shift
  : >"$work/$name.deployment"
  TMPDIR=$work VARNETH_SERVICE_BINARY=$service "$root/scripts/service" "$@" \
    >"$work/$name.deployment" 2>&1 </dev/null &
  deployment=$!
  local i
  for ((i = 0; i < 600; i++)); do
    grep -q 'ready on' "$work/$name.deployment" && break
    kill -0 "$deployment" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -q 'ready on' "$work/$name.deployment"; then
    echo "figures: the deployment for $name did not start:" >&2
    cat "$work/$name.deployment" >&2
    exit 1
  fi
  url=$(sed -n 's|.*ready on \(https://[^ ]*\) .*|\1|p' "$work/$name.deployment")
  ca=$(sed -n 's|.*the certificate players must trust: ||p' "$work/$name.deployment")
  pids=$(sed -n 's|.*(pid \([0-9]*\)).*|\1|p' "$work/$name.deployment" | paste -sd, -)
}

table=()
# row NAME LABEL: one line of the table from the output of service_load in $work/NAME.txt.
row() {
  local out=$work/$1.txt label=$2
  awk -v label="$label" -v now="$(cut -d' ' -f1-3 /proc/loadavg)" '
    /players \(.* polling/ { split($0, a, " "); total = a[2]; sub(/^\(/, "", a[4]); poll = a[4] }
    / joined in / { joined = $2 " in " $8 " s" }
    / requests in / {
      for (i = 1; i <= NF; i++) {
        if ($(i+1) == "requests/s,") rate = $i
        if ($i == "p50") p50 = $(i+1) " ms"
        if ($i == "p99") p99 = $(i+1) " ms"
        if ($i == "max") max = $(i+1) " ms"
        if ($(i+1) == "errors;") errors = $i
        if ($i == "average") load = $(i+1) " " $(i+2) " " $(i+3)
      }
    }
    /the client: / {
      for (i = 1; i <= NF; i++) {
        if ($i == "p50") p50 = $(i+1) " ms"
        if ($i == "p99") p99 = $(i+1)
        if ($i == "max") max = $(i+1) " ms"
        if ($(i+1) == "failed;") errors = $i
      }
      sub(/,$/, "", p99); p99 = p99 " ms"; rate = "5 (the client)"
    }
    /idle or slow connections to/ { total = $2 " idle or slow"; poll = "-" }
    /memory of .*\(varneth-service\)/ { v = $(NF-8) + 0; if (v > node) node = v }
    /memory of .*\(nginx\)/ { pss += $(NF-3) + 0 }
    / missing, / { chat = $2; notes = $7; missing = $10 }
    /every acknowledged write is stored/ { stored = 1 }
    END {
      writes = "-"
      if (stored) writes = "all " chat " chat lines and " notes " notes"
      else if (chat != "") writes = missing " of " chat " chat lines and " notes " notes missing"
      printf "| %s | %s (%s) | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", label,
        total, poll, joined ? joined : "-", rate, p50, p99, max, errors, writes,
        node ? node " MB" : "-", pss ? pss " MB" : "-", load ? load : now
    }' "$out"
}

for name in "${rows[@]}"; do
  echo "figures: $name (load average $(cut -d' ' -f1-3 /proc/loadavg))" >&2
  case $name in
    postgres)
      deploy postgres --nodes 2 --postgres --port 0 --rate 0 --joins 0
      "$load" --players "$players" --polling "$polling" --seconds "$seconds" --service "$url" \
        --ca "$ca" --pids "$pids" >"$work/postgres.txt" 2>&1 || true
      stop
      table+=("$(row postgres "PostgreSQL, 2 nodes, nginx")")
      ;;
    sqlite)
      deploy sqlite --nodes 1 --port 0 --rate 0 --joins 0 --db "$work/sqlite.db"
      "$load" --players "$sqlite_players" --seconds "$seconds" --service "$url" --ca "$ca" \
        --pids "$pids" >"$work/sqlite.txt" 2>&1 || true
      stop
      table+=("$(row sqlite "SQLite, 1 node, nginx")")
      ;;
    idle)
      : >"$work/idle.node"
      "$service" --host 127.0.0.1 --port 0 --db "$work/idle.db" >"$work/idle.node" 2>&1 \
        </dev/null &
      node=$!
      port=
      for ((i = 0; i < 300; i++)); do
        port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/idle.node")
        [[ -z "$port" ]] || break
        sleep 0.1
      done
      [[ -n "$port" ]] || { echo "figures: the node did not start" >&2; cat "$work/idle.node" >&2; exit 1; }
      "$load" --idle 1000 --seconds 20 --service "http://127.0.0.1:$port/" \
        >"$work/idle.txt" 2>&1 || true
      stop
      table+=("$(row idle "One node alone, idle and slow connections")")
      ;;
  esac
  grep -v '^service_load:   ' "$work/$name.txt" >&2 || true
done

echo "| Run | Players (polling) | Joined | Requests a second | p50 | p99 | Max | Errors |" \
  "Acknowledged writes stored | Node memory (each, most VmRSS) | nginx memory (all, PSS) |" \
  "Load average |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${table[@]}"
echo "figures: each row's output is in $work" >&2
