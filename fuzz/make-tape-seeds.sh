#!/usr/bin/env bash
# Writes the seed corpus of the fuzzTape target (fuzz/corpus/fuzzTape/):
#   real-*       a tape the machine itself saved (vorn-headless, *SAVE at
#                1200 and 300 baud), as the gzip UEF it writes, as a plain
#                UEF, and as CSW (version 2 Z-RLE and version 1 RLE)
#   limit-*      small files that ask for far more tape than they hold, or
#                give values no tape has; each must be refused with a reason
#
#   fuzz/make-tape-seeds.sh [build-dir]
#
# ROM images come from VORN_ROMS (default ../shared/roms beside the project).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
roms=${VORN_ROMS:-$here/../shared/roms}
runner=$build/tools/vorn-headless
out=$here/fuzz/corpus/fuzzTape
for f in os12.rom basic2.rom; do
  [ -f "$roms/$f" ] || { echo "make-tape-seeds: $roms/$f is missing (set VORN_ROMS)" >&2; exit 2; }
done
[ -x "$runner" ] || { echo "make-tape-seeds: build vorn-headless first ($runner)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A BASIC program saved at 1200 baud, then 64 bytes of memory at 300 baud.
"$runner" --os "$roms/os12.rom" --rom 15="$roms/basic2.rom" --save-tape "$work/saved.uef" --keys '
  wait 2 s
  type "*TAPE\n10 PRINT \"HELLO\"\n20 GOTO 10\nSAVE \"HELLO\"\n"
  wait-text "RECORD then RETURN" timeout 30 s; type "\n"; wait-text ">" timeout 60 s; wait 2 s
  type "*TAPE3\n*SAVE SLOW 1900 1940\n"
  wait-text "RECORD then RETURN" timeout 30 s; type "\n"; wait 30 s' >"$work/run.txt" ||
  { echo "make-tape-seeds: the save did not finish" >&2; cat "$work/run.txt" >&2; exit 1; }

python3 - "$work/saved.uef" "$out" <<'PY'
import gzip, math, struct, sys, zlib
saved, out = sys.argv[1], sys.argv[2]
L, H, S = 0, 1, 2  # tones of a cell: 1200 Hz, 2400 Hz, silence

def put(name, data):
    open(f'{out}/{name}', 'wb').write(data)

# The real tape: the runner's gzip UEF, plain, and as CSW pulses.
packed = open(saved, 'rb').read()
plain = gzip.decompress(packed)
put('real-uef-gzip', packed)
put('real-uef-plain', plain)

# Only the chunks the runner writes: &0110 carrier, &0112 gap, &0100 data,
# &0117 baud rate, &0102 explicit bits.
cells, at, per_bit = [], 12, 1
def bit(one): cells.extend([H if one else L] * per_bit)
while at < len(plain):
    cid, n = struct.unpack_from('<HI', plain, at)
    data = plain[at + 6:at + 6 + n]
    at += 6 + n
    if cid == 0x0110: cells.extend([H] * ((data[0] | data[1] << 8) + 1 >> 1))
    elif cid == 0x0112: cells.extend([S] * ((data[0] | data[1] << 8) + 1 >> 1))
    elif cid == 0x0117: per_bit = 4 if (data[0] | data[1] << 8) == 300 else 1
    elif cid == 0x0100:
        for b in data:
            bit(0)
            for i in range(8): bit(b >> i & 1)
            bit(1)
    elif cid == 0x0102:
        for i in range(len(data) * 8 - data[0]): bit(data[1 + i // 8] >> i % 8 & 1)
    else: sys.exit(f'make-tape-seeds: chunk &{cid:04X} is not expected in a written UEF')

def pulses(rate):
    p = bytearray()
    def pulse(samples):
        p.extend(bytes([samples]) if 0 < samples < 256 else b'\0' + struct.pack('<I', samples))
    i = 0
    while i < len(cells):
        if cells[i] == S:
            j = i
            while j < len(cells) and cells[j] == S: j += 1
            pulse((j - i) * rate // 1200)
            i = j
            continue
        halves = 4 if cells[i] == H else 2
        for _ in range(halves): pulse(rate // 1200 // halves)
        i += 1
    return bytes(p)

magic = b'Compressed Square Wave\x1a'
def csw2(rate, compression, data):
    return (magic + bytes([2, 0]) + struct.pack('<I', rate) + struct.pack('<I', 0) + bytes([compression, 0, 0]) +
            b'vorn seeds'.ljust(16, b'\0') + data)
put('real-csw-v2-zrle', csw2(44100, 2, zlib.compress(pulses(44100), 9)))
put('real-csw-v1-rle', magic + bytes([1, 1]) + struct.pack('<H', 22050) + bytes([1, 0, 0, 0, 0]) + pulses(22050))

# Files that ask for more tape than they hold.
head = b'UEF File!\0' + bytes([10, 0])
def chunk(cid, data): return struct.pack('<HI', cid, len(data)) + data
def f32(x): return struct.pack('<f', x)
put('limit-uef-baud1-stop128', head + chunk(0x0117, struct.pack('<H', 1)) + chunk(0x0104, bytes([8, ord('N'), 128]) + b'\x55' * 120))
put('limit-uef-gzip-17m-chunk', gzip.compress(head + chunk(0x0100, bytes(17 << 20)), 9, mtime=0))
put('limit-uef-four-hours-and-a-cell', head + b''.join(chunk(0x0116, f32(1800.0)) for _ in range(8)) + chunk(0x0110, bytes([2, 0])))
silence = b'\0' + struct.pack('<I', 44100 * 36 * 399)  # 3.99 hours
put('limit-csw-zrle-past-four-hours', csw2(44100, 2, zlib.compress(silence + b'\x05' * (2 << 20), 9)))
put('limit-csw-rle-hours-of-silence', csw2(44100, 1, (b'\0' + struct.pack('<I', 0xFFFFFFFF)) * 2))
# Base frequencies no tape has: not a number, and far past any cassette.
put('limit-uef-base-frequency-nan', head + chunk(0x0113, struct.pack('<I', 0x7FC00000)) + chunk(0x0110, bytes([2, 0])))
put('limit-uef-base-frequency-huge', head + chunk(0x0113, f32(1e30)) + chunk(0x0110, bytes([2, 0])))
PY
ls -l "$out"
