#!/usr/bin/env bash
# Checks that every include of a project file under SRC_DIR follows the layer
# order
#
#   platform <- base <- calendar <- tzrule <- clock <- step <- daemon <- plan
#
# A file includes only files of its own layer and of the layers to its left.
# A layer is the first folder under SRC_DIR, so tzrule/zone/x.hpp belongs to
# tzrule. platform/simulated_platform.hpp is for the plan tool (and the tests,
# which are not under SRC_DIR): only plan/ and the simulated platform's own
# source include it. platform/zoneinfo_file.hpp, the Linux platform's reader
# of zone files, is included only within platform/: every other layer reads
# zone files through the Platform interface. Each wrong include is printed
# as FILE:LINE: reason; any exits 1.
#
# usage: check-layers.sh SRC_DIR
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 SRC_DIR" >&2
  exit 2
fi
src=$(realpath "$1")

layers=(platform base calendar tzrule clock step daemon plan)
order="platform <- base <- calendar <- tzrule <- clock <- step <- daemon <- plan"
simulated=platform/simulated_platform.hpp
simulated_own=platform/simulated_platform.cpp
zone_reader=platform/zoneinfo_file.hpp

# Not yet moved below step: the rule arithmetic that step/ uses, still in
# daemon/ until its own layer lands (drop this when it does).
declare -A below_step=([daemon/next_transition.hpp]=1 [daemon/transition_at.hpp]=1)

declare -A rank=()
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

findings=0
includes=0
files=0

report() {  # FILE LINE MESSAGE
  echo "src/$1:$2: $3"
  findings=$((findings + 1))
}

# The path under src of what an include names: the including file's folder is
# searched first, then src itself (the include path of every layer). Prints
# nothing when neither holds the file.
resolve() {  # INCLUDING_FILE NAME
  local candidate
  for candidate in "$src/$(dirname "$1")/$2" "$src/$2"; do
    if [ -f "$candidate" ]; then
      realpath -m --relative-to="$src" "$candidate"
      return
    fi
  done
}

check_file() {  # FILE (relative to src)
  local file=$1 from=${1%%/*} line_number=0 line name kind target to
  if [ "$from" = "$file" ] || [ -z "${rank[$from]+set}" ]; then
    report "$file" 1 "lies in no layer (the layers are the folders $order)"
    return
  fi
  while IFS= read -r line || [ -n "$line" ]; do
    line_number=$((line_number + 1))
    # include = # include ("name" | <name>)
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]] || continue
    kind=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]}
    if [ "$kind" = "<" ]; then
      # A system header, unless src itself holds the name.
      [ -f "$src/$name" ] || continue
      target=$name
    else
      target=$(resolve "$file" "$name")
      if [ -z "$target" ]; then
        report "$file" "$line_number" "includes \"$name\", which is no file under src/"
        continue
      fi
    fi
    includes=$((includes + 1))
    if [[ $target == ../* ]]; then
      report "$file" "$line_number" "includes \"$name\", which lies outside src/"
      continue
    fi
    to=${target%%/*}
    [ "$from" = step ] && [ -n "${below_step[$target]+set}" ] && continue
    if [ -z "${rank[$to]+set}" ]; then
      report "$file" "$line_number" "includes \"$name\" ($target), which lies in no layer"
    elif [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
      report "$file" "$line_number" "$from includes \"$name\" of layer $to; a layer includes only its own and those to its left: $order"
    elif [ "$target" = "$simulated" ] && [ "$from" != plan ] && [ "$file" != "$simulated_own" ]; then
      report "$file" "$line_number" "includes \"$name\"; the simulated platform is only for plan/ and the tests"
    elif [ "$target" = "$zone_reader" ] && [ "$from" != platform ]; then
      report "$file" "$line_number" "includes \"$name\"; zone files are read through the Platform interface (Platform::zoneinfo_file)"
    fi
  done <"$src/$file"
}

while IFS= read -r -d '' path; do
  files=$((files + 1))
  check_file "${path#"$src"/}"
done < <(find "$src" -type f \( -name '*.hpp' -o -name '*.cpp' -o -name '*.h' -o -name '*.cc' \) -print0 | sort -z)

if [ "$findings" -ne 0 ]; then
  echo "layers: $findings wrong includes in $files files"
  exit 1
fi
echo "layers: $includes includes of project files in $files files follow $order"
