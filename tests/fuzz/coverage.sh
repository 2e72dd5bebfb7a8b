# shellcheck shell=bash
# Replays fuzz corpora in a build instrumented for source coverage (clang
# -fprofile-instr-generate -fcoverage-mapping, the replay driver in place of
# libFuzzer) and prints the coverage of src/ reached, per target and all
# together.
#   tests/fuzz/coverage.sh BUILD_DIR [CORPUS_ROOT]
# CORPUS_ROOT holds one folder a target (as 30-fuzz.sh leaves them); the
# checked-in seeds are always replayed too.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$1"
corpora="${2:-}"
mapfile -t targets < <(ls tests/fuzz/corpus)  # one folder of seeds a target

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" -DSCD_STATIC=OFF >/dev/null
cmake --build "$build" --target scd_fuzz_targets >/dev/null

rm -f "$build"/*.profraw "$build"/*.profdata
objects=()
for t in "${targets[@]}"; do
  inputs=("tests/fuzz/corpus/$t")
  [ -n "$corpora" ] && [ -d "$corpora/$t" ] && inputs+=("$corpora/$t")
  LLVM_PROFILE_FILE="$build/$t.profraw" "$build/bin/fuzz_$t" "${inputs[@]}" >/dev/null
  llvm-profdata merge -o "$build/$t.profdata" "$build/$t.profraw"
  objects+=(-object "$build/bin/fuzz_$t")
done
llvm-profdata merge -o "$build/all.profdata" "$build"/*.profraw

summary() {  # the TOTAL line of a report: regions, functions, lines, branches
  llvm-cov report "$@" -ignore-filename-regex='tests/|/usr/' 2>/dev/null | awk '/^TOTAL/ {
    printf "regions %s, functions %s, lines %s, branches %s\n", $4, $7, $10, $13 }'
}
echo "Coverage of src/ reached by the fuzz corpora:"
for t in "${targets[@]}"; do
  printf '  %-12s %s\n' "$t" "$(summary "$build/bin/fuzz_$t" -instr-profile="$build/$t.profdata")"
done
printf '  %-12s %s\n' "all" "$(summary "${objects[@]:1}" -instr-profile="$build/all.profdata")"
echo "Per file (all targets):"
llvm-cov report "${objects[@]:1}" -instr-profile="$build/all.profdata" -ignore-filename-regex='tests/|/usr/' 2>/dev/null |
  awk 'NR > 2 && !/^-/ { printf "  %-40s lines %s  branches %s\n", $1, $10, $13 }'
