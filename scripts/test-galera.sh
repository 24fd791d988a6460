#!/usr/bin/env bash
# Runs the tests against a three-node MariaDB Galera cluster of private
# servers on this machine (not part of CI: it takes a while). Installs
# galera-4 and rsync when missing, builds, makes the nodes in
# build/galera/node1..3 with the settings of db-start.sh and the cluster's
# own, bootstraps the cluster on node 1, joins nodes 2 and 3 (state transfer
# by rsync; the servers run as the system account "mysql" so that it can
# write their folders), then runs
#   1. the whole suite (ctest) against node 1, with the environment the tests
#      read (ODBCINI, TARVIDO_DB_PORT, TARVIDO_DB_SOCKET);
#   2. the two-connection tests of the guarded rules and of the order
#      numbers with their second connections on node 2 (TARVIDO_DB_PORT2);
#   3. the two-PC races of the jobs that write the grants' figures
#      (tests/grants/drawing/GrantJobsRace.cpp: the postings import's whole
#      road, the tree build, the recalculation) with the second PC on node 2,
#      TARVIDO_RACE_ROUNDS rounds each (20 unless set);
#   4. the causal case of the same file: a third connection writes 30,000
#      rows on node 1, an import commits there, a recalculation starts on
#      node 2 right after; TARVIDO_CAUSAL_ROUNDS rounds (40 unless set), then
#      as many of its control, the jobs without their causal reads, which
#      must find wrong figures (or the case does not reach its window).
# A node over TARVIDO_GALERA_NODE_MB of memory (4096 unless set) is
# stopped, naming the tests then running (build/galera/runaway.log), and the
# run fails; each node's peak memory is named at the end. Stops every
# server it started. Run as root. Arguments go to the suite's
# ctest (e.g. -L admin); TARVIDO_JOBS limits the parallel jobs;
# TARVIDO_GALERA_AS_BUILT=1 runs the tests of build/ as they are (no
# install, no build). TARVIDO_GALERA_RUN="command" runs that command instead
# of 1. and 2. (in build/, with the environment of the suite and
# TARVIDO_DB_PORT2 naming node 2), e.g. a race run by hand. The tests' homes
# lie in a folder of this run (build/testhome.run-*), as in test.sh, so that
# both may run on one checkout at once.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/db-settings.sh"
source "$ROOT/scripts/db-socket.sh"

[ "$(id -u)" -eq 0 ] || { echo "Run test-galera.sh as root (the servers run as \"mysql\")." >&2; exit 1; }
PROVIDER=/usr/lib/galera/libgalera_smm.so
missing=()
[ -f "$PROVIDER" ] || missing+=(galera-4)
command -v rsync >/dev/null || missing+=(rsync)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ -z "${TARVIDO_GALERA_AS_BUILT:-}" ]; then
  bash "$ROOT/scripts/install-deps.sh"
  bash "$ROOT/scripts/build.sh"
fi

BASE="$ROOT/build/galera"
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# Four free ports a node: SQL, group communication, incremental and full state transfer.
next=$(( 20000 + RANDOM % 30000 ))
free_port() { # sets port
  while port_in_use "$next"; do next=$(( next + 1 )); done
  port=$next
  next=$(( next + 1 ))
}
declare -A SQL GCOMM IST SST
for n in 1 2 3; do
  free_port; SQL[$n]=$port
  free_port; GCOMM[$n]=$port
  free_port; IST[$n]=$port
  free_port; SST[$n]=$port
done
ADDRESS="gcomm://127.0.0.1:${GCOMM[1]},127.0.0.1:${GCOMM[2]},127.0.0.1:${GCOMM[3]}"

sock() { echo "$SOCKDIR/node$1.sock"; }
client() { local n="$1"; shift; mariadb --no-defaults --socket="$(sock "$n")" --user=root "$@"; }
status() { client "$1" -N -e "SHOW GLOBAL STATUS LIKE '$2'" 2>/dev/null | cut -f2; }

