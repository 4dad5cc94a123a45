# The reference deployment on this machine, as functions for scripts/service and the deploy test
# to source: a throwaway PostgreSQL server, N varneth-service nodes on free loopback ports, and
# nginx in front of them with packaging/nginx/varneth.conf and a self-signed certificate.
# Everything lives in one temporary folder, $deploy_dir, which deploy_stop removes.
#   deploy_begin                         makes $deploy_dir
#   deploy_start_postgres                sets $deploy_db (a postgresql:// URL)
#   deploy_start_nodes N PROGRAM FILES DB [OPTIONS...]
#                                        sets deploy_node_pids / deploy_node_ports
#   deploy_make_certificate              sets $deploy_ca (the file players pass as --service-ca)
#   deploy_start_nginx PORT FILES        sets $deploy_port and $deploy_nginx_pid
#   deploy_stop                          stops all of it and removes $deploy_dir
# The caller sets `set -euo pipefail`; messages go to standard error, prefixed with $deploy_name.

deploy_name=${deploy_name:-deploy}
deploy_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deploy_dir=
deploy_db=
deploy_ca=
deploy_port=
deploy_nginx_pid=
deploy_node_pids=()
deploy_node_ports=()
deploy_pg_bin=
deploy_pg_as=()
deploy_pg_running=0

deploy_say() { echo "$deploy_name: $*" >&2; }

# Programs that refuse to run as root (initdb, pg_ctl, nginx's workers) run as this user then.
deploy_as() {
  local user=$1
  shift
  if [[ $(id -u) -eq 0 ]]; then runuser -u "$user" -- "$@"; else "$@"; fi
}

deploy_begin() {
  deploy_dir=$(mktemp -d "${TMPDIR:-/tmp}/vn-deploy.XXXXXX")
  # Readable by the unprivileged users that PostgreSQL and nginx run as when we are root.
  chmod 755 "$deploy_dir"
}

