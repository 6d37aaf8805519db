#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmark need.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    juce-modules-source libpng-dev libjpeg-dev zlib1g-dev libfreetype-dev libasound2-dev libx11-dev libxtst-dev
    libgtest-dev libbenchmark-dev valgrind xvfb xauth locales
    fonts-dejavu-core fonts-dejavu-extra
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The value-text tests check that numbers read the same under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
