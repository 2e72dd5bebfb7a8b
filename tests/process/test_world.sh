# shellcheck shell=bash
# Sourced first by every process test: the test runs again in a world of
# its own, where nothing it does reaches this machine.
# - A user namespace: the daemon holds CAP_SYS_TIME there, so it starts and
#   confines itself as under the unit, but the kernel honours that right only
#   in the first namespace, so neither clock_settime nor clock_adjtime can
#   move this machine's clock, whatever the daemon does.
# - A mount namespace of its own: its mounts end with the test, on every exit.
# - The tests' own zones (TZDIR, tests/zones), and an /etc/localtime that
#   names UTC, as on a machine whose clock keeps local time, whatever this
#   machine's says; the daemon's check of it stays on.
# SCD_TEST_ZONEINFO names the test zones (set by the suite).
if [ "${SCD_TEST_WORLD:-}" != entered ]; then
  : "${SCD_TEST_ZONEINFO:?the suite sets SCD_TEST_ZONEINFO}"
  if ! world_failure=$(unshare -Urm true 2>&1); then
    echo "no user namespace here (unshare -Urm: $world_failure), so the daemon cannot hold CAP_SYS_TIME safely: skipped"
    exit 77
  fi
  SCD_TEST_WORLD=entered exec unshare -Urm --propagation private -- bash "$0" "$@"
fi
unset SCD_TEST_WORLD
export TZDIR=$SCD_TEST_ZONEINFO
if [ -e /etc/localtime ]; then
  mount --bind "$TZDIR/Etc/UTC" /etc/localtime ||
    { echo "cannot mount the test zones' UTC over /etc/localtime: skipped"; exit 77; }
fi
