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
# Quiet and without questions: no dialog, no progress bar, no debconf
# notes. apt's own words are kept in a log and shown only when it fails.
export DEBIAN_FRONTEND=noninteractive DEBCONF_NONINTERACTIVE_SEEN=true
log=$(mktemp) || exit 1
# shellcheck disable=SC2086 # the package list is split on purpose
if ! { apt-get update -qq -o Dpkg::Use-Pty=0 &&
       apt-get install -y -qq --no-install-recommends -o Dpkg::Use-Pty=0 $missing; } >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  rm -f "$log"
  echo "zamborix: apt-get could not install:$missing" >&2
  exit 1
fi
rm -f "$log"
exit 0
