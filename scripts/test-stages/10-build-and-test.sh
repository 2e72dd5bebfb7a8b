# Release build with warnings as errors, then every CTest suite.
set -euo pipefail
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci -j"$(nproc)" ${SCD_TEST_LOGS:+--output-junit "$SCD_TEST_LOGS/build-and-test.xml"}
