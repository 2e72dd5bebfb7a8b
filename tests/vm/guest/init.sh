#!/bin/busybox sh
# PID 1 of the test machine: mounts what the scenarios read, runs the
# scenarios (the demo with scd.mode=demo on the kernel command line, the
# reboot scenario with scd.mode=reboot), then powers the machine off.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /tmp && mount -t tmpfs tmpfs /tmp
exec </dev/console >/dev/console 2>&1

mode="test"
case " $(cat /proc/cmdline) " in
  *" scd.mode=demo "*) mode=demo ;;
  *" scd.mode=reboot "*) mode=reboot ;;
esac
# The host waits for this line to know that the machine came up.
echo "SCD-BEGIN kernel=$(uname -r) mode=$mode"
case $mode in
  demo) sh /guest/demo.sh ;;
  reboot) sh /guest/reboot.sh ;;
  *) sh /guest/scenarios.sh ;;
esac
sync
poweroff -f
