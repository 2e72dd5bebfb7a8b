#!/usr/bin/env bash
# release-package.sh SOURCE_DIR COMMIT: prints the path of the Debian package
# of an earlier release, built from that commit of the project's history, so
# that the systemd machine can upgrade from it. It is built once into the
# download cache (tests/vm/cache.sh: release-package/COMMIT), from the
# commit's files as `git archive` gives them (the repository is left as it
# is), with the build's log beside the package. Exits 77 when the history
# does not hold the commit (a shallow clone).
set -euo pipefail
source_dir=$1 commit=$2
here=$(dirname "$0")
source "$here/../vm/cache.sh"

commit=$(git -C "$source_dir" rev-parse --verify -q "$commit^{commit}") ||
  { echo "SKIP: the commit $2 is not in the history of $source_dir"; exit 77; }

# build_release DIR: the commit's package into DIR, its log DIR/build.log.
build_release() {
  local dir=$1 tree status=0
  tree=$(mktemp -d)
  echo "building the package of $commit into $SCD_CACHE_DIR/release-package/$commit, once" >&2
  git -C "$source_dir" archive "$commit" | tar -x -C "$tree"
  {
    cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF &&
      cmake --build "$tree/build" &&
      cpack -G DEB --config "$tree/build/CPackConfig.cmake" -B "$tree/packages"
  } > "$dir/build.log" 2>&1 && cp "$tree"/packages/seasonal-clock-daemon_*.deb "$dir/" || status=1
  rm -rf "$tree"
  [ $status -eq 0 ] || tail -n 20 "$dir/build.log" >&2
  return $status
}

dir=$(cache_item "release-package/$commit" build_release) || exit $?
ls "$dir"/seasonal-clock-daemon_*.deb
