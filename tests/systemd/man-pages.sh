#!/usr/bin/env bash
# man-pages.sh MAN_DIR: each page must be clean under `groff -ww -man -z` and
# render with `man -l` without a word on standard error.
set -euo pipefail
command -v groff >/dev/null || { echo "SKIP: groff is not installed"; exit 77; }
command -v man >/dev/null || { echo "SKIP: man is not installed"; exit 77; }

failed=0
for page in "$1"/*.[1-8]; do
  warnings=$(groff -ww -man -z "$page" 2>&1)
  rendered=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
  lines=$(MANWIDTH=80 man -l "$page" 2>/dev/null | wc -l)
  if [ -n "$warnings$rendered" ] || [ "$lines" -lt 20 ]; then
    echo "FAIL ${page##*/}: $lines lines"; echo "$warnings$rendered"; failed=1
  else
    echo "ok ${page##*/}: $lines lines, groff -ww clean"
  fi
done
exit $failed
