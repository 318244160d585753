#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and starts the editor on the built-in simulated processor. Without a
# display (or before the editor is built) it shows the command line working instead.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/deps.sh
install_deps run

# Only the two programs, always in the same folder.
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRB482_WITH_UI=ON \
  -DRB482_WITH_TESTS=OFF -DRB482_WITH_BENCH=OFF >/dev/null
ninja -C build-run rb482-editor rb482ctl
BIN=build-run

if [ -x "$BIN/rb482-editor" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$BIN/rb482-editor" --simulate "$@"
fi

if [ -x "$BIN/rb482-editor" ]; then
  echo "No display found (DISPLAY / WAYLAND_DISPLAY unset): showing the command line instead."
  echo "Run ./run.sh from a desktop session to get the editor."
fi
echo
echo "== rb482ctl: one microphone level write, as it would go out on USB"
"$BIN/rb482ctl" --dry-run set 1 14 80
echo "== rb482ctl: the wire word of 29 % and back"
"$BIN/rb482ctl" encode 1 29
"$BIN/rb482ctl" decode 1 "3E 94 7A E4"
if "$BIN/rb482ctl" sim --help >/dev/null 2>&1; then
  echo "== rb482ctl against the simulated processor over TCP"
  port_file=$(mktemp)
  "$BIN/rb482ctl" sim --port 0 >"$port_file" &
  sim_pid=$!
  trap 'kill $sim_pid 2>/dev/null || true; rm -f "$port_file"' EXIT
  for _ in $(seq 50); do grep -q '^PORT ' "$port_file" && break; sleep 0.1; done
  port=$(awk '/^PORT /{print $2; exit}' "$port_file")
  "$BIN/rb482ctl" --host 127.0.0.1 --port "$port" info
fi
