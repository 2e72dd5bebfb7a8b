# clang-tidy (checks in .clang-tidy) and cppcheck (suppressions, each with its
# reason, in .cppcheck-suppressions) over src/, and clang-format's check of
# the layout (.clang-format) over src/ and tests/. Any finding fails the stage.
set -euo pipefail
for tool in clang++ clang-tidy run-clang-tidy cppcheck clang-format; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAILED: $tool is not installed (scripts/packages/robustness.txt; scripts/test installs it as root)"
    exit 1
  fi
done
cmake --preset sanitize >/dev/null  # for build-sanitize/compile_commands.json (clang's flags)
mapfile -t sources < <(find src -name '*.cpp' | sort)

echo "clang-tidy over ${#sources[@]} files:"
tidy_status=0
run-clang-tidy -quiet -p build-sanitize -header-filter='/src/' -j "$(nproc)" "${sources[@]}" \
  >build-sanitize/clang-tidy.log 2>&1 || tidy_status=$?
sed 's/\x1b\[[0-9;]*m//g' build-sanitize/clang-tidy.log |
  grep -vE '^(clang-tidy-[0-9]+ |[0-9]+ warnings? (and [0-9]+ errors? )?generated\.|Suppressed [0-9]+ warnings|Use -header-filter|Error while processing)' || true

echo "cppcheck over src/:"
cppcheck_status=0
cppcheck --std=c++20 --language=c++ --enable=all --inline-suppr -I src --quiet \
  --suppressions-list=.cppcheck-suppressions --error-exitcode=1 \
  --template='{file}:{line}: {severity}: {message} [{id}]' src/ || cppcheck_status=$?

echo "clang-format over src/ and tests/:"
format_status=0
find src tests -name '*.cpp' -o -name '*.hpp' | sort | xargs clang-format --dry-run -Werror || format_status=$?

if [ "$tidy_status" -ne 0 ] || [ "$cppcheck_status" -ne 0 ] || [ "$format_status" -ne 0 ]; then
  echo "static analysis found problems (clang-tidy $tidy_status, cppcheck $cppcheck_status, clang-format $format_status)"
  exit 1
fi
echo "clang-tidy, cppcheck and clang-format: no findings"
