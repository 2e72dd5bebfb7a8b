#!/usr/bin/env bash
# install_test_packages.sh INSTALLER LISTS: the installer's dry run names
# exactly the packages of the lists that a dpkg database lacks, for every
# list or the ones named, and refuses a list it cannot read or no list at
# all: a fresh machine must never hear "nothing to install".
set -euo pipefail
installer=$1 lists=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
native=$(dpkg --print-architecture)

# A dpkg database of the test's: "name arch status" a line.
database() {
  mkdir -p "$work/$1" && : >"$work/$1/status"
  while read -r name architecture status; do
    printf 'Package: %s\nStatus: %s\nArchitecture: %s\nMulti-Arch: same\nVersion: 1\nMaintainer: a test\nDescription: a test\n\n' \
      "$name" "${status//_/ }" "$architecture" >>"$work/$1/status"
  done
}
# dry_run DATABASE LIST_FOLDER [LIST...]: what the installer would install,
# on one line, and its status.
dry_run() {
  local admindir=$work/$1 folder=$2
  shift 2
  printed=$(SCD_DPKG_ADMINDIR=$admindir SCD_PACKAGE_LISTS=$folder "$installer" --dry-run "$@" 2>&1 | tr '\n' ' ') && status=0 || status=$?
  printed=${printed% }
}
expect() {  # NAME STATUS PRINTED
  [ "$status" = "$2" ] && [ "$printed" = "$3" ] || fail "$1: status $status, printed '$printed'; expected $2, '$3'"
}

mkdir -p "$work/lists" "$work/none" "$work/comments"
cat >"$work/lists/one.txt" <<LIST
# what one needs
alpha beta	# two on a line
gamma:arm64
delta
LIST
printf 'beta\nepsilon:%s\n' "$native" >"$work/lists/two.txt"
printf '# nothing but words\n\n' >"$work/comments/empty.txt"
database some <<DB
alpha $native install_ok_installed
gamma arm64 install_ok_installed
delta arm64 install_ok_installed
epsilon $native deinstall_ok_config-files
DB
database empty </dev/null

dry_run some "$work/lists"
expect "every list, some installed" 0 "beta delta epsilon:$native"
dry_run some "$work/lists" two
expect "one list named" 0 "beta epsilon:$native"
dry_run empty "$work/lists"
expect "nothing installed" 0 "alpha beta delta epsilon:$native gamma:arm64"
dry_run some "$work/lists" three
[ "$status" = 2 ] && [[ $printed == *"three.txt: cannot read this package list"* ]] ||
  fail "a list that is not there: status $status, printed '$printed'"
dry_run some "$work/none"
[ "$status" = 2 ] && [[ $printed == *"no package list in"* ]] || fail "no list at all: status $status, printed '$printed'"
dry_run some "$work/comments"
[ "$status" = 2 ] && [[ $printed == *"name no package"* ]] || fail "lists of comments only: status $status, printed '$printed'"

# The project's own lists: every package they name, for a machine that has
# none of them, and nothing for one that has them all.
wanted=$(sed 's/#.*//' "$lists"/*.txt | tr -s ' \t' '\n' | grep -v '^$' | sort -u | tr '\n' ' ')
wanted=${wanted% }
[ -n "$wanted" ] || fail "the project's lists name no package"
dry_run empty "$lists"
expect "the project's lists on an empty machine" 0 "$wanted"
for package in $wanted; do
  case $package in
    *:*) echo "${package%:*} ${package##*:} install_ok_installed" ;;
    *) echo "$package $native install_ok_installed" ;;
  esac
done | database full
dry_run full "$lists"
expect "the project's lists on a machine that has them all" 0 ""

[ "$failures" -eq 0 ] || exit 1
echo "ok: the installer's dry run"
