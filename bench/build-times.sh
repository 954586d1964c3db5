#!/usr/bin/env bash
# Build figures, in wall-clock seconds, for each number of cores given (default: 2 and all of them):
#   clean   configure and build everything with nothing from ccache (CCACHE_DISABLE=1)
#   tests   the whole test suite on that build (ctest -j <cores>)
#   warm    configure and build everything again in an empty folder, every object from a filled ccache
# A run on N cores is pinned to cores 0..N-1 (taskset) and builds with -j N. Each figure uses the folder
# build-times/ (removed at the end) and a ccache folder of its own, so the user's cache is neither used nor
# touched. Work running beside it on the machine makes the figures noisy.
#
#   bench/build-times.sh [CORES...]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v ccache >/dev/null || { echo "build-times: ccache is needed for the warm figure" >&2; exit 1; }
command -v taskset >/dev/null || { echo "build-times: taskset is needed" >&2; exit 1; }

cores=("$@")
[ ${#cores[@]} -gt 0 ] || cores=(2 "$(nproc)")
for n in "${cores[@]}"; do
  if ! [[ $n =~ ^[1-9][0-9]*$ ]] || [ "$n" -gt "$(nproc)" ]; then
    echo "build-times: $n is not a core count between 1 and $(nproc)" >&2
    exit 1
  fi
done

dir=build-times
cache=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$dir" "$cache" "$log"' EXIT
export CCACHE_DIR=$cache CCACHE_BASEDIR=$(cd .. && pwd) CCACHE_NOHASHDIR=1

# timed CORES COMMAND...: runs the command on the first CORES cores and prints its wall time in seconds.
# A failed build stops the figures; a failed test run is timed all the same and marked with "*".
timed() {
  local n=$1 start end mark=""
  shift
  start=$(date +%s.%N)
  if ! taskset -c "0-$((n - 1))" "$@" >"$log" 2>&1; then
    echo "build-times: failed: $*" >&2
    if [ "$1" != ctest ]; then
      tail -n 30 "$log" >&2
      return 1
    fi
    grep -E '^[[:space:]]+[0-9]+ - ' "$log" >&2 || true
    mark="*"
  fi
  end=$(date +%s.%N)
  echo "$start $end" | awk -v mark="$mark" '{ printf "%.0f%s", $2 - $1, mark }'
}

build() {
  local n=$1
  rm -rf "$dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache &&
    cmake --build "$dir" -j "$n"
}
export -f build
export dir

declare -A clean tests warm
for n in "${cores[@]}"; do
  echo "build-times: clean build and tests on $n cores" >&2
  clean[$n]=$(timed "$n" env CCACHE_DISABLE=1 bash -c 'build "$0"' "$n")
  tests[$n]=$(timed "$n" ctest --test-dir "$dir" -j "$n" --output-on-failure)
done
echo "build-times: filling the cache" >&2
timed "$(nproc)" bash -c 'build "$0"' "$(nproc)" >/dev/null
for n in "${cores[@]}"; do
  echo "build-times: warm rebuild on $n cores" >&2
  warm[$n]=$(timed "$n" bash -c 'build "$0"' "$n")
done

printf '%-6s %14s %10s %14s %12s\n' cores "clean build" tests "clean+tests" "warm build"
for n in "${cores[@]}"; do
  printf '%-6s %13ss %9ss %13ss %11ss\n' "$n" "${clean[$n]}" "${tests[$n]}" "$((clean[$n] + ${tests[$n]%\*}))" "${warm[$n]}"
done
echo "(* some tests failed; seconds are wall time with other work on the machine)"
