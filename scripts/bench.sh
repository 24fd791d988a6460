#!/usr/bin/env bash
# Builds and runs the Google Benchmark targets against a private database
# server of their own (.db-bench). Pass a name to run one: bench.sh bench_pdf
# A benchmark that fails its own checks exits non-zero: the others still run,
# then the failed ones are named and the script exits 1.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/build.sh" >/dev/null
DBDIR="$ROOT/.db-bench"
eval "$(bash "$ROOT/scripts/db-start.sh" "$DBDIR")"
trap 'bash "$ROOT/scripts/db-stop.sh" "$DBDIR"' EXIT
# Settings and per-user files of the runs stay in the benchmark's own folder.
export TARVIDO_WINDIR="$DBDIR/windir" HOME="$DBDIR/home"
mkdir -p "$TARVIDO_WINDIR" "$HOME"
# The browser engine refuses to start as root with its sandbox on.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
failed=()
for b in "$ROOT"/build/bench/${1:-bench_*}; do
  [ -f "$b" ] && [ -x "$b" ] || continue # not the bench_*_autogen folders
  name="$(basename "$b")"
  echo "== $name"
  rc=0
  "$b" || rc=$?
  [ $rc -eq 0 ] || { echo "== $name FAILED (exit $rc)"; failed+=("$name"); }
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "== Failed: ${failed[*]}" >&2
  exit 1
fi
