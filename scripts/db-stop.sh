#!/usr/bin/env bash
# Stops the private MariaDB server of the folder given (cleanly).
set -euo pipefail
DIR="$(cd "${1:?usage: db-stop.sh <folder>}" && pwd)"
SOCK="/tmp/tarvido-db-$(id -u)-$(printf '%s' "$DIR" | md5sum | cut -c1-10).sock"
if mariadb-admin --no-defaults --socket="$SOCK" --user=root ping >/dev/null 2>&1; then
  mariadb-admin --no-defaults --socket="$SOCK" --user=root shutdown
fi
