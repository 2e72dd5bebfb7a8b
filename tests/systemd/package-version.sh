#!/usr/bin/env bash
# package-version.sh SOURCE_DIR BUILD_DIR DAEMON PLAN: one version per
# release. The project's version and the package's revision, as CPack was
# configured with them, make the version of the changelog's top entry; the
# manual pages and both programs' --version name the project's version; and
# the release is newer than the first package, 1.0.0-1, so that dpkg and a
# repository offer it as an upgrade.
set -euo pipefail
source_dir=$1 build=$2 daemon=$3 plan=$4
config_value() { sed -n "s/^set($1 \"\\(.*\\)\")\$/\\1/p" "$build/CPackConfig.cmake"; }
version=$(config_value CPACK_PACKAGE_VERSION)
revision=$(config_value CPACK_DEBIAN_PACKAGE_RELEASE)
changelog=$(head -n 1 "$source_dir/packaging/deb/changelog")
echo "project $version, revision $revision; changelog: $changelog"
failed=0
[ -n "$version" ] && [ -n "$revision" ] || { echo "no version or revision in CPackConfig.cmake"; exit 1; }
top=$(sed -n '1s/^seasonal-clock-daemon (\([^)]*\)) .*/\1/p' "$source_dir/packaging/deb/changelog")
[ "$top" = "$version-$revision" ] || { echo "the changelog's top entry is ${top:-unreadable}, not $version-$revision"; failed=1; }
for page in seasonal-clock-daemon.8 seasonal-clock-plan.1; do
  head -n 1 "$source_dir/packaging/man/$page" | grep -qF "\"seasonal-clock-daemon $version\"" ||
    { echo "$page: $(head -n 1 "$source_dir/packaging/man/$page"), not version $version"; failed=1; }
done
for program in "$daemon" "$plan"; do
  said=$("$program" --version)
  [ "$said" = "$(basename "$program") $version" ] || { echo "$program --version: $said"; failed=1; }
done
if command -v dpkg >/dev/null; then
  dpkg --compare-versions "$version-$revision" gt 1.0.0-1 || { echo "$version-$revision is not newer than 1.0.0-1"; failed=1; }
fi
exit $failed
