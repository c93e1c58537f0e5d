#!/usr/bin/env bash
# One command for a fresh Debian 12 machine: installs what is missing, builds
# Vorn and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -x build/vorn ]; then
  exec build/vorn "$@"
fi
# Until the desktop program is built, run the bare 6502 runner on its demonstration program.
exec build/tools/run6502 --load build/asm/demo.bin@0x2000 --pc 0x2000 --dump 0x0070:0x007F
