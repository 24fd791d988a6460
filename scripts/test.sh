#!/usr/bin/env bash
# Installs what is missing, builds, builds the fuzz targets and runs each
# over its seed inputs and then over the fixed inputs of fuzz/ci-runs
# (scripts/fuzz.sh --ci), starts one private database server
# for the whole run and runs every test (ctest), stops the server, and runs
# the readers' tests under AddressSanitizer (scripts/asan.sh) and the
# threaded tests under ThreadSanitizer (scripts/tsan.sh). With
# arguments (a part of the tests) the fuzz targets only run over their seeds
# and the sanitizer builds are left out. The tests' homes (settings, temporary files) lie in a
# folder of this run, build/testhome.run-*, removed at the end when every
# test passed: a run of test-galera.sh on the same checkout at once has its
# own.
# Arguments go to ctest (e.g. -L core, -R name); TARVIDO_JOBS limits the
# parallel jobs of the build and of ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"
if [ $# -eq 0 ]; then
  bash "$ROOT/scripts/fuzz.sh" --ci
else
  bash "$ROOT/scripts/fuzz.sh" --check
fi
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
if [ $# -eq 0 ]; then
  bash "$ROOT/scripts/db-stop.sh" "$DBDIR"
  trap - EXIT
  env -u TARVIDO_TEST_RUN_HOME bash "$ROOT/scripts/asan.sh"
  env -u TARVIDO_TEST_RUN_HOME bash "$ROOT/scripts/tsan.sh"
fi
