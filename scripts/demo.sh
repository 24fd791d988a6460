#!/usr/bin/env bash
# Quick start: installs what is missing, builds, starts the private database
# with demo data and starts the program "Tarvido MySQL".
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"
DBDIR="${TARVIDO_DEMO_DB:-$ROOT/.db-demo}"
eval "$(bash "$ROOT/scripts/db-start.sh" "$DBDIR")"
export TARVIDO_WINDIR="$DBDIR/windir"
mkdir -p "$TARVIDO_WINDIR"
INI="$TARVIDO_WINDIR/Tarvido MySQL.ini"
if [ ! -f "$INI" ]; then
  printf '[NASTAVENI]\r\nSERVER_IP=127.0.0.1\r\nSERVER_PORT=%s\r\n' "$TARVIDO_DB_PORT" > "$INI"
fi
# The column layout of the postings export (the demo export follows it).
if ! grep -q '^\[DEFINE POZICE TAB\]' "$INI"; then
  printf '[DEFINE POZICE TAB]\r\nDatum=1\r\nDoklad=2\r\nText=3\r\nCastka=4\r\nUcet MD=5\r\nUcet DAL=6\r\nGrant MD=7\r\nGrant DAL=8\r\nNazev MD=9\r\nNazev DAL=10\r\nN_Datum=Datum\r\nN_Doklad=Doklad\r\nN_Text=Text\r\nN_Castka=Castka\r\nN_Ucet MD=Ucet MD\r\nN_Ucet DAL=Ucet DAL\r\nN_Grant MD=Grant MD\r\nN_Grant DAL=Grant DAL\r\nN_Nazev MD=Nazev MD\r\nN_Nazev DAL=Nazev DAL\r\n' >> "$INI"
fi
bash "$ROOT/scripts/db-load-demo.sh" "$DBDIR"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting offscreen (set DISPLAY to see the windows)."
  export QT_QPA_PLATFORM=offscreen
fi
exec "$ROOT/build/app/Tarvido MySQL"
