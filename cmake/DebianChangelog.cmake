# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the Debian changelog of the package from CHANGELOG.md: a version
# heading "## V — YYYY-MM-DD HH:MM" (UTC) starts an entry, "- " starts an
# item, other lines continue it.
#   cmake -DIN=CHANGELOG.md -DOUT=changelog -DSOURCE=aqualis
#         -DMAINTAINER="Name <address>" -P DebianChangelog.cmake
file(STRINGS "${IN}" lines ENCODING UTF-8)
set(out "")
set(open FALSE)
set(trailer "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) — ([0-9]+-[0-9]+-[0-9]+) ([0-9]+:[0-9]+)")
    if(open)
      string(APPEND out "\n${trailer}\n\n")
    endif()
    set(version "${CMAKE_MATCH_1}")
    execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_2} ${CMAKE_MATCH_3} UTC" OUTPUT_VARIABLE when
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND out "${SOURCE} (${version}) unstable; urgency=medium\n\n")
    set(trailer " -- ${MAINTAINER}  ${when}")
    set(open TRUE)
  elseif(open AND line MATCHES "^- (.*)")
    string(APPEND out "  * ${CMAKE_MATCH_1}\n")
  elseif(open AND line MATCHES "^  (.*)")
    string(APPEND out "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(open)
  string(APPEND out "\n${trailer}\n")
endif()
file(WRITE "${OUT}" "${out}")
