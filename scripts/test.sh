#!/usr/bin/env bash
# Builds the plug-in, the tests and the benchmark, then runs every test. A second build
# with ThreadSanitizer runs the host tests. When ZANTOR_PLUGINVAL names a plug-in
# validator binary, the built bundle is validated with it too.
set -euo pipefail
cd "$(dirname "$0")/.."

# A validator that was asked for but is missing fails at once, not after the whole build.
if [ -n "${ZANTOR_PLUGINVAL:-}" ] && [ ! -x "$ZANTOR_PLUGINVAL" ]; then
    echo "ZANTOR_PLUGINVAL names no executable validator: $ZANTOR_PLUGINVAL" >&2
    exit 1
fi

scripts/deps.sh

build=build/test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)"

# Tests that open windows run on a virtual display of their own.
xvfb-run -a ctest --test-dir "$build" --output-on-failure

tsan=build/tsan
cmake -S . -B "$tsan" -DCMAKE_BUILD_TYPE=Release -DZANTOR_THREAD_SANITIZER=ON -DZANTOR_BUILD_BENCHMARKS=OFF
cmake --build "$tsan" -j"$(nproc)" --target zantor_host_tests
# The window tests paint the whole panel many times: too slow under the sanitizer.
GTEST_FILTER='-HostedEditor.*' TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
    xvfb-run -a ctest --test-dir "$tsan" --output-on-failure -R '^host$'

# A validator built on JUCE 7.0.5 meets its MessageManagerLock, which can signal an event of a
# lock that its thread has already released and destroyed; the validator's parameter fuzz
# takes that lock for every parameter text and then aborts now and then inside its own
# message loop. Only that abort earns one more run; any other failure fails.
validate() {
    local log rc
    log=$(mktemp)
    set +e
    xvfb-run -a "$ZANTOR_PLUGINVAL" --strictness-level 10 --validate "$build/ZANTOR16_artefacts/Release/VST3/ZANTOR-16.vst3" 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    set -e
    if [ "$rc" -ne 0 ] && [ "$1" = first ] && grep -q "___pthread_mutex_lock: Assertion \`mutex->__data.__owner == 0' failed" "$log"; then
        echo "pluginval hit the validator's own MessageManagerLock race; validating once more"
        rm -f "$log"
        validate again
        return
    fi
    rm -f "$log"
    return "$rc"
}

if [ -n "${ZANTOR_PLUGINVAL:-}" ]; then
    validate first
fi
