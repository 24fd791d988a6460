#!/usr/bin/env bash
# Configures and builds the project into build/ (Ninja, ccache when present).
# TARVIDO_JOBS limits the parallel jobs (default: Ninja's). Two builds of one
# checkout at once (test.sh and test-galera.sh, say) take turns: the second
# waits for the first, and says so.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
mkdir -p "$ROOT/build"
exec 9>"$ROOT/build/.build-lock"
if ! flock -n 9; then
  echo "Another build of this checkout is running; this one waits for it." >&2
  flock 9
fi
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$ROOT/build" ${TARVIDO_JOBS:+-j "$TARVIDO_JOBS"}
