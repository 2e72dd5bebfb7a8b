#!/bin/busybox sh
# PID 1 of the test machine: mounts what the scenarios read, runs the
# scenarios (the demo with scd.mode=demo on the kernel command line, the
# reboot scenario with scd.mode=reboot, the lives of guest/lives.sh with
# scd.mode=lives), then powers the machine off.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
# The root of an initramfs is the kernel's tmpfs, which anyone may write
# (1777); a machine's root is root's alone, as the daemon, started as root,
# wants every directory above the state directory it gives away.
chmod 0755 /
# What the package's udev rule does: the RTC to the daemon's group, which
# the daemon, started as root, runs in.
[ -c /dev/rtc0 ] && chgrp seasonal-clock-daemon /dev/rtc0 && chmod 0660 /dev/rtc0
mkdir -p /tmp && mount -t tmpfs tmpfs /tmp
exec </dev/console >/dev/console 2>&1

mode="test"
case " $(cat /proc/cmdline) " in
  *" scd.mode=demo "*) mode=demo ;;
  *" scd.mode=reboot "*) mode=reboot ;;
  *" scd.mode=lives "*) mode=lives ;;
esac
# The host waits for this line to know that the machine came up.
echo "SCD-BEGIN kernel=$(uname -r) mode=$mode"
case $mode in
  demo) sh /guest/demo.sh ;;
  reboot) sh /guest/reboot.sh ;;
  lives) sh /guest/lives.sh ;;
  *) sh /guest/scenarios.sh ;;
esac
sync
poweroff -f
