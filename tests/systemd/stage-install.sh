#!/usr/bin/env bash
# stage-install.sh BUILD_DIR STAGE_DIR: installs the build as the Debian
# package would (prefix /usr) into STAGE_DIR.
set -euo pipefail
build=$1 stage=$2
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
find "$stage" -type f | sed "s|^$stage||" | sort
