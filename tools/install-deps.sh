#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need
# (with --tests, also what only ./test.sh needs).
# Quiet when nothing is missing; never downloads anything else.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config qt6-base-dev libsdl2-mixer-dev libfluidsynth-dev
          libsodium-dev libgtest-dev libgmock-dev timgm6mb-soundfont fonts-liberation)
# The sanitized test build compiles with clang (see test.sh) and links with lld;
# clang's sanitizer runtimes are only a recommendation of clang, which the
# install below leaves out, so they are named here.
if [ "${1:-}" = "--tests" ]; then
  packages+=(clang lld libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${missing[*]}..."
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
