# shellcheck shell=bash
# The test machine, shared by the VM tests and scripts/demo-vm (source it):
# Debian's kernel, an initramfs with the static daemon, busybox and the
# project's clock helpers, booted with qemu-system of the architecture.
#
# VM_ARCH names the architecture (Debian's name): amd64 (the default), or
# arm64 and armhf, each on its own Debian kernel under software emulation
# (-M virt, whose PL031 is the RTC). fetch.sh takes each architecture's
# kernel and busybox-static from the download cache (cache.sh).
#
# On amd64, SCD_VM_ACCEL=tcg forces software emulation, SCD_VM_ACCEL=kvm
# forces KVM. By default KVM is tried when /dev/kvm opens and the kernel
# starts under it within VM_KVM_PROBE_LIMIT seconds (a /dev/kvm can open and
# still not run a guest, inside some virtual machines); software emulation
# is used otherwise, or when the machine does not come up under KVM within
# VM_KVM_BOOT_LIMIT seconds.

VM_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$VM_DIR/daemon_user.sh"
VM_ARCH=${VM_ARCH:-amd64}
case $VM_ARCH in
  amd64)
    VM_QEMU=${VM_QEMU:-qemu-system-x86_64}
    VM_INSTALL_COMMAND="apt-get install qemu-system-x86"
    VM_MACHINE_ARGS="-machine pc"
    VM_CONSOLE=ttyS0
    ;;
  arm64)
    VM_QEMU=${VM_QEMU:-qemu-system-aarch64}
    VM_INSTALL_COMMAND="apt-get install qemu-system-arm cpio"
    VM_MACHINE_ARGS="-machine virt -cpu cortex-a57"
    VM_CONSOLE=ttyAMA0
    ;;
  armhf)
    VM_QEMU=${VM_QEMU:-qemu-system-arm}
    VM_INSTALL_COMMAND="apt-get install qemu-system-arm cpio"
    VM_MACHINE_ARGS="-machine virt -cpu cortex-a15"
    VM_CONSOLE=ttyAMA0
    ;;
  *)
    echo "machine.sh: no machine known for VM_ARCH=$VM_ARCH" >&2
    return 1
    ;;
esac
VM_CPUS=${VM_CPUS:-2}
VM_KVM_BOOT_LIMIT=${VM_KVM_BOOT_LIMIT:-30}
VM_KVM_PROBE_LIMIT=${VM_KVM_PROBE_LIMIT:-2}

# 0 when qemu is there; otherwise prints how to install it and returns 1.
vm_have_qemu() {
  command -v "$VM_QEMU" >/dev/null && { [ "$VM_ARCH" = amd64 ] || command -v cpio >/dev/null; } && return 0
  echo "$VM_QEMU or cpio is missing; install it with: sudo $VM_INSTALL_COMMAND"
  echo "(./scripts/test installs it when run as root)"
  return 1
}

# vm_fetch: sets VM_KERNEL and VM_BUSYBOX, from the download cache
# (fetch.sh downloads each once).
vm_fetch() {
  local fetched
  fetched=$("$VM_DIR/fetch.sh" "$VM_ARCH" kernel busybox) || return 1
  { read -r VM_KERNEL && read -r VM_BUSYBOX; } <<<"$fetched"
}

# vm_cpio DIR: the tree under DIR as a newc archive owned by root, on
# standard output (made by busybox's own cpio on amd64, so the host needs
# none; another architecture's busybox does not run here: the host's cpio).
vm_cpio() {
  if [ "$VM_ARCH" = amd64 ]; then
    (cd "$1" && find . -mindepth 1 | "$VM_BUSYBOX" cpio -o -H newc -R 0:0 2>/dev/null)
  else
    (cd "$1" && find . -mindepth 1 | cpio -o -H newc -R 0:0 --quiet)
  fi
}

