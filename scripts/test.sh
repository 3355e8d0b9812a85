#!/usr/bin/env bash
# Installs what is missing, builds everything from scratch in build/ and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
rm -rf build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cd build && ctest --output-on-failure -j"$(nproc)"
