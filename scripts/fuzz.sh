#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for SECONDS
# (default 60), one after the other, starting from its seed corpus in
# fuzz/corpus/<target>/. New inputs go to build-fuzz/corpus/<target>/ and are
# kept for the next run; a crash, hang or sanitizer report is saved in
# build-fuzz/crashes/ and makes the script fail.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
jobs=${VORN_JOBS:-$(nproc 2>/dev/null || echo 2)}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzzDiscImage fuzzMachine fuzzSnapshot fuzzTape fuzzIniFile fuzzCommandLine fuzzKeymap fuzzKeyScript)

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target vorn_fuzzers

src=$PWD
root=$src/build-fuzz
mkdir -p "$root/crashes"
# The settings targets write their scratch files in a folder of their own,
# in memory where there is such a file system (a flush there costs nothing).
scratchBase=/dev/shm
[ -d "$scratchBase" ] && [ -w "$scratchBase" ] || scratchBase=$root
scratch=$(mktemp -d "$scratchBase/vorn-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=()
for target in "${targets[@]}"; do
  mkdir -p "$root/corpus/$target"
  # libFuzzer sizes inputs by the corpus unless told; a real tape as CSW
  # pulses runs to a hundred kilobytes, and its mutations may grow it. No
  # tape image needs one allocation over 24 MB (four hours of cells take
  # 17 MB, an unpacked UEF at most 16 MB): a larger one is a fault.
  options=()
  case $target in
    fuzzTape) options=(-max_len=131072 -malloc_limit_mb=24) ;;
  esac
  echo "fuzz.sh: $target for $seconds s ${options[*]}"
  if ! (cd "$scratch" && TMPDIR="$scratch" \
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$root/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 "${options[@]}" \
          -print_final_stats=1 -artifact_prefix="$root/crashes/$target-" \
          "$root/corpus/$target" "$src/fuzz/corpus/$target") >"$root/$target.log" 2>&1; then
    failed+=("$target")
    tail -60 "$root/$target.log"
  else
    grep -E "^stat::number_of_executed_units|^Done" "$root/$target.log" | tr '\n' ' '
    echo
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: FAILED: ${failed[*]} (inputs in build-fuzz/crashes/, logs in build-fuzz/<target>.log)"
  exit 1
fi
echo "fuzz.sh: every target ran $seconds s without a fault"
