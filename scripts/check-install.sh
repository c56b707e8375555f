#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages on a fresh Debian 12 system and takes them
# away again: a minimal bookworm made by debootstrap (as root, with a
# network mirror; a few minutes), the packages installed there by apt-get
# with their dependencies, the programs run from /usr/bin, then purged
# (and the dependencies they brought autoremoved), and nothing of theirs
# left behind: no path the packages owned, no file named after them.
#   scripts/check-install.sh PACKAGES_DIR [CHROOT_DIR]
# Not run by the tests: it needs root, a mirror and time.
set -euo pipefail
packages=$(cd "${1:?the folder of the .deb files}" && pwd)
root=${2:-$(mktemp -d /tmp/aqualis-bookworm-XXXXXX)}
mirror=${MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 1; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
    debootstrap --variant=minbase bookworm "$root" "$mirror"
fi
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
mkdir -p "$root/tmp/debs"
cp "$packages"/*.deb "$root/tmp/debs/"

inside() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
inside apt-get update -qq
inside sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./tmp/debs/aqualis_*.deb ./tmp/debs/python3-aqualis_*.deb'

echo "== from /usr/bin"
inside sh -c 'command -v aqualis-cli && command -v aqualis'
inside aqualis-cli p=80 T=480
inside aqualis-cli --version
inside sh -c '! ldd /usr/bin/aqualis | grep "not found"'
# The window starts (offscreen: no display here) and runs until stopped.
status=0
inside sh -c 'QT_QPA_PLATFORM=offscreen timeout 5 aqualis' || status=$?
[ "$status" -eq 124 ] || { echo "the window program ended with $status" >&2; exit 1; }
inside python3 -c 'import aqualis; print("python", aqualis.__version__, aqualis.state(p=80, T=480).v)'
inside sh -c 'dpkg -L aqualis python3-aqualis | sort -u > /tmp/owned.txt'

echo "== removed and purged"
inside sh -c 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -q aqualis python3-aqualis'
inside sh -c 'DEBIAN_FRONTEND=noninteractive apt-get autoremove --purge -y -q' >/dev/null
left=$(inside sh -c 'while read -r f; do [ -f "$f" ] || [ -L "$f" ] && echo "$f"; done < /tmp/owned.txt;
    find / -xdev \( -name "*aqualis*" -o -path "*/aqualis/*" \) -not -path "/tmp/*" -not -path "/proc/*" 2>/dev/null' || true)
if [ -n "$left" ]; then
    echo "left behind:" >&2
    echo "$left" >&2
    exit 1
fi
echo "nothing of the packages is left: none of their $(inside sh -c 'wc -l < /tmp/owned.txt') paths, no file named after them"
