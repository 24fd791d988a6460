#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (ccache when present) and runs
# them.
#   scripts/fuzz.sh [target] [seconds]  runs one target (or every one when
#                                       the target is "all" or missing) for the
#                                       given time each (default 60 s)
#   scripts/fuzz.sh --check             builds every target and runs each once
#                                       over its seed inputs
#   scripts/fuzz.sh --ci                --check, then every target for the
#                                       number of inputs fuzz/ci-runs gives it,
#                                       from its seeds alone with a fixed
#                                       random seed (the same inputs on every
#                                       run), as many at once as there are
#                                       cores (what CI does); a target that
#                                       tries fewer within its ten minutes
#                                       fails, named
# A timed run keeps the inputs it found in build-fuzz/corpus/<target>/; a
# failing input goes to build-fuzz/artifacts/<target>/; --ci names it and
# fails. Timed runs find new faults; keep each failing input as a seed.
# TARVIDO_JOBS limits the parallel jobs of the build and of --ci.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-fuzz"
SEEDS="$ROOT/fuzz/corpus"
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1

targets() {
  sed -n 's/^tarvido_fuzz(\([a-z0-9_]*\).*/\1/p' "$ROOT/fuzz/CMakeLists.txt"
}

build() {
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTARVIDO_FUZZ=ON >/dev/null
  ninja -C "$BUILD" ${TARVIDO_JOBS:+-j "$TARVIDO_JOBS"} "$@"
}

# Sanitizer reports end the run; leaks are reported too.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
# Qt's hashes in one order on every run: a fixed seed then tries the same inputs.
export QT_HASH_SEED=0

check_seeds() {
  for t in $(targets); do
    mkdir -p "$BUILD/artifacts/$t"
    "$BUILD/fuzz/fuzz_$t" -runs=0 -artifact_prefix="$BUILD/artifacts/$t/" "$SEEDS/$t" 2>"$BUILD/fuzz/$t.check.log" \
      || { cat "$BUILD/fuzz/$t.check.log" >&2; echo "fuzz target $t fails on its seeds" >&2; exit 1; }
  done
  echo "fuzz targets: $(targets | wc -l) built, seeds pass"
}

# limits <target>: the input size and time limits of its runs.
limits() {
  # Inputs of up to 1 MB from the first run on (a stored text may be that
  # long and more), and a time limit per input that a pass over the whole
  # text per character or per tag exceeds: one pass over 1 MB takes well
  # under a second even with the sanitizers. The binary readers (pictures,
  # archives) unpack and keep the general limit.
  case "$1" in
    bmp|zip) echo -max_len=1048576 -timeout=10 ;;
    *) echo -max_len=1048576 -len_control=0 -timeout=5 ;;
  esac
}

# fuzz <target> <seconds>: one run for a time, from the seeds and what
# earlier runs found.
fuzz() {
  local t=$1 seconds=$2
  mkdir -p "$BUILD/corpus/$t" "$BUILD/artifacts/$t"
  # shellcheck disable=SC2046
  "$BUILD/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    $(limits "$t") -artifact_prefix="$BUILD/artifacts/$t/" "$BUILD/corpus/$t" "$SEEDS/$t"
}

# fuzz_fixed <target>: the CI run, the inputs fixed by its seed. A loaded
# machine may reach the ten-minute cap first: libFuzzer then stops without a
# failure, having tried fewer of the inputs, so the run fails unless its final
# count of executed inputs reaches the number of fuzz/ci-runs.
fuzz_fixed() {
  local t=$1 runs log executed
  runs=$(awk -v t="$t" '$1 == t { print $2 }' "$ROOT/fuzz/ci-runs")
  [ -n "$runs" ] || { echo "fuzz/ci-runs has no line for $t" >&2; return 1; }
  rm -rf "$BUILD/corpus-ci/$t"
  mkdir -p "$BUILD/corpus-ci/$t" "$BUILD/artifacts/$t"
  log="$BUILD/fuzz/$t.stats"
  local status=0
  # shellcheck disable=SC2046
  "$BUILD/fuzz/fuzz_$t" -seed=1 -runs="$runs" -max_total_time=600 -rss_limit_mb=2048 -print_final_stats=1 \
    $(limits "$t") -artifact_prefix="$BUILD/artifacts/$t/" "$BUILD/corpus-ci/$t" "$SEEDS/$t" 2>"$log" || status=$?
  cat "$log" >&2
  [ "$status" = 0 ] || return "$status"
  executed=$(sed -n 's/^stat::number_of_executed_units: *\([0-9][0-9]*\).*/\1/p' "$log" | tail -n 1)
  if [ -z "$executed" ] || [ "$executed" -lt "$runs" ]; then
    echo "fuzz target $t tried ${executed:-no count of} inputs of the $runs of fuzz/ci-runs: cut short" \
      "(the time cap of 600 s, on a loaded machine?)" >&2
    return 1
  fi
}

case "${1:-}" in
--check)
  build fuzz_targets
  check_seeds
  exit 0
  ;;
--ci)
  build fuzz_targets
  check_seeds
  parallel="${TARVIDO_JOBS:-$(nproc)}"
  started=$(date +%s)
  rm -f "$BUILD"/fuzz/*.failed
  for t in $(targets); do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    ( fuzz_fixed "$t" >"$BUILD/fuzz/$t.run.log" 2>&1 || touch "$BUILD/fuzz/$t.failed" ) &
  done
  wait
  failed=0
  for t in $(targets); do
    [ -e "$BUILD/fuzz/$t.failed" ] || continue
    failed=1
    tail -n 60 "$BUILD/fuzz/$t.run.log" >&2
    short=$(grep -m 1 "^fuzz target $t tried .*: cut short" "$BUILD/fuzz/$t.run.log" || true)
    if [ -n "$short" ]; then
      echo "$short (log: $BUILD/fuzz/$t.run.log)" >&2
      continue
    fi
    input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$BUILD/fuzz/$t.run.log" | tail -n 1)
    echo "fuzz target $t failed (log: $BUILD/fuzz/$t.run.log); its input: ${input:-none written}" >&2
    [ -n "$input" ] && echo "  once mended, keep it as a seed: cp '$input' fuzz/corpus/$t/" >&2
  done
  [ "$failed" = 0 ] || exit 1
  echo "fuzz targets: $(targets | wc -l) run over their fixed inputs, $parallel at once, in $(( $(date +%s) - started )) s: no failure"
  exit 0
  ;;
esac

which="${1:-all}"
seconds="${2:-60}"
if [ "$which" = "all" ]; then
  list=$(targets)
  build fuzz_targets
else
  targets | grep -qx "$which" || { echo "no fuzz target \"$which\" (targets: $(targets | tr '\n' ' '))" >&2; exit 2; }
  list=$which
  build "fuzz_$which"
fi
for t in $list; do
  echo "== $t: $seconds s"
  fuzz "$t" "$seconds"
done
