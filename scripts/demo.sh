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
# The demo's settings (export column layout, accounts the file check leaves
# out, the town in the locative), each key only where the file lacks it.
"$ROOT/build/app/tarvido-demo-import" --settings "$ROOT/db/demo/demo-settings.ini"
bash "$ROOT/scripts/db-load-demo.sh" "$DBDIR"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting offscreen (set DISPLAY to see the windows)."
  export QT_QPA_PLATFORM=offscreen
fi
exec "$ROOT/build/app/Tarvido MySQL"
