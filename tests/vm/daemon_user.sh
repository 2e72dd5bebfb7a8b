# shellcheck shell=sh
# The daemon's user and group in a test machine's root, as the package's
# sysusers file or its maintainer script make them (a system user's ids):
# started as root, the daemon becomes this user. Source it;
# vm_add_daemon_user ROOT writes ROOT/etc/passwd, ROOT/etc/group and
# ROOT/etc/shadow (root's alone, as on a user's machine).
VM_DAEMON_UID=101

vm_add_daemon_user() {
  mkdir -p "$1/etc" || return 1
  printf '%s\n' 'root:x:0:0:root:/root:/bin/sh' 'nobody:x:65534:65534:nobody:/nonexistent:/bin/false' \
    "seasonal-clock-daemon:x:$VM_DAEMON_UID:$VM_DAEMON_UID:seasonal-clock-daemon:/var/lib/seasonal-clock-daemon:/bin/false" \
    >"$1/etc/passwd" &&
    printf '%s\n' 'root:x:0:' 'nogroup:x:65534:' "seasonal-clock-daemon:x:$VM_DAEMON_UID:" >"$1/etc/group" &&
    printf '%s\n' 'root:*:19000:0:99999:7:::' 'nobody:*:19000:0:99999:7:::' 'seasonal-clock-daemon:!:19000::::::' \
      >"$1/etc/shadow" && chmod 0600 "$1/etc/shadow"
}
