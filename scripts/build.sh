#!/usr/bin/env bash
# Configures and builds the project into build/ (Ninja, ccache when present).
# TARVIDO_JOBS limits the parallel jobs (default: Ninja's).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$ROOT/build" ${TARVIDO_JOBS:+-j "$TARVIDO_JOBS"}
