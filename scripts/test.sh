#!/usr/bin/env bash
# Installs what is missing, builds, builds the fuzz targets and runs each
# once over its seed inputs (scripts/fuzz.sh --check), starts one private
# database server for the whole run and runs every test (ctest). Stops the
# server at the end. The tests' homes (settings, temporary files) lie in a
# folder of this run, build/testhome.run-*, removed at the end when every
# test passed: a run of test-galera.sh on the same checkout at once has its
# own.
# Arguments go to ctest (e.g. -L core, -R name); TARVIDO_JOBS limits the
# parallel jobs of the build and of ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"
bash "$ROOT/scripts/fuzz.sh" --check
DBDIR="$ROOT/build/testdb"
# Keys stepped as on a three-node cluster: a test that assumes consecutive
# AUTO_INCREMENT keys fails here, not only on a cluster.
export TARVIDO_DB_KEY_STEP="${TARVIDO_DB_KEY_STEP:-3}"
eval "$(bash "$ROOT/scripts/db-start.sh" "$DBDIR")"
trap 'bash "$ROOT/scripts/db-stop.sh" "$DBDIR"' EXIT
source "$ROOT/scripts/test-home.sh"
cd "$ROOT/build"
ctest --output-on-failure -j "${TARVIDO_JOBS:-$(nproc)}" "$@"
drop_run_home
