#!/usr/bin/env bash
# Benchmark (not a test): loading a 100 KB file through the disc filing
# system with vorn-headless. Builds a single-density disc holding one file of
# 102400 bytes, reads it with OSGBPB in 25 blocks of 4 KB from BASIC, and
# reports the emulated seconds of the load (BASIC's TIME) and the host
# seconds of the run, against the same run without the load.
#
#   tools/disc-load-bench.sh [build-dir] [interface] [filing-system-rom]
#
# ROM images come from VORN_ROMS (default ../shared/roms beside the project).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
interface=${2:-acorn1770}
fs_rom=${3:-dfs226.rom}
roms=${VORN_ROMS:-$here/../shared/roms}
runner=$build/tools/vorn-headless
for f in os12.rom basic2.rom "$fs_rom"; do
  [ -f "$roms/$f" ] || { echo "disc-load-bench: $roms/$f is missing (set VORN_ROMS)" >&2; exit 2; }
done
[ -x "$runner" ] || { echo "disc-load-bench: build vorn-headless first ($runner)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The disc: catalogue sector 0 (title, then the name "BIG" in directory $),
# sector 1 (sequence 0, one entry, 800 sectors; load and exec &3000,
# length &19000, start sector 2), the file from sector 2, then zeros.
head -c 102400 /dev/urandom > "$work/big.bin"
{
  printf 'BENCH\0\0\0BIG    $'
  head -c 240 /dev/zero
  printf '\0\0\0\0\0\x08\x03\x20'
  printf '\x00\x30\x00\x30\x00\x90\x10\x02'
  head -c 240 /dev/zero
  cat "$work/big.bin"
  head -c $((204800 - 512 - 102400)) /dev/zero
} > "$work/bench.ssd"

load='F%=OPENIN"BIG":DIM B% 20:T%=TIME:FOR I%=1 TO 25:?B%=F%:B%!1=&3000:B%!5=4096:X%=B%:Y%=B%DIV256:A%=4:CALL&FFD1:NEXT:!&70=TIME-T%:?&74=PTR#F%DIV4096:CLOSE#F%\n'
idle='F%=OPENIN"BIG":DIM B% 20:T%=TIME:!&70=TIME-T%:?&74=0:CLOSE#F%\n'
seconds=${BENCH_SECONDS:-120}

run() {
  "$runner" --os "$roms/os12.rom" --rom 15="$roms/basic2.rom" --rom 14="$roms/$fs_rom" --interface "$interface" \
    --mount0 "$work/bench.ssd" --seconds "$seconds" --type "$1" --dump-ram "$work/ram.bin"
}
value() { od -An -t u4 -j $((0x70)) -N 4 "$work/ram.bin" | tr -d ' '; }
blocks() { od -An -t u1 -j $((0x74)) -N 1 "$work/ram.bin" | tr -d ' '; }

with=$(run "$load")
centiseconds=$(value)
[ "$(blocks)" = 25 ] || { echo "disc-load-bench: the load did not finish in $seconds emulated seconds" >&2; exit 1; }
# The last block read must be the file's last 4 KB.
cmp -s <(tail -c 4096 "$work/big.bin") <(dd if="$work/ram.bin" bs=4096 skip=3 count=1 2>/dev/null) ||
  { echo "disc-load-bench: the bytes read differ from the file" >&2; exit 1; }
without=$(run "$idle")

host() { echo "$1" | sed -n 's/^host seconds: //p'; }
mhz() { echo "$1" | sed -n 's/^emulated MHz: //p'; }
echo "interface $interface, filing system $fs_rom, $seconds emulated seconds per run"
echo "load of 102400 bytes: $(awk -v c="$centiseconds" 'BEGIN { printf "%.2f", c / 100 }') emulated seconds"
echo "host seconds of the run with the load: $(host "$with") ($(mhz "$with") emulated MHz)"
echo "host seconds of the load at that rate: $(awk -v c="$centiseconds" -v m="$(mhz "$with")" 'BEGIN { printf "%.3f", c / 100 * 2 / m }')"
echo "host seconds of the same run without it: $(host "$without") ($(mhz "$without") emulated MHz)"
