#!/usr/bin/env bash
# Builds and runs the Google Benchmark targets against a private database
# server of their own (.db-bench). Pass a name (or a pattern) to run one:
# bench.sh bench_pdf; the arguments after it go to each benchmark run:
# bench.sh bench_archive --benchmark_filter=BM_PageChange
# TARVIDO_BENCH_LOAD=N (0 to 4 a core) runs N busy loops beside the
# benchmarks, in a session of their own as another program's load would be,
# for figures at a load average of about N plus the benchmark's own (the
# 1-minute average climbs to it over a minute or two); they stop with the
# script, even one killed outright.
# A name that matches no benchmark program, and a filter that matches no
# benchmark in one, is said and fails. A benchmark that fails its own checks
# exits non-zero: the others still run, then the failed ones are named and
# the script exits 1.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# Checked before anything starts, so that a wrong value leaves nothing behind.
load="${TARVIDO_BENCH_LOAD:-0}"
maxload=$(( 4 * $(nproc) ))
if ! [[ "$load" =~ ^[0-9]{1,6}$ ]] || (( 10#$load > maxload )); then
  echo "== TARVIDO_BENCH_LOAD must be a number of busy loops from 0 to $maxload" >&2
  exit 1
fi
load=$(( 10#$load ))
# The build's own lines are shown only when it fails.
built="$(bash "$ROOT/scripts/build.sh")" || { printf '%s\n' "$built" >&2; echo "== The build failed" >&2; exit 1; }
pattern="${1:-bench_*}"
shift $(( $# > 0 ? 1 : 0 ))
programs=()
for b in "$ROOT"/build/bench/$pattern; do
  [ -f "$b" ] && [ -x "$b" ] && programs+=("$b") # not the bench_*_autogen folders
done
if [ ${#programs[@]} -eq 0 ]; then
  echo "== No benchmark program matches \"$pattern\" in build/bench/" >&2
  exit 1
fi
DBDIR="$ROOT/.db-bench"
loops=""
eval "$(bash "$ROOT/scripts/db-start.sh" "$DBDIR")"
trap '[ -z "$loops" ] || kill -- "-$loops" 2>/dev/null; bash "$ROOT/scripts/db-stop.sh" "$DBDIR"' EXIT
if [ "$load" -gt 0 ]; then
  # setsid in a background job of this script leads a new process group; the
  # group ends itself within a second of this script being gone (kill -9).
  setsid bash -c "for _ in \$(seq 1 $load); do (while :; do :; done) & done
    while kill -0 $$ 2>/dev/null; do sleep 1; done; kill 0" </dev/null >/dev/null 2>&1 &
  loops=$!
fi
# Settings and per-user files of the runs stay in the benchmark's own folder.
export TARVIDO_WINDIR="$DBDIR/windir" HOME="$DBDIR/home"
mkdir -p "$TARVIDO_WINDIR" "$HOME"
# The browser engine refuses to start as root with its sandbox on.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
failed=()
for b in "${programs[@]}"; do
  name="$(basename "$b")"
  echo "== $name"
  rc=0
  "$b" "$@" || rc=$?
  [ $rc -eq 0 ] || { echo "== $name FAILED (exit $rc)"; failed+=("$name"); }
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "== Failed: ${failed[*]}" >&2
  exit 1
fi
