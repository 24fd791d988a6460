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
DATA="$DIR/data"
source "$(dirname "$0")/db-socket.sh"
source "$(dirname "$0")/db-settings.sh"
SOCK="$(db_socket "$DIR")"
CNF="$DIR/my.cnf"

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

ping_server() { mariadb-admin --no-defaults --socket="$SOCK" --user=root ping >/dev/null 2>&1; }

if [ -f "$DIR/port" ]; then
  PORT="$(cat "$DIR/port")"
else
  PORT=$(( 20000 + RANDOM % 30000 ))
  while port_in_use "$PORT"; do PORT=$(( PORT + 1 )); done
  echo "$PORT" > "$DIR/port"
fi

db_server_settings "$DIR" "$DATA" "$PORT" "$SOCK" "$( [ "$(id -u)" -eq 0 ] && echo root )" > "$CNF"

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
if [ ! -f "$DIR/odbc.ini" ] || [ $first -eq 1 ]; then
  PW="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)"
  mariadb --no-defaults --socket="$SOCK" --user=root <<SQL
CREATE USER IF NOT EXISTS 'tarvido'@'127.0.0.1' IDENTIFIED BY '$PW';
CREATE USER IF NOT EXISTS 'tarvido'@'localhost' IDENTIFIED BY '$PW';
ALTER USER 'tarvido'@'127.0.0.1' IDENTIFIED BY '$PW';
ALTER USER 'tarvido'@'localhost' IDENTIFIED BY '$PW';
GRANT ALL PRIVILEGES ON *.* TO 'tarvido'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'tarvido'@'localhost' WITH GRANT OPTION;
SQL
  DRIVER="MariaDB Unicode"
  odbcinst -q -d -n "$DRIVER" >/dev/null 2>&1 || DRIVER="$(find /usr/lib -name libmaodbc.so 2>/dev/null | head -n1)"
  umask 077
  cat > "$DIR/odbc.ini" <<INI
[127.0.0.1]
Driver=$DRIVER
SERVER=127.0.0.1
PORT=$PORT
UID=tarvido
PWD=$PW
INI
fi

# The installation's key of the contact passwords, where the program looks
# for it by default: beside the data source file, readable by its owner only.
if [ ! -f "$DIR/tarvido-hesla.key" ]; then
  (umask 077; head -c 32 /dev/urandom > "$DIR/tarvido-hesla.key")
fi

echo "export ODBCINI='$DIR/odbc.ini'; export TARVIDO_DB_PORT='$PORT'; export TARVIDO_DB_SOCKET='$SOCK'"
