#!/usr/bin/env bash
# Installs every Debian package the project needs, and nothing when all are present.
# Safe to run again and again; uses sudo when not root.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config
  # tests and benchmarks
  libgtest-dev libgmock-dev
  # simulator state files and orvanictl's JSON / command line
  nlohmann-json3-dev libcli11-dev
  # GUI
  qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools libgl-dev
  # outside readers used by tests: soxi (wave files), srec_cat and objcopy (Intel HEX)
  sox srecord binutils
  # the bridge firmware for host boards, simavr to run it in the tests, and the
  # Arduino core to build the generated sketches for real boards
  gcc-avr avr-libc binutils-avr libsimavr-dev libelf-dev arduino-core-avr
  # the Windows build of the console tools (make windows) and Wine to run them in the tests
  g++-mingw-w64-x86-64-posix wine64
  # fuzzing (make fuzz): clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-dev
  # screenshots of the windows
  xvfb x11-apps imagemagick
  # installation and the Debian package (make install, make package): man pages,
  # checks of the desktop entry and metainfo, the package's library dependencies,
  # and the shells whose completions are tested
  scdoc desktop-file-utils appstream dpkg-dev file bash-completion zsh
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
