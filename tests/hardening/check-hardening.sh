#!/usr/bin/env bash
# check-hardening.sh READELF NM static-pie|static|dynamic OBJECT_DIR PROGRAM...: fails,
# naming what is missing, unless
#  - every object under OBJECT_DIR (the objects of src/) was compiled with
#    -fstack-protector-strong and -fstack-clash-protection, and, for x86,
#    -fcf-protection (as its DW_AT_producer records);
#  - no object calls a printf of the C library unfortified (printf, fprintf,
#    vprintf, vfprintf, dprintf, vdprintf: _FORTIFY_SOURCE makes them
#    __printf_chk and the like), and the objects make fortified calls;
#  - each PROGRAM has its relocations read-only (GNU_RELRO) and a stack
#    that is not executable; linked static-pie, it is position-independent
#    (ELF type DYN), names no program interpreter and binds its relocations
#    at start (BIND_NOW); linked dynamically, it is position-independent and
#    binds at start; linked static (where the toolchain links no static-pie)
#    it names no program interpreter.
set -uo pipefail
readelf=$1 nm=$2 linked=$3 objects=$4
shift 4
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mapfile -t files < <(find "$objects" -name '*.o' | sort)
[ "${#files[@]}" -gt 0 ] || { echo "FAIL: no objects under $objects"; exit 1; }
machine=$("$readelf" -h "${files[0]}" | sed -n 's/^ *Machine: *//p')
flags=(-fstack-protector-strong -fstack-clash-protection)
case $machine in
  *X86-64* | *80386*) flags+=(-fcf-protection) ;;
esac
echo "${#files[@]} objects for $machine; each with ${flags[*]}"
for file in "${files[@]}"; do
  producers=$("$readelf" --debug-dump=info "$file" 2>/dev/null | grep 'DW_AT_producer' | sed 's/.*DW_AT_producer *: *//')
  if [ -z "$producers" ]; then
    fail "${file#"$objects"/}: no DW_AT_producer (built without debug information?)"
    continue
  fi
  for flag in "${flags[@]}"; do
    # A flag stands alone or with a value (-fcf-protection=full).
    grep -qE -- "(^| )$flag(=[a-z]+)?( |$)" <<<"$producers" || fail "${file#"$objects"/}: compiled without $flag"
  done
done

undefined=$("$nm" -A --undefined-only "${files[@]}" 2>/dev/null)
unfortified=$(awk '$NF ~ /^(printf|fprintf|vprintf|vfprintf|dprintf|vdprintf)$/ {print $1}' <<<"$undefined")
[ -z "$unfortified" ] || fail "calls not fortified (no _FORTIFY_SOURCE): $(tr '\n' ' ' <<<"$unfortified")"
fortified=$(awk '$NF ~ /^__[a-z]+_chk$/ && $NF != "__stack_chk_fail" {print $NF}' <<<"$undefined" | sort -u)
[ -n "$fortified" ] || fail "no fortified call in any object (no _FORTIFY_SOURCE)"
echo "fortified calls: $(tr '\n' ' ' <<<"$fortified")"

for program in "$@"; do
  name=${program##*/}
  header=$("$readelf" -h "$program")
  segments=$("$readelf" -lW "$program")
  dynamic=$("$readelf" -dW "$program")
  if [ "$linked" != static ]; then
    grep -qE '^ *Type: *DYN' <<<"$header" ||
      fail "$name: not position-independent ($(sed -n 's/^ *Type: *//p' <<<"$header"))"
    grep -qE '\((FLAGS|FLAGS_1)\).*NOW' <<<"$dynamic" || fail "$name: relocations not bound at start (BIND_NOW)"
  fi
  if [ "$linked" != dynamic ]; then
    grep -q 'INTERP' <<<"$segments" && fail "$name: not $linked: it names a program interpreter"
  fi
  grep -q 'GNU_RELRO' <<<"$segments" || fail "$name: no read-only relocations (GNU_RELRO)"
  stack=$(awk '$1 == "GNU_STACK" {print $7}' <<<"$segments")
  [ "$stack" = RW ] || fail "$name: its stack is ${stack:-not marked} (expected RW, not executable)"
  echo "$name: $(sed -n 's/^ *Type: *//p' <<<"$header"), linked $linked, stack ${stack:-?}"
done

[ "$failures" -eq 0 ] && echo "hardened" || echo "$failures missing"
[ "$failures" -eq 0 ]
