# shellcheck shell=bash
# The README's Quick start on a fresh Debian root (scripts/fresh-root): its
# build block, the test command's install step and the fast tests, as root
# in a clone under /root.
set -euo pipefail
if ! scripts/fresh-root; then
  echo "fresh-root: the README's Quick start on a fresh Debian root did not pass" >>"${SCD_NOT_RUN:-/dev/null}"
  exit 1
fi
