#!/bin/busybox sh
# PID 1 of the test machine: mounts what the scenarios read, runs the
# scenarios (or the demo, with scd.mode=demo on the kernel command line),
# then powers the machine off.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /tmp && mount -t tmpfs tmpfs /tmp
exec </dev/console >/dev/console 2>&1

mode=test
case " $(cat /proc/cmdline) " in *" scd.mode=demo "*) mode=demo ;; esac
# The host waits for this line to know that the machine came up.
echo "SCD-BEGIN kernel=$(uname -r) mode=$mode"
if [ "$mode" = demo ]; then sh /guest/demo.sh; else sh /guest/scenarios.sh; fi
sync
poweroff -f
