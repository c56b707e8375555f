#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages from a build folder and checks them as Debian
# checks packages: lintian (no error, no warning), the desktop entry and the
# AppStream metadata validated, the packages unpacked into a scratch root
# and run from there, the manual pages read.
#   scripts/package-check.sh BUILD
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
for tool in cpack lintian desktop-file-validate appstreamcli dpkg-deb man; do
    command -v "$tool" >/dev/null || fail "$tool is missing (make deps installs it)"
done

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -ge 1 ] || fail "no package was made"
echo "made: $(cd "$work/out" && ls ./*.deb | tr '\n' ' ')"

# lintian: no tag of the levels error and warning. (None is overridden;
# only "running with root privileges is not recommended" may be printed
# where the tests run as root.)
lintian --fail-on error,warning --no-tag-display-limit "${debs[@]}" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian"; }
grep -E '^[EW]:' "$work/lintian.log" && fail "lintian"
echo "lintian: no errors, no warnings"

root="$work/root"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
version=$(dpkg-deb -f "$work"/out/aqualis_*.deb Version)

desktop-file-validate "$root/usr/share/applications/aqualis.desktop" || fail "desktop entry"
# The window's manual, with the pictures it shows, where the program looks.
manual="$root/usr/share/aqualis/manual"
grep -q '^## The table of states and the diagrams' "$manual/manual.md" 2>/dev/null ||
    fail "the manual is not in the package"
for picture in $(grep -o '(docs/[^)]*\.png)' "$manual/manual.md" | tr -d '()'); do
    [ -f "$manual/$picture" ] || fail "the manual's picture $picture is not in the package"
done
echo "the manual and its pictures are in the package"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/as.log" ||
    { cat "$work/as.log"; fail "AppStream metadata"; }
echo "desktop entry and AppStream metadata valid"

cli="$root/usr/bin/aqualis-cli"
answer=$("$cli" p=80 T=480) || fail "aqualis-cli p=80 T=480"
grep -q '^Vol. Esp. (m3/kg) *4.0338E-002$' <<<"$answer" || { echo "$answer"; fail "the answer"; }
[ "$("$cli" --version)" = "aqualis-cli (AQUALIS) $version" ] || fail "aqualis-cli --version"
echo "aqualis-cli from the package answers, version $version"

# The manual pages read without a complaint of groff's, and aqualis-cli's
# holds every line of its --help.
for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(MANWIDTH=100 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l $page"
    [ -z "$warnings" ] || { echo "$warnings"; fail "groff warnings in $page"; }
done
MANWIDTH=120 man -l "$root/usr/share/man/man1/aqualis-cli.1.gz" 2>/dev/null |
    sed -e 's/^       //' -e 's/ *$//' >"$work/page.txt"
"$cli" --help | sed -e 's/ *$//' >"$work/help.txt"
while IFS= read -r line; do
    [ -z "$line" ] && continue
    grep -qxF -- "$line" "$work/page.txt" || fail "the manual page lacks the --help line: $line"
done <"$work/help.txt"
echo "manual pages read; aqualis-cli(1) says what --help says"

# The Python module from the package, where it was made.
if [ -d "$root/usr/lib/python3/dist-packages/aqualis" ]; then
    PYTHONPATH="$root/usr/lib/python3/dist-packages" /usr/bin/python3 -c "
import aqualis
assert aqualis.__version__ == '$version', aqualis.__version__
assert abs(aqualis.state(p=80, T=480).v - 0.040338) < 1e-6
" || fail "the Python module"
    echo "the Python module from the package imports and answers"
fi