# Whether the server programs are there: nginx, openssl, initdb.
deploy_find_postgres() {
  local initdb
  initdb=$(command -v initdb || ls /usr/lib/postgresql/*/bin/initdb 2>/dev/null | sort -V |
    tail -n 1 || true)
  [[ -n "$initdb" ]] || return 1
  deploy_pg_bin=$(dirname "$initdb")
  if [[ $(id -u) -eq 0 ]]; then
    id postgres >/dev/null 2>&1 || return 1
    deploy_pg_as=(runuser -u postgres --)
  fi
}
deploy_missing() {
  local missing=()
  command -v nginx >/dev/null || [[ -x /usr/sbin/nginx ]] || missing+=(nginx)
  command -v openssl >/dev/null || missing+=(openssl)
  deploy_find_postgres || missing+=("PostgreSQL server (initdb)")
  echo "${missing[*]}"
}

# A PostgreSQL server of its own on a Unix socket in $deploy_dir/pg (nothing listens on TCP),
# trust authentication, fsync on like a real deployment.
deploy_start_postgres() {
  deploy_find_postgres || { deploy_say "no PostgreSQL server programs (initdb)"; return 1; }
  local pg=$deploy_dir/pg
  mkdir -p "$pg"
  [[ ${#deploy_pg_as[@]} -eq 0 ]] || chown postgres: "$pg"
  if ! "${deploy_pg_as[@]}" "$deploy_pg_bin/initdb" -D "$pg/data" -A trust -U postgres -E UTF8 \
      --no-sync >"$pg/initdb.log" 2>&1; then
    cat "$pg/initdb.log" >&2
    return 1
  fi
  if ! "${deploy_pg_as[@]}" "$deploy_pg_bin/pg_ctl" -D "$pg/data" -l "$pg/server.log" -w -t 60 \
      -o "-k $pg -c listen_addresses= -p 5432 -c max_connections=200" start >/dev/null; then
    cat "$pg/server.log" >&2
    return 1
  fi
  deploy_pg_running=1
  deploy_db="postgresql:///postgres?host=$pg&port=5432&user=postgres"
}

# deploy_start_nodes N PROGRAM FILES DB [OPTIONS...]: N nodes on free loopback ports (each picks
# its own with --port 0 and prints it). --trusted-proxy 127.0.0.1 goes to them when the program
# knows the option, so that behind nginx each player counts as its own address.
deploy_start_nodes() {
  local count=$1 program=$2 files=$3 db=$4
  shift 4
  local extra=()
  if "$program" --help 2>&1 | grep -q -- --trusted-proxy; then
    extra+=(--trusted-proxy 127.0.0.1)
  else
    deploy_say "this varneth-service has no --trusted-proxy: every player behind nginx counts" \
      "as 127.0.0.1 for its rate limit (give --rate 0 to lift it)"
  fi
  local i
  for ((i = 1; i <= count; i++)); do
    local log=$deploy_dir/node$i.log
    # Made here, before the node's own shell opens it, so that it can be read at once.
    : >"$log"
    "$program" --host 127.0.0.1 --port 0 --db "$db" --files "$files" "${extra[@]}" "$@" \
      >"$log" 2>&1 &
    deploy_node_pids+=($!)
    local port= tries
    for ((tries = 0; tries < 300; tries++)); do
      # "listening on http://127.0.0.1:PORT/", in the locale's words around the address.
      port=$(sed -n 's|.* http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$log" |
        head -n 1 || true)
      [[ -z "$port" ]] || break
      kill -0 "${deploy_node_pids[-1]}" 2>/dev/null || break
      sleep 0.1
    done
    if [[ -z "$port" ]]; then
      deploy_say "node $i did not start:"
      cat "$log" >&2
      return 1
    fi
    deploy_node_ports+=("$port")
  done
}

# A self-signed certificate for localhost and 127.0.0.1, which is also the CA file players get.
deploy_make_certificate() {
  local tls=$deploy_dir/tls
  mkdir -p "$tls"
  # An elliptic-curve key: 10,000 players' handshakes cost nginx a fraction of RSA's.
  if ! openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 \
      -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
      -keyout "$tls/privkey.pem" -out "$tls/fullchain.pem" >"$tls/openssl.log" 2>&1; then
    cat "$tls/openssl.log" >&2
    return 1
  fi
  chmod 644 "$tls/fullchain.pem"
  chmod 600 "$tls/privkey.pem"
  [[ $(id -u) -ne 0 ]] || chown www-data: "$tls/privkey.pem"
  deploy_ca=$tls/fullchain.pem
}

# Whether something listens on 127.0.0.1:PORT.
deploy_port_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A port that nothing listens on, from a random start in the unprivileged range.
deploy_free_port() {
  local port=$((20000 + RANDOM % 10000)) tries
  for ((tries = 0; tries < 100; tries++, port++)); do
    deploy_port_taken "$port" || { echo "$port"; return 0; }
  done
  return 1
}

# deploy_start_nginx PORT FILES: nginx in the foreground as an unprivileged user, HTTPS on
# 127.0.0.1:PORT (0: a free one) and plain HTTP (refused) on another free port, in front of the
# nodes started before. Its main configuration is made here; the site is the shipped one with
# its listening addresses, nodes, certificate and files folder filled in.
deploy_start_nginx() {
  local port=$1 files=$2
  local conf=$deploy_dir/nginx
  local nginx
  nginx=$(command -v nginx || echo /usr/sbin/nginx)
  mkdir -p "$conf/snippets" "$conf/temp"
  local node
  for node in "${deploy_node_ports[@]}"; do
    echo "server 127.0.0.1:$node max_fails=3 fail_timeout=5s;"
  done >"$conf/snippets/varneth-nodes.conf"
  cat >"$conf/snippets/varneth-paths.conf" <<EOF
ssl_certificate $deploy_dir/tls/fullchain.pem;
ssl_certificate_key $deploy_dir/tls/privkey.pem;
set \$varneth_files $files;
EOF
  # As many descriptors as the hard limit allows (an unprivileged nginx cannot raise it), and
  # connections to match: 10,000 players need about 10,000 plus a few per node.
  local files_limit connections
  files_limit=$(ulimit -Hn)
  [[ $files_limit == unlimited || $files_limit -gt 40000 ]] && files_limit=40000
  connections=$((files_limit - 64))
  [[ $connections -le 16384 ]] || connections=16384
  local tries
  for ((tries = 0; tries < 5; tries++)); do
    local https=$port plain
    [[ $https != 0 ]] || https=$(deploy_free_port)
    plain=$(deploy_free_port)
    sed -e "s|^\( *\)listen 443 ssl;|\1listen 127.0.0.1:$https ssl;|" \
      -e "s|^\( *\)listen 80;|\1listen 127.0.0.1:$plain;|" -e '/listen \[::\]/d' \
      "$deploy_root/packaging/nginx/varneth.conf" >"$conf/varneth.conf"
    cat >"$conf/nginx.conf" <<EOF
# Made by scripts/deploy-lib.sh for one run of the reference deployment.
daemon off;
master_process on;
worker_processes auto;
worker_rlimit_nofile $files_limit;
pid $conf/nginx.pid;
error_log $conf/error.log warn;
events {
    worker_connections $connections;
}
http {
    access_log off;
    sendfile on;
    tcp_nopush on;
    tcp_nodelay on;
    client_body_temp_path $conf/temp/body;
    proxy_temp_path $conf/temp/proxy;
    fastcgi_temp_path $conf/temp/fastcgi;
    uwsgi_temp_path $conf/temp/uwsgi;
    scgi_temp_path $conf/temp/scgi;
    include varneth.conf;
}
EOF
    [[ $(id -u) -ne 0 ]] || chown -R www-data: "$conf"
    if ! deploy_as www-data "$nginx" -t -q -p "$conf" -c "$conf/nginx.conf" -e "$conf/error.log" \
        2>"$conf/check.log"; then
      cat "$conf/check.log" >&2
      return 1
    fi
    deploy_as www-data "$nginx" -p "$conf" -c "$conf/nginx.conf" -e "$conf/error.log" \
      2>>"$conf/error.log" &
    deploy_nginx_pid=$!
    local wait
    for ((wait = 0; wait < 100; wait++)); do
      kill -0 "$deploy_nginx_pid" 2>/dev/null || break
      if deploy_port_taken "$https"; then
        deploy_port=$https
        # runuser stays as nginx's parent; the master's own process id is in its pid file.
        local master
        master=$(cat "$conf/nginx.pid" 2>/dev/null || true)
        [[ -z "$master" ]] || deploy_nginx_pid=$master
        return 0
      fi
      sleep 0.1
    done
    kill "$deploy_nginx_pid" 2>/dev/null || true
    wait "$deploy_nginx_pid" 2>/dev/null || true
    deploy_nginx_pid=
    # A port chosen by the caller is not tried again; a random one might have been taken.
    [[ $port == 0 ]] || break
  done
  deploy_say "nginx did not start:"
  cat "$conf/error.log" >&2
  return 1
}

deploy_stop() {
  [[ -n "$deploy_dir" ]] || return 0
  # A second Ctrl+C or SIGTERM while stopping would end the script here and leave the nodes and
  # PostgreSQL running: the stop goes on to the end.
  trap '' INT TERM
  local pid
  if [[ -n "$deploy_nginx_pid" ]]; then
    kill -QUIT "$deploy_nginx_pid" 2>/dev/null || true
  fi
  for pid in "${deploy_node_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  # PostgreSQL runs detached from our terminal, so nothing else stops it: it goes first, while
  # the others end, in case whatever stops this script does not wait long.
  if [[ $deploy_pg_running == 1 ]]; then
    "${deploy_pg_as[@]}" "$deploy_pg_bin/pg_ctl" -D "$deploy_dir/pg/data" -m fast -w stop \
      >/dev/null 2>&1 || true
    deploy_pg_running=0
  fi
  local waited
  for ((waited = 0; waited < 50; waited++)); do
    local alive=0
    for pid in "${deploy_node_pids[@]}" $deploy_nginx_pid; do
      ! kill -0 "$pid" 2>/dev/null || alive=1
    done
    [[ $alive == 1 ]] || break
    sleep 0.1
  done
  for pid in "${deploy_node_pids[@]}" $deploy_nginx_pid; do
    kill -KILL "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$deploy_dir"
  deploy_dir=
  deploy_nginx_pid=
  deploy_node_pids=()
  deploy_node_ports=()
}
