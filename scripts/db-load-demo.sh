#!/usr/bin/env bash
# Creates the demo databases on the private server of the folder given, once:
# tarvido_sys, tarvido_granty and the working database of one cost centre,
# with an organisation header and one administrator login ("admin"), and
# the demo postings imported.
# The administrator's password comes from TARVIDO_ADMIN_PASSWORD, or is
# generated here and printed once. Needs the built password tool.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DIR="$(cd "${1:?usage: db-load-demo.sh <folder>}" && pwd)"
source "$(dirname "$0")/db-socket.sh"
SOCK="$(db_socket "$DIR")"
SQL=(mariadb --no-defaults --socket="$SOCK" --user=root)
WORKDB=tarvido_p000

if "${SQL[@]}" -N -e "SHOW DATABASES LIKE 'tarvido_sys'" | grep -q tarvido_sys; then
  echo "Demo databases exist already (log in as \"admin\")."
  exit 0
fi

PW="${TARVIDO_ADMIN_PASSWORD:-}"
generated=0
if [ -z "$PW" ]; then
  PW="$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 12)"
  generated=1
fi
HASH="$(printf '%s' "$PW" | "$ROOT/build/app/tarvido-passwd")"

for db in tarvido_sys tarvido_granty $WORKDB; do
  "${SQL[@]}" -e "CREATE DATABASE \`$db\` CHARACTER SET utf8mb4"
done
"${SQL[@]}" tarvido_sys < "$ROOT/db/schema/tarvido_sys.sql"
"${SQL[@]}" tarvido_granty < "$ROOT/db/schema/tarvido_granty.sql"
"${SQL[@]}" $WORKDB < "$ROOT/db/schema/workdb.sql"
# The working database's protocol views name the system database.
sed 's/@SYS_DB@/tarvido_sys/g' "$ROOT/db/schema/workdb_protocols.sql" | "${SQL[@]}" $WORKDB
"${SQL[@]}" --default-character-set=utf8mb4 tarvido_sys < "$ROOT/db/demo/demo_sys.sql"
"${SQL[@]}" --default-character-set=utf8mb4 tarvido_sys -e \
  "INSERT INTO sys_users (login, password, prijmeni, jmeno, typ, filtr_grant, code_stredisko)
   VALUES ('admin', '$HASH', 'Správce', 'Demo', 2, '0', 'P000')"
"${SQL[@]}" --default-character-set=utf8mb4 tarvido_granty < "$ROOT/db/demo/demo_granty.sql"
"${SQL[@]}" --default-character-set=utf8mb4 $WORKDB < "$ROOT/db/demo/demo_store.sql"
# Real figures at once: generated exports of the demo grants through the
# account-list and postings imports, the amount update, the tree build and
# the account groups' recalculation (needs the settings file of
# TARVIDO_WINDIR with the server and the column layout).
if [ -n "${TARVIDO_WINDIR:-}" ]; then
  "$ROOT/build/app/tarvido-demo-import" "$DIR/demo-export.txt" 2026
fi

if [ $generated -eq 1 ]; then
  echo "Demo administrator: login \"admin\", password \"$PW\" (shown only now)."
else
  echo "Demo administrator: login \"admin\", password from TARVIDO_ADMIN_PASSWORD."
fi
