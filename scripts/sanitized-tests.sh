# Sourced by tsan.sh and asan.sh.
#   sanitized_tests <build folder> "<compiler flags>" <test>... -- <ctest argument>...
# configures a clang build (Debug at -O1 -g) with the flags into the folder
# (ccache when present), builds the tests, starts a private database server
# in the folder and runs the tests there (stopped at the end). TARVIDO_JOBS
# limits the parallel jobs of the build and of ctest.
sanitized_tests() {
  local build=$1 flags=$2
  shift 2
  local tests=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do tests+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
  cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
  ninja -C "$build" ${TARVIDO_JOBS:+-j "$TARVIDO_JOBS"} "${tests[@]}"
  SANITIZED_DB="$build/testdb"
  eval "$(bash "$ROOT/scripts/db-start.sh" "$SANITIZED_DB")"
  trap 'bash "$ROOT/scripts/db-stop.sh" "$SANITIZED_DB"' EXIT
  (cd "$build" && ctest --output-on-failure -j "${TARVIDO_JOBS:-$(nproc)}" -R "^($(IFS='|'; echo "${tests[*]}"))\$" "$@")
}
