#!/usr/bin/env bash
# Builds the project on a Debian 12 machine, installing the Debian packages it needs when they are
# missing, and then either starts the game on the sample data ("play") or runs every test ("test").
#   ./setup.sh play    build and start the game
#   ./setup.sh test    build and run every test
#   ./setup.sh build   only build
# BUILD_DIR (default "build") chooses the build folder; extra CMake options go in CMAKE_OPTIONS.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libgl-dev libgl1-mesa-dri libjpeg62-turbo-dev libvorbis-dev libogg-dev
  libfreetype-dev fonts-dejavu-core qt6-base-dev xvfb xauth xdotool valgrind clang libclang-rt-14-dev dpkg-dev)

install_missing_packages() {
  local missing=()
  for package in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
}

BUILD_DIR="${BUILD_DIR:-build}"

build() {
  # shellcheck disable=SC2086
  cmake -S . -B "$BUILD_DIR" -G Ninja ${CMAKE_OPTIONS:-}
  cmake --build "$BUILD_DIR" -j "$(nproc)"
}

run_tests() {
  # Every test runs once: a test that fails has found a fault, in the code or in the test.
  (cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@")
}

play() {
  cd "$BUILD_DIR/run"
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a ../moltara
  fi
  exec ../moltara
}

command="${1:-}"
shift || true
case "$command" in
  play)  install_missing_packages; build; play ;;
  test)  install_missing_packages; build; run_tests "$@" ;;
  build) install_missing_packages; build ;;
  *) echo "usage: $0 play|test|build" >&2; exit 2 ;;
esac
