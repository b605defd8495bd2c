#!/usr/bin/env bash
# Installs the Debian packages a task needs; the one place that lists them.
#   install-deps.sh play   what building and running the game needs
#   install-deps.sh test   that and the tests, benchmarks, formatting, static checks and fuzzing
# Idempotent: only missing packages are installed, and the package lists are
# refreshed only when something is missing. Progress goes to standard error.
set -euo pipefail

play_packages=(
  # toolchain and build
  build-essential cmake ninja-build pkg-config git
  # window, input, audio, GL
  libsdl2-dev libepoxy-dev libgl1-mesa-dri
  # physics, crypto, data, text
  libbullet-dev libssl-dev openssl nlohmann-json3-dev libfmt-dev libabsl-dev
  libfreetype-dev fonts-dejavu-core libstb-dev
)
test_packages=(
  # tests and benchmarks; window tests draw under a private X server
  googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  # the autoplay session checker (tools/autoplay)
  python3
  # formatting, static checks, fuzzing
  clang clang-format clang-tidy libclang-rt-14-dev
)

case "${1:-}" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 play|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
{
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
} >&2
