#!/usr/bin/env bash
# Measurement (not a test): hostile tape images that decode to far more tape
# than they hold, each loaded by vorn-headless under /usr/bin/time -v. Every
# one must be refused with its reason, quickly and in little memory; the
# script prints the message, the elapsed seconds and the peak memory.
#
#   tools/tape-limits-bench.sh [build-dir]
#
#   baud1-stop128-10k.uef   10 KB: &0117 baud 1, &0104 with 128 stop bits
#   baud1-stop128-1m.uef    the same with 1 MB of characters
#   data-60m.uef.gz         61 KB gzip UEF holding one 60 MB &0100 chunk
#   data-15m.uef.gz         the same with 15 MB, within the unpacked limit
#   zrle-63m.csw            CSW Z-RLE whose pulses inflate to 63 MB
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runner=$build/tools/vorn-headless
[ -x "$runner" ] || { echo "tape-limits-bench: build vorn-headless first ($runner)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "tape-limits-bench: /usr/bin/time is needed (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import gzip, struct, sys, zlib
work = sys.argv[1]
def chunk(cid, data):
    return struct.pack('<HI', cid, len(data)) + data
head = b'UEF File!\0' + bytes([10, 0])
def stop128(n):
    return head + chunk(0x0117, struct.pack('<H', 1)) + chunk(0x0104, bytes([8, ord('N'), 128]) + b'\x55' * n)
open(f'{work}/baud1-stop128-10k.uef', 'wb').write(stop128(10 * 1024))
open(f'{work}/baud1-stop128-1m.uef', 'wb').write(stop128(1024 * 1024))
for mb in (60, 15):
    open(f'{work}/data-{mb}m.uef.gz', 'wb').write(gzip.compress(head + chunk(0x0100, bytes(mb * 1024 * 1024)), 9))
csw = b'Compressed Square Wave\x1a' + bytes([2, 0]) + struct.pack('<I', 44100) + bytes(4) + bytes([2, 0, 0])
csw += b'vorn bench'.ljust(16, b'\0')
open(f'{work}/zrle-63m.csw', 'wb').write(csw + zlib.compress(b'\x05' * (63 * 1024 * 1024), 9))
PY

for f in baud1-stop128-10k.uef baud1-stop128-1m.uef data-60m.uef.gz data-15m.uef.gz zrle-63m.csw; do
  set +e
  /usr/bin/time -v "$runner" --frames 1 --tape "$work/$f" >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  set -e
  size=$(stat -c %s "$work/$f")
  seconds=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/err.txt")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/err.txt")
  message=$(grep -v '^\s' "$work/err.txt" | grep -v '^Command' | head -2 | tr '\n' ' ')
  printf '%-24s %9d bytes  status %d  %s elapsed  peak %d KB\n    %s\n' "$f" "$size" "$status" "$seconds" "$peak" "$message"
done
