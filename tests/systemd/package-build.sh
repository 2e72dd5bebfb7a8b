#!/usr/bin/env bash
# package-build.sh BUILD_DIR PACKAGE_DIR: builds the Debian package with CPack.
set -euo pipefail
build=$1 packages=$2
command -v dpkg-shlibdeps >/dev/null || { echo "SKIP: dpkg-dev is not installed"; exit 77; }
rm -f "$packages"/*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$packages" | grep -v '^CPack: -'
ls -l "$packages"/*.deb
