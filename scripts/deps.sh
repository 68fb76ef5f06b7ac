#!/usr/bin/env bash
# Installs what the program needs to build on a Debian machine (with --test,
# also what the tests, the benchmarks and the package check need), or says
# which command would (when not root).
set -euo pipefail
packages=(cmake make g++ pkg-config libncurses-dev)
if [ "${1:-}" = "--test" ]; then
  packages+=(libgtest-dev libbenchmark-dev libvterm-dev dialog whiptail valgrind gcc-avr avr-libc dpkg-dev lintian man-db dosbox zip dosfstools mtools)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "MarlGate needs: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
