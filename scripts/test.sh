#!/usr/bin/env bash
# Builds the plug-in, the tests and the benchmark, then runs every test. A second build
# with ThreadSanitizer runs the host tests. When ZANTOR_PLUGINVAL names a plug-in
# validator binary, the built bundle is validated with it too.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

build=build/test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)"

# Tests that open windows run on a virtual display of their own.
xvfb-run -a ctest --test-dir "$build" --output-on-failure

tsan=build/tsan
cmake -S . -B "$tsan" -DCMAKE_BUILD_TYPE=Release -DZANTOR_THREAD_SANITIZER=ON -DZANTOR_BUILD_BENCHMARKS=OFF
cmake --build "$tsan" -j"$(nproc)" --target zantor_host_tests
TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
    xvfb-run -a ctest --test-dir "$tsan" --output-on-failure -R '^host$'

if [ -n "${ZANTOR_PLUGINVAL:-}" ]; then
    xvfb-run -a "$ZANTOR_PLUGINVAL" --strictness-level 10 --validate "$build/ZANTOR16_artefacts/Release/VST3/ZANTOR-16.vst3"
fi
