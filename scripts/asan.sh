#!/usr/bin/env bash
# Builds the tests of the readers of outside text (the import files' lines,
# fields, encoding and headers, the file check, the postings, account-list,
# budget and column-definition imports, damaged files) with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (ccache
# when present), starts a private database server there and runs them. Any
# report (a use after free, a read past a buffer, a leak, undefined
# behaviour) fails its test; scripts/asan.supp holds the leak suppressions
# of libraries outside the project. scripts/test.sh runs it.
# Arguments go to ctest (e.g. -R test_import_db); TARVIDO_JOBS limits the
# parallel jobs of the build and of ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-asan"

TESTS=(
  test_platform_base          # the one decision on a text file's encoding
  core_commands_test          # the import file's lines and fields, its header
  test_import_logic           # import rules, chunk files, error entries
  test_import_db              # postings import through the engine
  test_import_damaged         # damaged and mixed files
  test_import_layouts         # the accountancy's export layouts
  test_import_readers         # generated exports and spreadsheet files through every reader
  test_import_check           # the file check
  test_import_account_list    # account lists
  test_import_budget          # budgets
)

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}"
# The path is quoted for the sanitizers: a clone may lie in a folder with blanks.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=\"$ROOT/scripts/asan.supp\":print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
source "$ROOT/scripts/sanitized-tests.sh"
sanitized_tests "$BUILD" "-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
  "${TESTS[@]}" -- "$@"
