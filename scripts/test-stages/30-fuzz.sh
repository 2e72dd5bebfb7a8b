# shellcheck shell=bash
# Runs each fuzz target for a bounded time (60 s each in CI, 20 s otherwise;
# SCD_FUZZ_SECONDS overrides), all at once, starting from the checked-in seed
# corpus, on inputs of up to 4096 bytes (longer seeds run whole in the
# seed-corpus tests), and prints the executions of each. Then it replays what the runs
# found in a coverage build and prints the line and branch coverage of src/.
# A target that finds a fault fails the stage; its input is kept in
# build-fuzz/fuzz-artifacts/<target>/ and printed in base64.
set -euo pipefail
if ! command -v clang++ >/dev/null || ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  echo "FAILED: clang++ or libFuzzer (libclang-rt-14-dev) is not installed (scripts/packages/robustness.txt; scripts/test installs them as root)"
  exit 1
fi
seconds="${SCD_FUZZ_SECONDS:-$([ "${CI:-}" = true ] && echo 60 || echo 20)}"
mapfile -t targets < <(ls tests/fuzz/corpus)  # one folder of seeds a target
root="$PWD"
build="$root/build-fuzz"

if ! { cmake --preset fuzz >/dev/null && cmake --build --preset fuzz; }; then
  echo "fuzz: the seed replays and the fuzzing runs: the fuzz build failed" >>"${SCD_NOT_RUN:-/dev/null}"
  exit 1
fi
# A seed that fails does not stop the fuzzing runs; the stage fails at the end.
seeds_failed=0
ctest --preset fuzz ${SCD_TEST_LOGS:+--output-junit "$SCD_TEST_LOGS/fuzz.xml"} || seeds_failed=1

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/fuzz-corpus/$t" "$build/fuzz-artifacts/$t"
  dict=()
  [ -f "tests/fuzz/$t.dict" ] && dict=("-dict=$root/tests/fuzz/$t.dict")
  "$build/bin/fuzz_$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$build/fuzz-artifacts/$t/" "$build/fuzz-corpus/$t" "tests/fuzz/corpus/$t" \
    >"$build/fuzz-$t.log" 2>&1 &
  pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || failed+=("${targets[$i]}")
done

echo "Fuzzing, $seconds s a target:"
printf '  %-12s %12s %10s %6s %6s %8s\n' target executions exec/s cov ft corpus
for t in "${targets[@]}"; do
  log="$build/fuzz-$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(find "$build/fuzz-corpus/$t" "tests/fuzz/corpus/$t" -type f | wc -l)
  printf '  %-12s %12s %10s %6s %6s %8s\n' "$t" "${runs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$corpus"
done

if [ ${#failed[@]} -ne 0 ]; then
  for t in "${failed[@]}"; do
    echo "=== fuzz_$t found a fault:"
    grep -E -A25 'invariant broken|ERROR: |runtime error|==ERROR' "$build/fuzz-$t.log" | head -60 || tail -40 "$build/fuzz-$t.log"
    for input in "$build/fuzz-artifacts/$t"/*; do
      [ -f "$input" ] && echo "input $input (base64): $(base64 -w0 "$input")"
    done
  done
  echo "FAILED fuzz targets: ${failed[*]}"
  exit 1
fi
[ "$seeds_failed" -eq 0 ] || { echo "FAILED: a seed of the checked-in corpus (above)"; exit 1; }

[ "${SCD_FUZZ_COVERAGE:-1}" = 1 ] || exit 0
if ! command -v llvm-profdata >/dev/null || ! command -v llvm-cov >/dev/null; then
  echo "FAILED: llvm-profdata/llvm-cov are not installed (package llvm, scripts/packages/robustness.txt)"
  exit 1
fi
bash tests/fuzz/coverage.sh "$build/fuzz-coverage" "$build/fuzz-corpus"
