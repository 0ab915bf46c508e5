#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing.
# Runs apt-get as root, or through sudo for another user.
set -eu

# clang and libclang-rt-14-dev (the libFuzzer and sanitizer runtimes of clang 14) build the fuzz
# target; GCC's own sanitizer runtimes come with g++.
# nlohmann-json3-dev writes OUTPUT.json, gemmi-dev reads and writes CIF (its parser needs the
# PEGTL headers of tao-pegtl-dev, which Debian's gemmi-dev does not pull in), libtbb-dev runs a
# range on all cores, libqt5charts5-dev draws the front end's plot, locales gives the tests a
# decimal-comma locale, fonts-dejavu-core the fixed-pitch font the front-end tests look for.
# pybind11-dev and python3-dev build the Python module, python3-pytest runs its tests,
# python3-gemmi reads the structure of the README's Python example.
packages="cmake make g++ pkg-config libgtest-dev libgmock-dev gfortran qtbase5-dev libsymspg-dev
  clang libclang-rt-14-dev nlohmann-json3-dev gemmi-dev tao-pegtl-dev libtbb-dev libqt5charts5-dev
  locales fonts-dejavu-core pybind11-dev python3-dev python3-pytest python3-gemmi $*"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

# The tests run the engine under a decimal-comma locale; it is generated when the system lacks it.
need_locale=""
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  need_locale="de_DE.UTF-8"
fi
[ -z "$missing" ] && [ -z "$need_locale" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  run=""
elif command -v sudo >/dev/null 2>&1; then
  run="sudo"
else
  echo "Cannot install$missing $need_locale: not root and no sudo." >&2
  exit 1
fi
if [ -n "$missing" ]; then
  echo "Installing missing packages:$missing"
  export DEBIAN_FRONTEND=noninteractive
  $run apt-get update -qq
  # shellcheck disable=SC2086
  $run apt-get install -y -qq --no-install-recommends $missing
fi
if [ -n "$need_locale" ]; then
  echo "Generating the locale $need_locale"
  $run localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
