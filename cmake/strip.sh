#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Strips an installed program as Debian's packaging does: the symbols, and
# the compiler's .comment and .note sections.
exec strip --remove-section=.comment --remove-section=.note "$@"
