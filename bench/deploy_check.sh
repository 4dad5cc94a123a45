#!/usr/bin/env bash
# The reference deployment under players: scripts/service --nodes 2 --postgres (a throwaway
# PostgreSQL, two nodes, nginx with HTTPS), 1,000 simulated players through nginx for 10 s, one
# node killed with SIGKILL in the middle. Passes when the players' requests go on through the
# other node and every acknowledged chat line and note is read back afterwards.
#   deploy_check.sh SERVICE_LOAD VARNETH_SERVICE SOURCE_DIR
# Exits with 77 (skipped) when nginx, openssl or the PostgreSQL server is not installed.
set -euo pipefail
load=$1 service=$2 root=$3

deploy_name=deploy-check
# shellcheck source=../scripts/deploy-lib.sh
source "$root/scripts/deploy-lib.sh"
missing=$(deploy_missing)
if [[ -n "$missing" ]]; then
  echo "deploy-check: skipped: $missing not installed (scripts/install-deps installs them)"
  exit 77
fi

# Temporary folders in the build tree, where what a failed run leaves is easy to find.
export TMPDIR=$PWD/deploy-tmp
mkdir -p "$TMPDIR"
chmod 755 "$TMPDIR"
work=$(mktemp -d "$TMPDIR/check.XXXXXX")
deployment=
finish() {
  if [[ -n "$deployment" ]]; then
    kill -TERM "$deployment" 2>/dev/null || true
    wait "$deployment" 2>/dev/null || true
  fi
  rm -rf "$work"
  rmdir "$TMPDIR" 2>/dev/null || true
}
trap finish EXIT

: >"$work/out"
# Every simulated player comes from 127.0.0.1: no rate or join limit per address.
VARNETH_SERVICE_BINARY=$service "$root/scripts/service" --nodes 2 --postgres --port 0 --rate 0 \
  --joins 0 \
  >"$work/out" 2>"$work/err" &
deployment=$!
for ((i = 0; i < 600; i++)); do
  grep -q 'ready on' "$work/out" && break
  if ! kill -0 "$deployment" 2>/dev/null; then
    echo "deploy-check: the deployment did not start:"
    cat "$work/out" "$work/err"
    exit 1
  fi
  sleep 0.1
done
cat "$work/out"
url=$(sed -n 's|.*ready on \(https://[^ ]*\) .*|\1|p' "$work/out")
ca=$(sed -n 's|.*the certificate players must trust: ||p' "$work/out")
mapfile -t nodes < <(sed -n 's|.*service: node [0-9]* on .*(pid \([0-9]*\))|\1|p' "$work/out")
nginx=$(sed -n 's|.*nginx (pid \([0-9]*\)).*|\1|p' "$work/out")
if [[ -z "$url" || -z "$ca" || ${#nodes[@]} -ne 2 || -z "$nginx" ]]; then
  echo "deploy-check: the deployment did not say where it is:"
  cat "$work/out" "$work/err"
  exit 1
fi

# The players for 10 s after they joined; the first node dies 5 s into it.
status=0
"$load" --players 1000 --service "$url" --ca "$ca" --seconds 10 --ramp 500 \
  --pids "${nodes[0]},${nodes[1]},$nginx" --kill "${nodes[0]}" --kill-after 5 || status=$?
if [[ $status -ne 0 ]]; then
  echo "deploy-check: FAILED (service_load exited with $status); the deployment said:"
  cat "$work/err"
  exit 1
fi
echo "deploy-check: passed"
