#!/usr/bin/env bash
# Checks that every include of a project file under SRC_DIR follows the layer
# order that src/CMakeLists.txt states (SCD_CORE_LAYERS, then the rest of
# SCD_LAYERS), lowest first:
#
# - A file includes only files of its own layer and of the layers before it.
#   A layer is the first folder under SRC_DIR, so tzrule/zone/x.hpp belongs
#   to tzrule.
# - The core layers are pure: besides the order, which puts the platform
#   above them, a core file includes no header of the system's I/O (a C
#   header such as <unistd.h> or <sys/stat.h>, or <fstream>, <iostream>,
#   <filesystem>, <thread>, <csignal>, <ctime>).
# - The platform's rooms stay apart. Its interfaces (the files in platform/
#   itself) include none of its rooms; platform/linux/ and
#   platform/simulated/ include neither each other nor platform/confinement/;
#   the confinement builds on the Linux platform only.
# - platform/simulated/ is for the plan tool (and the tests, which are not
#   under SRC_DIR): only plan/ includes it from outside platform/.
#   platform/confinement/ is the daemon's: only daemon/ includes it, so that
#   the plan tool stays unconfined. platform/linux/zoneinfo_file.hpp, the
#   Linux platform's reader of zone files, is included only within
#   platform/: every other layer reads zone files through a ZoneSource.
# - With PICTURE, that file (docs/architecture.md) draws the same order, as
#   the line "layer <- layer <- ...".
#
# Each wrong include is printed as FILE:LINE: reason; any exits 1.
#
# usage: check-layers.sh SRC_DIR "CORE LAYERS" "OTHER LAYERS" [PICTURE]
# (a list of layers is split at blanks or at semicolons, as CMake writes it)
set -euo pipefail

if [ $# -lt 3 ] || [ $# -gt 4 ] || [ ! -d "$1" ] || [ -z "$2" ]; then
  echo "usage: $0 SRC_DIR \"CORE LAYERS\" \"OTHER LAYERS\" [PICTURE]" >&2
  exit 2
fi
src=$(realpath "$1")
read -r -a core_layers <<<"${2//;/ }"
read -r -a other_layers <<<"${3//;/ }"
picture=${4:-}
layers=("${core_layers[@]}" "${other_layers[@]}")
order=${layers[*]}
order=${order// / <- }
zone_reader=platform/linux/zoneinfo_file.hpp
io_headers='^(.*\.h|fstream|iostream|filesystem|thread|csignal|ctime)$'

declare -A rank=() core=()
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
for layer in "${core_layers[@]}"; do core[$layer]=1; done

findings=0
includes=0
files=0

# The room of platform/ a file lies in: linux, confinement or simulated, or
# "interfaces" for the files of platform/ itself; nothing outside platform/.
room_of() {  # FILE (relative to src)
  case $1 in
    platform/*/*) local room=${1#platform/}; echo "${room%%/*}" ;;
    platform/*) echo interfaces ;;
  esac
}

# Why FILE may not include TARGET, by the rooms of platform/ they lie in;
# nothing when it may.
room_refusal() {  # FILE TARGET
  local from=${1%%/*} from_room to_room
  from_room=$(room_of "$1") to_room=$(room_of "$2")
  [ -n "$to_room" ] && [ "$to_room" != interfaces ] || return 0
  if [ -z "$from_room" ]; then
    case $to_room in
      simulated) [ "$from" = plan ] || echo "the simulated platform is only for plan/ and the tests" ;;
      confinement) [ "$from" = daemon ] || echo "the confinement is only for daemon/; the plan tool stays unconfined" ;;
    esac
  elif [ "$from_room" != "$to_room" ] && ! { [ "$from_room" = confinement ] && [ "$to_room" = linux ]; }; then
    [ "$from_room" = interfaces ] && from_room="'s interfaces" || from_room=/$from_room
    echo "platform$from_room includes platform/$to_room; the interfaces include no room, and a room only its own (the confinement also the Linux one)"
  fi
}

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
  local file=$1 from=${1%%/*} line_number=0 line name kind target to refusal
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
      if [ ! -f "$src/$name" ]; then
        if [ -n "${core[$from]+set}" ] && [[ $name =~ $io_headers ]]; then
          report "$file" "$line_number" "includes <$name>; $from is pure core code, which does no I/O"
        fi
        continue
      fi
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
    if [ -z "${rank[$to]+set}" ]; then
      report "$file" "$line_number" "includes \"$name\" ($target), which lies in no layer"
    elif [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
      report "$file" "$line_number" "$from includes \"$name\" of layer $to; a layer includes only its own and those to its left: $order"
    elif [[ $target == platform/*/* ]] && refusal=$(room_refusal "$file" "$target") && [ -n "$refusal" ]; then
      report "$file" "$line_number" "includes \"$name\"; $refusal"
    elif [ "$target" = "$zone_reader" ] && [ "$from" != platform ]; then
      report "$file" "$line_number" "includes \"$name\"; zone files are read through a ZoneSource (tzrule/zone/zone_file.hpp)"
    fi
  done <"$src/$file"
}

while IFS= read -r -d '' path; do
  files=$((files + 1))
  check_file "${path#"$src"/}"
done < <(find "$src" -type f \( -name '*.hpp' -o -name '*.cpp' -o -name '*.h' -o -name '*.cc' \) -print0 | sort -z)

if [ -n "$picture" ] && ! grep -qF -- "$order" "$picture"; then
  echo "$picture: draws no line \"$order\", the order of src/CMakeLists.txt"
  findings=$((findings + 1))
fi

if [ "$findings" -ne 0 ]; then
  echo "layers: $findings findings in $files files"
  exit 1
fi
echo "layers: $includes includes of project files in $files files follow $order"