# The host's zone files (tzdata), beside which the machine gets the tests'
# own (SCD_TEST_ZONEINFO, set by the suite; tests/zones), which the
# scenarios name, and util-linux's hwclock (util-linux-extra), which the
# machine gets as a user's machine has them. The host's hwclock is an amd64
# program: the ARM machines have busybox's only.
VM_ZONEINFO=/usr/share/zoneinfo
VM_HWCLOCK=/sbin/hwclock
[ "$VM_ARCH" = amd64 ] || VM_HWCLOCK=
# What the package's init script runs on a Debian machine without systemd:
# sysvinit-utils' /lib/lsb/init-functions and dpkg's start-stop-daemon, the
# host's (amd64 only, like hwclock), with the init script itself.
VM_INIT_FUNCTIONS=/lib/lsb
VM_START_STOP_DAEMON=/sbin/start-stop-daemon
[ "$VM_ARCH" = amd64 ] || VM_START_STOP_DAEMON=
VM_INIT_SCRIPT=$VM_DIR/../../packaging/sysvinit/seasonal-clock-daemon

# vm_add_program ROOT PROGRAM: PROGRAM and the shared libraries it loads
# (as ldd names them), each at its own path under ROOT.
vm_add_program() {
  local root=$1 program=$2 library
  install -D -m 0755 "$program" "$root$program" || return 1
  for library in $(ldd "$program" | grep -o '/[^ ]*'); do
    install -D -m 0755 "$library" "$root$library" || return 1
  done
}

# vm_user_files ROOT: what a user's machine whose clock keeps local time
# has: the zone files (with the test zones among them, when the suite names
# them), /etc/localtime naming UTC, util-linux's hwclock (amd64), and the
# daemon's user, which it becomes when started as root.
vm_user_files() {
  local root=$1
  if [ ! -e "$VM_ZONEINFO/Etc/UTC" ] || { [ -n "$VM_HWCLOCK" ] && [ ! -x "$VM_HWCLOCK" ]; }; then
    echo "the machine needs $VM_ZONEINFO (tzdata) and $VM_HWCLOCK (util-linux-extra): scripts/packages/vm.txt" >&2
    return 1
  fi
  mkdir -p "$root/usr/share" "$root/etc"
  cp -a "$VM_ZONEINFO" "$root/usr/share/" || return 1
  if [ -n "${SCD_TEST_ZONEINFO:-}" ]; then
    cp -a "$SCD_TEST_ZONEINFO/Test" "$root/usr/share/zoneinfo/" || return 1
  fi
  ln -s ../usr/share/zoneinfo/Etc/UTC "$root/etc/localtime"
  vm_add_daemon_user "$root" || return 1
  [ -z "$VM_HWCLOCK" ] || vm_add_program "$root" "$VM_HWCLOCK"
  [ -z "$VM_START_STOP_DAEMON" ] || vm_add_init_system "$root"
}

# vm_add_init_system ROOT: the init script and what it runs (see above).
vm_add_init_system() {
  local root=$1
  if [ ! -e "$VM_INIT_FUNCTIONS/init-functions" ] || [ ! -x "$VM_START_STOP_DAEMON" ]; then
    echo "the machine needs $VM_INIT_FUNCTIONS/init-functions (sysvinit-utils) and $VM_START_STOP_DAEMON (dpkg)" >&2
    return 1
  fi
  mkdir -p "$root/lib" "$root/etc/init.d" "$root/etc/default" || return 1
  cp -a "$VM_INIT_FUNCTIONS" "$root/lib/" || return 1
  vm_add_program "$root" "$VM_START_STOP_DAEMON" || return 1
  install -m 0755 "$VM_INIT_SCRIPT" "$root/etc/init.d/seasonal-clock-daemon"
}

