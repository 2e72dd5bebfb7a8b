# shellcheck shell=bash
# clang-tidy (checks in .clang-tidy) and cppcheck (suppressions, each with its
# reason, in .cppcheck-suppressions) over src/, clang-format's check of the
# layout (.clang-format) over src/ and tests/, and shellcheck (.shellcheckrc,
# each exception with its reason) over every shell script. Any finding fails
# the stage.
set -euo pipefail
for tool in clang++ clang-tidy run-clang-tidy cppcheck clang-format shellcheck; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAILED: $tool is not installed (scripts/packages/robustness.txt; scripts/test installs it as root)"
    exit 1
  fi
done
cmake --preset sanitize >/dev/null  # for build-sanitize/compile_commands.json (clang's flags)
mapfile -t sources < <(find src -name '*.cpp' | sort)
# The daemon compiles its layers' sources once more (for size): clang-tidy
# given two commands for one file runs both in one process, and its analyzer
# then reports what neither run alone finds. Each file is checked once, by
# its first command.
mkdir -p build-sanitize/tidy
python3 -c 'import json, sys
seen, first = set(), []
for entry in json.load(open(sys.argv[1])):
    if entry["file"] not in seen:
        seen.add(entry["file"])
        first.append(entry)
json.dump(first, open(sys.argv[2], "w"), indent=1)' build-sanitize/compile_commands.json build-sanitize/tidy/compile_commands.json

echo "clang-tidy over ${#sources[@]} files:"
tidy_status=0
run-clang-tidy -quiet -p build-sanitize/tidy -header-filter='/src/' -j "$(nproc)" "${sources[@]}" \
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

# The shell scripts: by name (*.sh, also the sourced ones) or by their first line.
mapfile -t shell_scripts < <(find .ci scripts tests packaging -type f \( -name '*.sh' -o -exec sh -c \
  'head -n 1 "$1" | grep -qE "^#!(.*/|.*env )(ba|da)?sh( |$)|^#!.*busybox sh"' _ {} \; \) -print | sort)
echo "shellcheck over ${#shell_scripts[@]} shell scripts:"
shellcheck_status=0
shellcheck -f gcc "${shell_scripts[@]}" || shellcheck_status=$?

if [ "$tidy_status" -ne 0 ] || [ "$cppcheck_status" -ne 0 ] || [ "$format_status" -ne 0 ] ||
  [ "$shellcheck_status" -ne 0 ]; then
  echo "static analysis found problems (clang-tidy $tidy_status, cppcheck $cppcheck_status," \
    "clang-format $format_status, shellcheck $shellcheck_status)"
  exit 1
fi
echo "clang-tidy, cppcheck, clang-format and shellcheck: no findings"
