#!/bin/sh
# Installs the Debian packages the build needs when any is missing.
# CMake runs it at configure time, before it looks for the packages, so the
# README's two commands work on a fresh machine. Nothing is printed and
# nothing is fetched when every package is already installed.
#
#   tools/install_packages.sh PACKAGE...
#
# Exit status 0 when every package is installed at the end; 1 with one line
# on stderr otherwise (not root, or apt-get failed).
set -u

missing=""
for package in "$@"; do
  if ! dpkg -s "$package" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "zamborix: the build needs these Debian packages:$missing; install them as root (apt-get install$missing) and configure again." >&2
  exit 1
fi

echo "zamborix: installing the Debian packages the build needs:$missing"
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086 # the package list is split on purpose
if ! apt-get update -qq || ! apt-get install -y -qq --no-install-recommends $missing >/dev/null; then
  echo "zamborix: apt-get could not install:$missing" >&2
  exit 1
fi
exit 0
