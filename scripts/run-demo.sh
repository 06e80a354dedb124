#!/usr/bin/env bash
# Starts orvanisim with the demo module in the background and orvanidesk with
# its settings in a demo folder, so the simulator's port is the configured one.
set -euo pipefail
BUILD=${1:-build}
BIN="$BUILD/bin"
if [ ! -x "$BIN/orvanidesk" ]; then
  echo "orvanidesk is not built yet; programs in $BIN:"; ls "$BIN"; exit 0
fi
exec bash scripts/demo-session.sh "$BIN"
