#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tests prove that nothing depends on the process's C locale by running
# under a locale whose decimal separator is a comma. Generate pt_BR.UTF-8
# where it is missing and we may (as root); the tests otherwise build it in
# a scratch folder of their own, or skip that case.
set -euo pipefail
if locale -a 2>/dev/null | grep -qiE '^pt_BR\.utf-?8$'; then exit 0; fi
if [ "$(id -u)" -eq 0 ] && command -v localedef >/dev/null && [ -e /usr/share/i18n/locales/pt_BR ]; then
    localedef -i pt_BR -f UTF-8 pt_BR.UTF-8
fi
exit 0
