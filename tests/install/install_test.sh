#!/bin/bash
# What an engineer gets from `cmake --install` and from the Debian package:
# the program and (with terrain) its terrain module beside it, a gzipped
# man page that renders without warnings and names every command and
# option the program's own help shows, bash and zsh completions that offer
# the commands, their options and file names, the copyright file, and a
# .deb that holds them all stripped, declares the libraries they need and
# recommends bash-completion. The
# completions are tried in bash as bash-completion calls them, and in an
# interactive zsh on a pseudo-terminal (tests/install/zsh_complete.zsh).
#
#   install_test.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
program=$prefix/bin/zamborix
page=$prefix/share/man/man1/zamborix.1.gz
module=$prefix/lib/zamborix/zamborix-geo.so
bash_completion=$prefix/share/bash-completion/completions/zamborix
zsh_completion=$prefix/share/zsh/site-functions/_zamborix
[ -x "$program" ] || fail "no bin/zamborix"
for f in "$page" "$bash_completion" "$zsh_completion"; do [ -s "$f" ] || fail "no ${f#"$prefix"/}"; done
[ "$("$program" --version)" = "zamborix 1.1.0" ] || fail "the installed program does not run"
[ -s "$prefix/share/doc/zamborix/copyright" ] || fail "no share/doc/zamborix/copyright"
gzip -t "$page" || fail "the man page is not gzipped"
zcat "$page" | grep -q '^\.TH ZAMBORIX 1 "[0-9]' || fail "the man page has no date"
# A build with terrain installs its module, which the installed program
# finds beside it; one without says the terrain commands are not built.
if [ -e "$module" ]; then
  ldd "$program" | grep -q libgdal && fail "the program itself loads GDAL"
  "$program" site --help >/dev/null || fail "site --help"
  out=$("$program" coverage --lat 1 --lon 1 --rcagl 1 --erp 1 --terrain "$work/none.tif" 2>&1 || true)
  grep -q 'terrain file' <<<"$out" || fail "the installed program does not load its module: $out"
fi

# The commands as the program's help lists them, and each one's options.
commands=$("$program" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z]*\) .*/\1/p')
[ "$(echo "$commands" | wc -l)" -eq 13 ] || fail "--help lists $(echo "$commands" | wc -l) commands, not 13"
options_of() { "$program" "$1" --help | grep -o '^  --[a-z-]*' | sed 's/^  //' | grep -vx -- --help; }

# The man page: no warning from man or groff, and every command and option.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l failed"
[ -z "$warnings" ] || fail "man --warnings: $warnings"
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
for command in $commands; do
  grep -q "^   $command\$" <<<"$rendered" || fail "the man page has no section for $command"
  section=$(sed -n "/^   $command\$/,/^   [a-z]*\$/p" <<<"$rendered" | sed '$d')
  for option in $(options_of "$command"); do
    grep -q -- "$option" <<<"$section" || fail "the man page does not name $command $option"
  done
done

# bash: the commands, the options of a command, the values of a choice,
# and file names where a file is asked for.
complete_bash() {  # the words; the last is the one being completed
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _zamborix
           printf "%s\n" "${COMPREPLY[@]}"' bash "$bash_completion" "$@"
}
[ "$(complete_bash zamborix er)" = erp ] || fail "bash: zamborix er -> '$(complete_bash zamborix er)'"
offered=$(complete_bash zamborix "")
for command in $commands; do grep -qx "$command" <<<"$offered" || fail "bash does not offer $command"; done
for command in $commands; do
  offered=$(complete_bash zamborix "$command" --)
  for option in $(options_of "$command"); do
    grep -qx -- "$option" <<<"$offered" || fail "bash does not offer $command $option"
  done
done
[ "$(complete_bash zamborix contour --format "" | tr '\n' ' ')" = "text csv json " ] ||
  fail "bash does not offer the formats"
grep -qx B1-PRVI <<<"$(complete_bash zamborix erp "")" || fail "bash does not offer the classes"
mkdir "$work/files" && touch "$work/files/elev.tif" "$work/files/list of stations.csv"
for words in "coverage --terrain" "coverage --output" "coverage --pattern" "coverage --stations" \
             "plot --output" "erp A --terrain" "site --terrain"; do
  # shellcheck disable=SC2086 # the words are split on purpose
  offered=$(complete_bash zamborix $words "$work/files/")
  grep -qx "$work/files/list of stations.csv" <<<"$offered" || fail "bash: no file names after $words"
done
[ -z "$(complete_bash zamborix contour --erp "")" ] || fail "bash offers words for a number"

# zsh: its own completion system, run in an interactive zsh on a
# pseudo-terminal, with _zamborix from the installed folder.
zsh -n "$zsh_completion" || fail "zsh cannot read _zamborix"
complete_zsh() {
  zsh -f "$(dirname "$0")/zsh_complete.zsh" "$(dirname "$zsh_completion")" "$work/files" "$1"
}
offered=$(complete_zsh "zamborix co")
grep -q 'coverage  *-- The contour of a station' <<<"$offered" || fail "zsh: zamborix co -> $offered"
offered=$(complete_zsh "zamborix erp ")
grep -q 'B1-PRVI' <<<"$offered" || fail "zsh does not offer the classes: $offered"
for words in "coverage --terrain" "coverage --output" "coverage --pattern" "coverage --stations" \
             "plot --output"; do
  offered=$(complete_zsh "zamborix $words ")
  grep -q 'elev.tif' <<<"$offered" || fail "zsh: no file names after $words: $offered"
done
offered=$(complete_zsh "zamborix coverage --")
for option in $(options_of coverage); do
  grep -q -- "$option " <<<"$offered" || fail "zsh does not offer coverage $option"
done

# The Debian package.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/package/*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/zamborix ./usr/share/man/man1/zamborix.1.gz ./usr/share/doc/zamborix/copyright \
         ./usr/share/bash-completion/completions/zamborix ./usr/share/zsh/site-functions/_zamborix; do
  grep -qx -- "$f" <<<"$contents" || fail "the package does not hold $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libgcc-s1 libncursesw6; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
if [ -e "$module" ]; then
  grep -qx ./usr/lib/zamborix/zamborix-geo.so <<<"$contents" || fail "the package has no terrain module"
  grep -q libgdal <<<"$depends" || fail "the package does not depend on GDAL: $depends"
fi
[ "$(dpkg-deb -f "$deb" Recommends)" = bash-completion ] || fail "the package does not recommend bash-completion"
mkdir "$work/unpacked" && dpkg-deb -x "$deb" "$work/unpacked"
file "$work/unpacked/usr/bin/zamborix" | grep -q ', stripped' || fail "the packaged program is not stripped"
[ "$(dpkg-deb -f "$deb" Package)" = zamborix ] || fail "the package is not named zamborix"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "installed and packaged: $(basename "$deb"), Depends: $depends"
