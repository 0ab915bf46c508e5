#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing.
# Runs apt-get as root, or through sudo for another user.
set -eu

# clang and libclang-rt-14-dev (the libFuzzer and sanitizer runtimes of clang 14) build the fuzz
# target; GCC's own sanitizer runtimes come with g++.
# nlohmann-json3-dev writes OUTPUT.json, gemmi-dev reads and writes CIF (its parser needs the
# PEGTL headers of tao-pegtl-dev, which Debian's gemmi-dev does not pull in), libtbb-dev runs a
# range on all cores, libqt5charts5-dev draws the front end's plot, locales gives the tests a
# decimal-comma locale.
packages="cmake make g++ pkg-config libgtest-dev libgmock-dev gfortran qtbase5-dev libsymspg-dev
  clang libclang-rt-14-dev nlohmann-json3-dev gemmi-dev tao-pegtl-dev libtbb-dev libqt5charts5-dev
  locales $*"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing missing packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
  run=""
elif command -v sudo >/dev/null 2>&1; then
  run="sudo"
else
  echo "Cannot install$missing: not root and no sudo." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$run apt-get update -qq
# shellcheck disable=SC2086
$run apt-get install -y -qq --no-install-recommends $missing
