#!/usr/bin/env bash
# Makes sure the Debian packages Throng builds and runs with are installed.
# As root it installs what is missing; otherwise it prints the exact command and fails.
set -euo pipefail

THRONG_PACKAGES=(
    cmake ninja-build g++ pkg-config ccache clang-format python3
    libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl1-mesa-dri libegl-dev libegl1-mesa
    libbox2d-dev librecast-dev nlohmann-json3-dev libcurl4-openssl-dev
    libfreetype-dev fonts-dejavu-core libstb-dev librsvg2-dev libtinygltf-dev
    libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for pkg in "${THRONG_PACKAGES[@]}" "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "Throng needs these packages first:"
    echo "  sudo apt-get install ${missing[*]}"
    exit 1
fi
