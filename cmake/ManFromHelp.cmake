# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a manual page from its roff template and a program's --help: the
# help text in place of @HELP@, line for line as the program prints it, so
# that the page and --help say the same.
#   cmake -DPROGRAM=aqualis-cli -DTEMPLATE=aqualis-cli.1.in -DOUT=aqualis-cli.1
#         -DVERSION=3.4.0 -DDATE=2026-12-16 -P ManFromHelp.cmake
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
# roff: a backslash is written \e, a minus \-, and a line that begins with a
# control character is protected by \&.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REGEX REPLACE "\n$" "" help "${help}")
file(READ "${TEMPLATE}" page)
string(REPLACE "@HELP@" "${help}" page "${page}")
string(REPLACE "@AQUALIS_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@AQUALIS_DATE@" "${DATE}" page "${page}")
file(WRITE "${OUT}" "${page}")
