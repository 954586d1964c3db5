#!/usr/bin/env bash
# Installs what is missing, builds everything (tests, benches and fuzz targets included), and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
scripts/build
cd "${BUILD_DIR:-build}"
# Half again as many tests as cores: a third of the suite's time is playthroughs and servers waiting on real
# clocks, not on the processor.
ctest --output-on-failure -j "$(( $(nproc) * 3 / 2 ))" "$@"
