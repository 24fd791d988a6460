# Sourced by test.sh and test-galera.sh: a folder of this run for the tests'
# homes (TARVIDO_TEST_RUN_HOME, read by the tests' main), so that two runs on
# one checkout at once never share a test's settings or temporary files.
# drop_run_home removes it (after a run whose tests all passed); a failed
# run's folder stays for a look and is named.
TARVIDO_TEST_RUN_HOME="$(mktemp -d "$ROOT/build/testhome.run-XXXXXX")"
export TARVIDO_TEST_RUN_HOME
echo "Test homes of this run: $TARVIDO_TEST_RUN_HOME"
drop_run_home() { rm -rf -- "$TARVIDO_TEST_RUN_HOME"; }
