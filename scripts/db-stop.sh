#!/usr/bin/env bash
# Stops the private MariaDB server of the folder given (cleanly).
set -euo pipefail
DIR="$(cd "${1:?usage: db-stop.sh <folder>}" && pwd)"
source "$(dirname "$0")/db-socket.sh"
SOCK="$(db_socket "$DIR")"
if mariadb-admin --no-defaults --socket="$SOCK" --user=root ping >/dev/null 2>&1; then
  mariadb-admin --no-defaults --socket="$SOCK" --user=root shutdown
fi
