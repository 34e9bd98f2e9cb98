#!/bin/sh
# Fetches elev.tif, the 30 arc-second elevations of Luxembourg that Debian's
# r-cran-terra package ships, into DEST_DIR for the test on real terrain.
# The package is downloaded and unpacked, not installed (no R is needed).
# Nothing is fetched when DEST_DIR/elev.tif is already there.
#
#   tools/fetch_elev_tif.sh DEST_DIR
#
# Exit status 0 with DEST_DIR/elev.tif in place; 1 with one line on stderr.
set -u
dest="$1"
[ -s "$dest/elev.tif" ] && exit 0
mkdir -p "$dest" || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
if ! apt-get download -qq r-cran-terra >/dev/null 2>&1; then
  # A machine whose package lists were never read knows no candidate yet.
  if [ "$(id -u)" -eq 0 ]; then apt-get update -qq >/dev/null 2>&1; fi
  if ! apt-get download -qq r-cran-terra >/dev/null 2>&1; then
    echo "fetch_elev_tif: apt-get download r-cran-terra failed: the test on real terrain has no elev.tif" >&2
    exit 1
  fi
fi
if ! dpkg-deb -x r-cran-terra_*.deb unpacked ||
   ! cp unpacked/usr/lib/R/site-library/terra/ex/elev.tif "$dest/elev.tif.part" ||
   ! mv "$dest/elev.tif.part" "$dest/elev.tif"; then
  echo "fetch_elev_tif: r-cran-terra holds no usr/lib/R/site-library/terra/ex/elev.tif" >&2
  exit 1
fi
exit 0
