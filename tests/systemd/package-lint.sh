#!/usr/bin/env bash
# package-lint.sh PACKAGE_DIR: the package holds what an installation needs,
# holds no rule file (postinst makes it from the template, so that dpkg never
# asks about it at an upgrade) and marks only the init script as a conffile,
# carries the version of the changelog's top entry, and lintian finds nothing
# in it, not even at --pedantic (every finding and override is printed; each
# override says why it is there).
set -euo pipefail
deb=$(ls "$1"/seasonal-clock-daemon_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $1, $6}')
echo "$contents"
failed=0
while read -r mode path; do
  echo "$contents" | grep -qx -- "$mode \\./$path" || { echo "missing: $mode $path"; failed=1; }
done <<'LIST'
-rwxr-xr-x usr/sbin/seasonal-clock-daemon
-rwxr-xr-x usr/bin/seasonal-clock-plan
-rw-r--r-- usr/share/man/man8/seasonal-clock-daemon.8.gz
-rw-r--r-- usr/share/man/man1/seasonal-clock-plan.1.gz
-rw-r--r-- lib/systemd/system/seasonal-clock-daemon.service
-rw-r--r-- lib/udev/rules.d/60-seasonal-clock-daemon.rules
-rw-r--r-- usr/lib/sysusers.d/seasonal-clock-daemon.conf
-rwxr-xr-x etc/init.d/seasonal-clock-daemon
-rw-r--r-- usr/share/seasonal-clock-daemon/default
-rw-r--r-- usr/share/doc/seasonal-clock-daemon/copyright
-rw-r--r-- usr/share/doc/seasonal-clock-daemon/changelog.Debian.gz
-rw-r--r-- usr/share/lintian/overrides/seasonal-clock-daemon
LIST
[ "$(dpkg-deb -f "$deb" Package)" = seasonal-clock-daemon ] || failed=1
if echo "$contents" | grep -q ' \./etc/default'; then
  echo "the package holds /etc/default: an upgrade would ask about the administrator's rule"; failed=1
fi
conffiles=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles)
[ "$conffiles" = /etc/init.d/seasonal-clock-daemon ] || { echo "conffiles: $conffiles"; failed=1; }
changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/seasonal-clock-daemon/changelog.Debian.gz | gunzip | head -n 1)
version=$(dpkg-deb -f "$deb" Version)
echo "version $version; changelog: $changelog"
[[ "$changelog" == "seasonal-clock-daemon ($version) "* ]] || { echo "the changelog's top entry is not $version"; failed=1; }

if command -v lintian >/dev/null; then
  echo "lintian findings:"
  lintian --display-info --pedantic --show-overrides "$deb" 2>/dev/null || true
  lintian --pedantic --fail-on error,warning,info,pedantic "$deb" >/dev/null 2>&1 ||
    { echo "lintian has findings at --pedantic"; failed=1; }
else
  echo "lintian is not installed: not run"
fi
exit $failed
