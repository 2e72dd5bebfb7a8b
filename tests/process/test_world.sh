# shellcheck shell=bash
# Sourced first by every process test: the test runs again in a world of
# its own, where nothing it does reaches this machine.
# - A user namespace: the daemon holds CAP_SYS_TIME there, so it starts and
#   confines itself as under the unit, but the kernel honours that right only
#   in the first namespace, so neither clock_settime nor clock_adjtime can
#   move this machine's clock, whatever the daemon does. The namespace maps
#   the users 0 to 65535 as they are, so that the daemon, started as root,
#   can become a user there; only root can map them, so the tests need root.
# - A mount namespace of its own: its mounts end with the test, on every exit.
# - The tests' own zones (TZDIR, tests/zones), an /etc/localtime that names
#   UTC, as on a machine whose clock keeps local time, whatever this
#   machine's says (the daemon's check of it stays on). The zones are copied
#   into a file system of the world's own, which every user can reach: the
#   daemon, become its user, must read them from any checkout, one under
#   /root (mode 700) too.
# SCD_TEST_ZONEINFO names the test zones (set by the suite).
if [ "${SCD_TEST_WORLD:-}" != entered ]; then
  : "${SCD_TEST_ZONEINFO:?the suite sets SCD_TEST_ZONEINFO}"
  if ! world_failure=$(unshare -Urm true 2>&1); then
    echo "no user namespace here (unshare -Urm: $world_failure), so the daemon cannot hold CAP_SYS_TIME safely: skipped"
    exit 77
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the test's user namespace cannot map the users the daemon becomes: skipped"
    exit 77
  fi
  # The namespace is made first and its users mapped from here, outside it,
  # before the test runs in it (unshare -r maps one user only).
  SCD_TEST_WORLD_DIR=$(mktemp -d /tmp/scd-test-world-XXXXXX)
  mkfifo "$SCD_TEST_WORLD_DIR/made" "$SCD_TEST_WORLD_DIR/mapped"
  export SCD_TEST_WORLD_DIR
  # shellcheck disable=SC2016 # the inner shell expands its own arguments
  SCD_TEST_WORLD=entered \
    unshare -Um --propagation private -- bash -c 'echo >"$1/made" && read -r _ <"$1/mapped" && shift && exec "$@"' \
    _ "$SCD_TEST_WORLD_DIR" bash "$0" "$@" &
  world_pid=$!
  read -r _ <"$SCD_TEST_WORLD_DIR/made"
  { echo '0 0 65536' >"/proc/$world_pid/uid_map" && echo '0 0 65536' >"/proc/$world_pid/gid_map"; } ||
    { kill "$world_pid"; echo "cannot map the users of the test's namespace: skipped"; exit 77; }
  echo >"$SCD_TEST_WORLD_DIR/mapped"
  wait "$world_pid"
  world_status=$?
  rm -rf "$SCD_TEST_WORLD_DIR"
  exit "$world_status"
fi
unset SCD_TEST_WORLD
mount -t tmpfs -o mode=0755,size=64m scd-test-world "$SCD_TEST_WORLD_DIR" &&
  cp -R "$SCD_TEST_ZONEINFO" "$SCD_TEST_WORLD_DIR/zoneinfo" && chmod -R a+rX "$SCD_TEST_WORLD_DIR/zoneinfo" ||
  { echo "cannot copy the test zones into the test's world: skipped"; exit 77; }
export TZDIR=$SCD_TEST_WORLD_DIR/zoneinfo
if [ -e /etc/localtime ]; then
  mount --bind "$TZDIR/Etc/UTC" /etc/localtime ||
    { echo "cannot mount the test zones' UTC over /etc/localtime: skipped"; exit 77; }
fi
