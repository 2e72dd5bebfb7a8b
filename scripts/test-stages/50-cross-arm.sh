# The arm64 and armhf builds (warnings as errors), each with its suites: the
# unit tests and the plan tool under qemu-user, the plan beside the host's
# (build-ci/ from the first stage), the Debian package, and the first boot
# of the architecture's own machine under qemu-system, then its VM scenarios.
set -euo pipefail
if ! command -v aarch64-linux-gnu-g++ >/dev/null || ! command -v arm-linux-gnueabihf-g++ >/dev/null; then
  echo "skipped: the cross compilers are not installed (scripts/packages/cross.txt)"
  exit 0
fi
# The host's plan tool to compare with: built by the first stage already.
cmake --preset ci >/dev/null
cmake --build --preset ci --target seasonal-clock-plan >/dev/null
for architecture in arm64 armhf; do
  echo "--- $architecture"
  cmake --preset "$architecture" -DSCD_HOST_PLAN="$PWD/build-ci/bin/seasonal-clock-plan" >/dev/null
  cmake --build --preset "$architecture"
  ctest --preset "$architecture"
  ctest --preset "$architecture-vm"
done
