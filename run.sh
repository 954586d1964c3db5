#!/usr/bin/env bash
# Installs what is missing, builds what a run needs (the application, the devserver and what they load at run
# time; ./test.sh builds everything), starts the local servers (devserver: HTTP API + game server; an RTMP
# server that keeps the last group of pictures) and opens the application in a phone-sized window. Without a
# display it runs under a virtual one and saves a screenshot to build/run/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")"
# One run at a time: the lock is taken before anything is built or started, and scripts/run keeps it.
. scripts/run-lock.sh
take_run_lock "${BUILD_DIR:-build}/run" "$(pwd)/$(basename "$0")" "$@"
scripts/setup 9<&-
scripts/build --run 9<&-
exec scripts/run "$@"
