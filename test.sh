#!/usr/bin/env bash
# Installs what is missing, builds everything (tests, benches and fuzz targets included), and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
scripts/build
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" "$@"
