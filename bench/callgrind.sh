#!/usr/bin/env bash
# Instructions per output sample of each benchmark patch, counted by callgrind:
# repeatable on a noisy machine. Usage: bench/callgrind.sh <path to zantor_bench>
set -euo pipefail

bench=${1:?usage: bench/callgrind.sh <path to zantor_bench>}
seconds=2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {
    valgrind --tool=callgrind --callgrind-out-file="$out/$1-$2" "$bench" --render "$1" "$2" >/dev/null 2>"$out/log"
    grep -E '^summary:|^totals:' "$out/$1-$2" | head -n1 | awk '{print $2}'
}

for patch in busy worst idle; do
    base=$(count "$patch" 0)          # set-up alone
    total=$(count "$patch" "$seconds")
    samples=$((seconds * 48000 / 128 * 128))
    echo "$patch: $(( (total - base) / samples )) instructions per output sample"
done
