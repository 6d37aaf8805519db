#!/usr/bin/env bash
# Builds the plug-in, the tests and the benchmark, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

build=build/test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)"

# Tests that open windows run on a virtual display of their own.
xvfb-run -a ctest --test-dir "$build" --output-on-failure
