#!/usr/bin/env bash
# Builds ZANTOR-16.vst3 in Release, installs it into ~/.vst3 and loads the installed
# bundle through JUCE's VST3 hosting to show what a host finds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZANTOR_BUILD_TESTS=OFF -DZANTOR_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target ZANTOR16_VST3 zantor_probe -j"$(nproc)"

target="$HOME/.vst3/ZANTOR-16.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$target"
cp -r "$build/ZANTOR16_artefacts/Release/VST3/ZANTOR-16.vst3" "$target"
echo "installed $target"

"$build/tools/zantor_probe" "$target"
