# shellcheck shell=bash
# Release build with warnings as errors, then every CTest suite.
set -euo pipefail
if ! { cmake --preset ci >/dev/null && cmake --build --preset ci; }; then
  echo "build-and-test: every suite: the ci build failed" >>"${SCD_NOT_RUN:-/dev/null}"
  exit 1
fi
ctest --preset ci -j"$(nproc)" ${SCD_TEST_LOGS:+--output-junit "$SCD_TEST_LOGS/build-and-test.xml"}