started=()
private=()
watcher=""
stop_all() {
  [ -z "$watcher" ] || kill "$watcher" 2>/dev/null || true
  # Joiners first, the bootstrap node last.
  for (( i=${#started[@]}-1; i>=0; i-- )); do
    n="${started[$i]}"
    mariadb-admin --no-defaults --socket="$(sock "$n")" --user=root shutdown 2>/dev/null || true
    pid="$(cat "$SDIR/node$n/mariadbd.pid" 2>/dev/null || true)"
    for _ in $(seq 1 300); do
      [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  done
  for d in "${private[@]}"; do rm -rf -- "$d"; done
}
trap stop_all EXIT

rm -rf "$BASE"
mkdir -p "$BASE"
chmod 755 "$BASE"
# The servers reach their folders by a plain path (a link in a private
# folder when the checkout's path holds blanks) and keep their sockets in a
# private folder of short path: a socket path has at most 107 bytes. Both
# private folders go to the servers' account, which must write there.
SDIR="$(db_server_dir "$BASE")"
SOCKDIR="$(db_private_dir "$BASE/sockdir" tarvido-galera)"
private+=("$SOCKDIR")
[ "$SDIR" = "$BASE" ] || private+=("$(dirname "$SDIR")")
for d in "${private[@]}"; do chown mysql:mysql "$d"; done
for n in 1 2 3; do
  dir="$SDIR/node$n"
  mkdir -p "$dir/data"
  {
    db_server_settings "$dir" "$dir/data" "${SQL[$n]}" "$(sock "$n")" mysql
    cat <<CNF
binlog_format=ROW
default_storage_engine=InnoDB
innodb_autoinc_lock_mode=2
wsrep_on=ON
wsrep_provider=$PROVIDER
wsrep_cluster_name=tarvido_test
wsrep_cluster_address=$ADDRESS
wsrep_node_name=node$n
wsrep_node_address=127.0.0.1:${GCOMM[$n]}
wsrep_node_incoming_address=127.0.0.1:${SQL[$n]}
wsrep_provider_options="gmcast.listen_addr=tcp://127.0.0.1:${GCOMM[$n]};ist.recv_addr=127.0.0.1:${IST[$n]};gcache.size=128M"
wsrep_sst_method=rsync
wsrep_sst_receive_address=127.0.0.1:${SST[$n]}
CNF
  } > "$dir/my.cnf"
  chown -R mysql:mysql "$dir"
done
mariadb-install-db --defaults-file="$SDIR/node1/my.cnf" --auth-root-authentication-method=socket \
  --skip-test-db >"$BASE/node1/install.log" 2>&1 || { cat "$BASE/node1/install.log" >&2; exit 1; }
chown -R mysql:mysql "$BASE/node1"

# Starts node n (extra arguments go to the server) and waits until it is synced.
start_node() {
  local n="$1"; shift
  (setsid mariadbd --defaults-file="$SDIR/node$n/my.cnf" "$@" >/dev/null 2>&1 &)
  started+=("$n")
  for _ in $(seq 1 1200); do
    [ "$(status "$n" wsrep_local_state_comment)" = "Synced" ] && return 0
    sleep 0.1
  done
  echo "Node $n did not join the cluster; see $BASE/node$n/error.log" >&2
  exit 1
}
start_node 1 --wsrep-new-cluster
start_node 2
start_node 3
size="$(status 1 wsrep_cluster_size)"
# A node whose memory runs away is stopped before the machine's memory is
# gone (and with it other programs'), naming the tests that were running.
NODE_MB="${TARVIDO_GALERA_NODE_MB:-4096}"
watch_nodes() {
  local n pid rss
  local -A peak=()
  while sleep 2; do
    for n in 1 2 3; do
      pid="$(cat "$SDIR/node$n/mariadbd.pid" 2>/dev/null)" || continue
      rss="$(ps -o rss= -p "$pid" 2>/dev/null)" || continue
      if [ "$rss" -gt "${peak[$n]:-0}" ]; then
        peak[$n]=$rss
        echo $(( rss / 1024 )) >"$BASE/peak$n"
      fi
      if [ $(( rss / 1024 )) -gt "$NODE_MB" ]; then
        echo "Node $n grew to $(( rss / 1024 )) MB (limit $NODE_MB MB, TARVIDO_GALERA_NODE_MB) while these ran:" \
             "$(ps -eo args | awk -v t="$ROOT/build/tests/" -v b="$ROOT/build/bench/" \
                  'index($0, t) == 1 || index($0, b) == 1 || index($0, "./tests/") == 1 { n = split($1, p, "/"); printf "%s ", p[n] }');" \
             "stopped." | tee -a "$BASE/runaway.log" >&2
        kill -9 "$pid" 2>/dev/null || true
      fi
    done
  done
}
watch_nodes &
watcher=$!
peak_mb() { cat "$BASE/peak$1" 2>/dev/null || echo "?"; }
# On each node a session keeps a snapshot open while the tests run, so that
# InnoDB's purge has nothing of theirs to remove and opens none of their
# tables. A table change (ALTER, DROP) applied in the cluster's order while
# the purge holds that table's metadata lock aborts the purge thread, which
# later retries a table's lock without end while the node's memory runs
# away (MariaDB 10.11 with Galera 26.4: a server fault). The session ends
# with this script (the other end of its input closes).
for n in 1 2 3; do
  mkfifo "$BASE/snapshot$n"
  client "$n" <"$BASE/snapshot$n" &
  exec {fd}>"$BASE/snapshot$n"
  echo "START TRANSACTION WITH CONSISTENT SNAPSHOT;" >&"$fd"
done
# No other session is open yet: the node's one transaction is the snapshot.
snapshot_open() { [ "$(client "$1" -N -e "SELECT COUNT(*) FROM information_schema.INNODB_TRX" 2>/dev/null)" = "1" ]; }
for n in 1 2 3; do
  for _ in $(seq 1 100); do snapshot_open "$n" && break; sleep 0.1; done
  snapshot_open "$n" || { echo "Node $n holds no open snapshot." >&2; exit 1; }
done
[ "$size" = "3" ] || { echo "The cluster has $size nodes, not 3." >&2; exit 1; }
echo "Galera cluster of 3 nodes: SQL ports ${SQL[1]}, ${SQL[2]}, ${SQL[3]}."

# The program's account (replicated to every node) and the data source of node 1.
PW="$(db_new_password)"
db_program_account_sql "$PW" | client 1
db_write_data_source "$BASE" "${SQL[1]}" "$PW"
export ODBCINI="$BASE/odbc.ini" TARVIDO_DB_PORT="${SQL[1]}" TARVIDO_DB_SOCKET="$(sock 1)"
source "$ROOT/scripts/test-home.sh"

cd "$ROOT/build"
if [ -n "${TARVIDO_GALERA_RUN:-}" ]; then
  ran=0
  TARVIDO_DB_PORT2="${SQL[2]}" bash -c "$TARVIDO_GALERA_RUN" || ran=$?
  for n in 1 2 3; do
    echo "node $n: $(status "$n" wsrep_local_state_comment), certification failures" \
         "$(status "$n" wsrep_local_cert_failures), aborts $(status "$n" wsrep_local_bf_aborts)," \
         "peak memory $(peak_mb "$n") MB"
  done
  [ $ran -eq 0 ] && drop_run_home
  exit $ran
fi
suite=0
echo "== The whole suite against node 1"
ctest --output-on-failure -j "${TARVIDO_JOBS:-$(nproc)}" "$@" || suite=$?
echo "== The guarded rules and the order numbers on two connections: node 1 and node 2"
rules=0
TARVIDO_DB_PORT2="${SQL[2]}" ctest --output-on-failure -R '^(test_guarded_rules|orders_logic_test)$' || rules=$?
CAUSAL='GrantJobsRace.RecalculationOnTheOtherNodeRightAfterAnImportReadsItsPostings'
echo "== The jobs that write the grants' figures, two PCs at once: node 1 and node 2"
race=0
TARVIDO_DB_PORT2="${SQL[2]}" TARVIDO_RACE_ROUNDS="${TARVIDO_RACE_ROUNDS:-20}" \
  ./tests/grants/drawing/grant_jobs_race --gtest_filter="-$CAUSAL" || race=$?
echo "== A recalculation on node 2 right after an import on node 1 under load, then its control without causal reads"
causal=0
TARVIDO_DB_PORT2="${SQL[2]}" TARVIDO_RACE_ROUNDS="${TARVIDO_CAUSAL_ROUNDS:-40}" \
  ./tests/grants/drawing/grant_jobs_race --gtest_filter="$CAUSAL" || causal=$?
# The control must count wrong rounds (its failing for another reason proves nothing).
TARVIDO_DB_PORT2="${SQL[2]}" TARVIDO_RACE_ROUNDS="${TARVIDO_CAUSAL_ROUNDS:-40}" TARVIDO_RACE_CONTROL=1 \
  ./tests/grants/drawing/grant_jobs_race --gtest_filter="$CAUSAL" >"$BASE/causal-control.log" 2>&1 || true
grep -E "wrong rounds" "$BASE/causal-control.log" || true
if ! grep -qE "^recalculation .*: [1-9][0-9]* wrong rounds of .*\[control" "$BASE/causal-control.log"; then
  echo "The control read no stale state: the causal case does not reach the window it looks for" \
       "(see $BASE/causal-control.log)." >&2
  causal=1
fi
for n in 1 2 3; do
  echo "node $n: $(status "$n" wsrep_local_state_comment), cluster size $(status "$n" wsrep_cluster_size)," \
       "certification failures $(status "$n" wsrep_local_cert_failures), aborts $(status "$n" wsrep_local_bf_aborts)," \
       "peak memory $(peak_mb "$n") MB"
done
if [ -s "$BASE/runaway.log" ]; then
  echo "A node's memory ran away (see $BASE/runaway.log):" >&2
  cat "$BASE/runaway.log" >&2
  suite=1
fi
echo "Suite: $([ $suite -eq 0 ] && echo passed || echo FAILED). Two nodes: $([ $rules -eq 0 ] && echo passed || echo FAILED)." \
  "Races: $([ $race -eq 0 ] && echo passed || echo FAILED). Causal reads: $([ $causal -eq 0 ] && echo passed || echo FAILED)."
[ $suite -eq 0 ] && [ $rules -eq 0 ] && [ $race -eq 0 ] && [ $causal -eq 0 ] && drop_run_home
[ $suite -eq 0 ] && [ $rules -eq 0 ] && [ $race -eq 0 ] && [ $causal -eq 0 ]
