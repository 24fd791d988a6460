#!/usr/bin/env bash
# Builds the tests that run threads against the database (connects at once,
# the drawing's reader and writer threads, two PCs' grant jobs, the import's
# split thread, order numbers, bookings, guarded rules) with clang and ThreadSanitizer into
# build-tsan/ (ccache when present), starts a private database server there
# and runs them. Any race report fails its test (ThreadSanitizer's exit code
# 66); scripts/tsan.supp holds the suppressions. scripts/test.sh runs it.
# Arguments go to ctest (e.g. -R test_store_db); TARVIDO_JOBS limits the
# parallel jobs of the build and of ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-tsan"

TESTS=(
  test_platform_db            # eight threads connecting at once, the snapshot reader
  test_grants_drawing_db      # recalculation: postings read beside the writing transaction
  test_grants_jobs_db         # two PCs' recalculations, tree builds and imports at once
  test_grants_drawing_window
  test_grants_drawing_logic
  documents_drawing_report_test
  test_import_drawing         # the postings' sums on worker threads
  test_import_db              # import: the split on a thread of its own
  test_import_damaged
  test_import_check
  test_import_windows
  test_import_budget
  test_import_account_list
  test_grants_register_db
  orders_logic_test           # order numbers reserved at once
  test_store_db               # eight users booking one item
  test_guarded_rules          # two connections on the guarded rules
)

# The path is quoted for the sanitizers: a clone may lie in a folder with blanks.
export TSAN_OPTIONS="${TSAN_OPTIONS:-second_deadlock_stack=1 suppressions=\"$ROOT/scripts/tsan.supp\"}"
source "$ROOT/scripts/sanitized-tests.sh"
sanitized_tests "$BUILD" "-fsanitize=thread" "${TESTS[@]}" -- "$@"
