# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file below ROOTS includes a Qt header (<QString>,
# <QtCore/...>, "qglobal.h"): the libraries there must build without Qt.
foreach(root ${ROOTS})
  file(GLOB_RECURSE sources ${root}/*.h ${root}/*.cpp ${root}/*.in)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|Qt|q[a-z]+\\.h)")
    if(lines)
      list(APPEND offenders "${source}: ${lines}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "Qt headers below the windows:\n${text}")
endif()
