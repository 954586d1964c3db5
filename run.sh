#!/usr/bin/env bash
# Installs what is missing, builds, starts the local servers (devserver: HTTP API + game server; an RTMP
# server that keeps the last group of pictures) and opens the application in a phone-sized window. Without a display it runs under a
# virtual one and saves a screenshot to build/run/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
scripts/setup
scripts/build
exec scripts/run "$@"
