#!/usr/bin/env bash
# Starts a private MariaDB server whose files live in the folder given
# (created on first start with lower_case_table_names=1, utf8mb4 and strict
# mode; later starts reuse it). TCP on 127.0.0.1 only, on a free port kept in
# the folder. Writes <folder>/odbc.ini with the data source "127.0.0.1" and
# prints the environment for the program and the tests:
#   eval "$(bash scripts/db-start.sh <folder>)"
# TARVIDO_DB_KEY_STEP=3 numbers AUTO_INCREMENT keys as a three-node cluster
# does (2, 5, 8 ...), so that tests show where they assume consecutive keys.
set -euo pipefail

DIR="$(mkdir -p "${1:?usage: db-start.sh <folder>}" && cd "$1" && pwd)"
source "$(dirname "$0")/db-socket.sh"
source "$(dirname "$0")/db-settings.sh"
SDIR="$(db_server_dir "$DIR")"
DATA="$SDIR/data"
SOCK="$(db_socket "$DIR")"
CNF="$SDIR/my.cnf"

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

ping_server() { mariadb-admin --no-defaults --socket="$SOCK" --user=root ping >/dev/null 2>&1; }

if [ -f "$DIR/port" ]; then
  PORT="$(cat "$DIR/port")"
else
  PORT=$(( 20000 + RANDOM % 30000 ))
  while port_in_use "$PORT"; do PORT=$(( PORT + 1 )); done
  echo "$PORT" > "$DIR/port"
fi

db_server_settings "$SDIR" "$DATA" "$PORT" "$SOCK" "$( [ "$(id -u)" -eq 0 ] && echo root )" > "$CNF"

first=0
if [ ! -d "$DATA/mysql" ]; then
  first=1
  mkdir -p "$DATA"
  mariadb-install-db --defaults-file="$CNF" --auth-root-authentication-method=socket \
    --skip-test-db >"$DIR/install.log" 2>&1 || { cat "$DIR/install.log" >&2; exit 1; }
fi

if ! ping_server; then
  if port_in_use "$PORT"; then
    echo "Port $PORT is taken by another program; delete $DIR/port and start again." >&2
    exit 1
  fi
  (setsid mariadbd --defaults-file="$CNF" >/dev/null 2>&1 &)
  for _ in $(seq 1 300); do
    ping_server && break
    sleep 0.1
  done
  ping_server || { echo "The database server did not start; see $DIR/error.log" >&2; exit 1; }
fi

# The program's account: the data source supplies it, never a connection string.
if [ ! -f "$DIR/odbc.ini" ] || [ ! -f "$DIR/tarvido-hesla.key" ] || [ $first -eq 1 ]; then
  PW="$(db_new_password)"
  db_program_account_sql "$PW" | mariadb --no-defaults --socket="$SOCK" --user=root
  db_write_data_source "$DIR" "$PORT" "$PW"
fi

printf 'export ODBCINI=%q; export TARVIDO_DB_PORT=%q; export TARVIDO_DB_SOCKET=%q\n' "$DIR/odbc.ini" "$PORT" "$SOCK"
