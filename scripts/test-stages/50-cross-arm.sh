# shellcheck shell=bash
# The arm64 and armhf builds (warnings as errors), each with its suites: the
# unit tests and the plan tool under qemu-user, the plan beside the host's
# (build-ci/ from the first stage), the Debian package, and the first boot
# of the architecture's own machine under qemu-system, then its VM scenarios.
# A failure of one architecture or suite does not stop the others; what
# could not run is listed in $SCD_NOT_RUN.
set -uo pipefail
not_run() { echo "$1: $2" >>"${SCD_NOT_RUN:-/dev/null}"; }
if ! command -v aarch64-linux-gnu-g++ >/dev/null || ! command -v arm-linux-gnueabihf-g++ >/dev/null; then
  echo "the cross compilers are not installed (scripts/packages/cross.txt): the ARM suites do not run"
  not_run "arm64, arm64-vm, armhf, armhf-vm" "the cross compilers are not installed (scripts/packages/cross.txt)"
  exit 0
fi
failed=0
# The host's plan tool to compare with: built by the first stage already.
cmake --preset ci >/dev/null && cmake --build --preset ci --target seasonal-clock-plan >/dev/null || failed=1
for architecture in arm64 armhf; do
  echo "--- $architecture"
  if ! { cmake --preset "$architecture" -DSCD_HOST_PLAN="$PWD/build-ci/bin/seasonal-clock-plan" >/dev/null &&
    cmake --build --preset "$architecture"; }; then
    failed=1
    not_run "$architecture, $architecture-vm" "the $architecture build failed"
    continue
  fi
  for preset in "$architecture" "$architecture-vm"; do
    ctest --preset "$preset" ${SCD_TEST_LOGS:+--output-junit "$SCD_TEST_LOGS/cross-$preset.xml"} || failed=1
  done
done
exit "$failed"