# vm_initramfs OUTPUT DAEMON HELPER...: writes the initramfs (vm_cpio). Each
# helper goes to /bin under its own name.
vm_initramfs() {
  local output=$1 daemon=$2 root status helper
  shift 2
  root=$(mktemp -d)
  mkdir -p "$root"/{bin,guest,proc,sys,dev,tmp}
  vm_user_files "$root" || { rm -rf "$root"; return 1; }
  install -m 0755 "$VM_BUSYBOX" "$root/bin/busybox"
  install -m 0755 "$daemon" "$root/bin/seasonal-clock-daemon"
  for helper in "$@"; do install -m 0755 "$helper" "$root/bin/$(basename "$helper")"; done
  install -m 0755 "$VM_DIR/guest/init.sh" "$root/init"
  install -m 0644 "$VM_DIR"/guest/*.sh "$root/guest/"
  rm -f "$root/guest/init.sh"
  vm_cpio "$root" >"$output"
  status=$?
  rm -rf "$root"
  return $status
}

# 0 when KVM runs the machine's kernel here: its first message ("Linux
# version ...", on the early console) comes within VM_KVM_PROBE_LIMIT
# seconds, where it takes a fraction of one when KVM works. (Under some
# hypervisors the firmware runs under KVM, yet the kernel hangs once it
# leaves real mode.) Needs VM_KERNEL (vm_fetch).
vm_kvm_runs_guests() {
  local log pid status=0
  log=$(mktemp)
  "$VM_QEMU" -enable-kvm -cpu host -machine pc -m 256M -nodefaults -no-user-config -display none -no-reboot \
    -kernel "$VM_KERNEL" -append "console=ttyS0 earlyprintk=serial panic=-1" -serial "file:$log" </dev/null >/dev/null 2>&1 &
  pid=$!
  vm_wait_for_boot "$log" "$pid" "$VM_KVM_PROBE_LIMIT" 'Linux version' || status=1
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -f "$log"
  return $status
}

# The accelerators to try, in order. Another architecture than the host's
# has software emulation only.
vm_accels() {
  [ "$VM_ARCH" = amd64 ] || { echo tcg; return; }
  case ${SCD_VM_ACCEL:-} in
    tcg | kvm) echo "$SCD_VM_ACCEL" ;;
    *)
      if ! { exec 3<>/dev/kvm; } 2>/dev/null; then
        echo tcg
      elif exec 3>&- && vm_kvm_runs_guests; then
        echo kvm tcg
      else
        echo "KVM does not start the kernel here within ${VM_KVM_PROBE_LIMIT} s: using software emulation." >&2
        echo tcg
      fi
      ;;
  esac
}

# vm_qemu ACCEL INITRD MODE QEMU_ARGS...: one boot with scd.mode=MODE, ended
# after VM_TIMEOUT seconds when that is set. A reboot of the guest ends qemu,
# unless VM_REBOOT=yes: then the same qemu boots the machine again, with the
# battery-backed clock the guest left. It replaces the calling shell, so that
# the caller's $! is qemu's (or timeout's) own: run it in a subshell.
vm_qemu() {
  local accel=$1 initrd=$2 mode=$3 accel_args="-accel tcg" reboot_args=-no-reboot
  shift 3
  [ "$accel" = kvm ] && accel_args="-enable-kvm -cpu host"
  [ "${VM_REBOOT:-}" = yes ] && reboot_args=
  # shellcheck disable=SC2086
  exec ${VM_TIMEOUT:+timeout "$VM_TIMEOUT"} "$VM_QEMU" $accel_args $VM_MACHINE_ARGS -smp "$VM_CPUS" -m 256M \
    -nodefaults -no-user-config -display none $reboot_args -kernel "$VM_KERNEL" -initrd "$initrd" \
    -append "console=$VM_CONSOLE panic=-1 quiet loglevel=3 scd.mode=$mode scd.accel=$accel" "$@"
}

# vm_wait_for_boot LOG PID SECONDS [PATTERN]: 0 once a line of LOG matches
# PATTERN (by default: the machine's init has spoken), 1 when qemu ends or
# the seconds pass first.
vm_wait_for_boot() {
  local tenths=$(($3 * 10)) pattern=${4:-^SCD-BEGIN}
  while [ "$tenths" -gt 0 ]; do
    grep -q -- "$pattern" "$1" 2>/dev/null && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
    tenths=$((tenths - 1))
  done
  return 1
}

# vm_run INITRD MODE CONSOLE_LOG: boots the machine with its serial console
# in CONSOLE_LOG and waits until it powers off. Sets VM_ACCEL_USED; returns
# qemu's status.
vm_run() {
  local initrd=$1 mode=$2 log=$3 accel pid status
  for accel in $(vm_accels); do
    : >"$log"
    vm_qemu "$accel" "$initrd" "$mode" -serial "file:$log" </dev/null &
    pid=$!
    if [ "$accel" = kvm ] && [ -z "${SCD_VM_ACCEL:-}" ] && ! vm_wait_for_boot "$log" "$pid" "$VM_KVM_BOOT_LIMIT"; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      echo "The machine did not come up under KVM within ${VM_KVM_BOOT_LIMIT} s: using software emulation." >&2
      continue
    fi
    wait "$pid"
    status=$?
    # shellcheck disable=SC2034 # read by the scripts that source this file
    VM_ACCEL_USED=$accel
    return $status
  done
  return 1
}
