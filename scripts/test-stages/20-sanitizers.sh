# shellcheck shell=bash
# The unit, process and fuzz-seed suites again, built by clang with
# AddressSanitizer and UndefinedBehaviorSanitizer (preset sanitize; the VM and
# systemd suites are left out there). Any report fails the run.
set -euo pipefail
if ! command -v clang++ >/dev/null; then
  echo "FAILED: clang++ is not installed (scripts/packages/robustness.txt; scripts/test installs it as root)"
  exit 1
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if ! { cmake --preset sanitize >/dev/null && cmake --build --preset sanitize; }; then
  echo "sanitizers: every suite: the sanitize build failed" >>"${SCD_NOT_RUN:-/dev/null}"
  exit 1
fi
ctest --preset sanitize -j"$(nproc)" ${SCD_TEST_LOGS:+--output-junit "$SCD_TEST_LOGS/sanitizers.xml"}
