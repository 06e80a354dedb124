#!/usr/bin/env bash
# One demo session: orvanisim with the demo module in the background, and orvanidesk with
# its settings in a demo folder whose Settings.ini names the simulator's port. Closing the
# window stops the simulator (which saves the demo module's state for the next session).
#   scripts/demo-session.sh BIN_FOLDER
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
DEMO="$(dirname "$BIN")/demo"
PORT_NAME=orvani-demo
if [ -n "${XDG_RUNTIME_DIR:-}" ]; then
  PORTS="$XDG_RUNTIME_DIR/orvani/ports"
else
  PORTS="/tmp/orvani-$(id -u)/ports"
fi
PORT="$PORTS/$PORT_NAME"
SETTINGS_DIR="$DEMO/config/Kolta/Orvani Desk"
SETTINGS="$SETTINGS_DIR/Settings.ini"

mkdir -p "$SETTINGS_DIR"
# The module's contents live in the demo folder, so what is trained there stays, and the
# shipped demo file stays as it is.
[ -f "$DEMO/module.json" ] || cp "$BIN/data/demo-module.json" "$DEMO/module.json"

# Settings.ini: section [Settings], key ComPort = the simulator's port; other keys kept.
if [ -f "$SETTINGS" ] && grep -q '^ComPort=' "$SETTINGS"; then
  sed -i "s|^ComPort=.*|ComPort=$PORT|" "$SETTINGS"
elif [ -f "$SETTINGS" ] && grep -q '^\[Settings\]' "$SETTINGS"; then
  sed -i "s|^\[Settings\]|[Settings]\nComPort=$PORT|" "$SETTINGS"
else
  printf '[Settings]\nComPort=%s\n' "$PORT" >> "$SETTINGS"
fi

"$BIN/orvanisim" --name "$PORT_NAME" --state "$DEMO/module.json" --no-stdin &
SIM_PID=$!
stop_simulator() {
  if kill -0 "$SIM_PID" 2>/dev/null; then
    kill -TERM "$SIM_PID" 2>/dev/null || true
    wait "$SIM_PID" 2>/dev/null || true
  fi
}
trap stop_simulator EXIT

# Wait (up to 5 s) until the simulator has registered its port.
for _ in $(seq 50); do
  [ -e "$PORT" ] && break
  if ! kill -0 "$SIM_PID" 2>/dev/null; then
    echo "orvanisim did not start" >&2
    exit 1
  fi
  sleep 0.1
done
[ -e "$PORT" ] || { echo "orvanisim did not register $PORT" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: orvanidesk needs a graphical session (or QT_QPA_PLATFORM=offscreen)." >&2
  exit 1
fi
echo "Simulator on $PORT; starting orvanidesk (settings in $SETTINGS_DIR)."
# A closed window ends orvanidesk with 0; any other status is a failure of the session.
XDG_CONFIG_HOME="$DEMO/config" "$BIN/orvanidesk"
