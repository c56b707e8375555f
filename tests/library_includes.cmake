# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a library includes a header of a library above it, or when a
# file outside the 1969 formulation includes one of its private headers
# (its working state and its solvers' steps).
#
#   SOURCE  the project's root
#
# The libraries from the bottom up, each as the folder of its sources and
# the prefix its headers are included by; a library may include its own
# headers and those of the libraries below it.
set(levels
  "src/core/text=text"
  "src/core/platform=platform"
  "src/core/transport=transport"
  "src/core/state=state"
  "src/core/equation=equation"
  "src/core/solve=solve"
  "src/calculation=calculation")

set(prefixes)
foreach(level ${levels})
  string(REPLACE "=" ";" pair ${level})
  list(GET pair 1 prefix)
  list(APPEND prefixes ${prefix})
endforeach()

# What a file includes by a library's prefix, as "prefix/name.h" entries.
function(included_headers source out)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/[^\"]+\"")
  set(headers)
  foreach(line ${lines})
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
    list(APPEND headers ${header})
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

set(offenders)
set(index 0)
foreach(level ${levels})
  string(REPLACE "=" ";" pair ${level})
  list(GET pair 0 folder)
  file(GLOB_RECURSE sources ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  foreach(source ${sources})
    included_headers(${source} headers)
    foreach(header ${headers})
      string(REGEX REPLACE "/.*$" "" prefix ${header})
      list(FIND prefixes ${prefix} at)
      if(at GREATER index)
        list(APPEND offenders "${source} includes ${header}, a library above it")
      endif()
    endforeach()
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

# The formulation's private headers: only the formulation, its own tests
# (tests/equation) and its benchmarks (bench) include them.
file(GLOB private RELATIVE ${SOURCE}/src/core/equation/private
     ${SOURCE}/src/core/equation/private/equation/*.h)
file(GLOB_RECURSE everything ${SOURCE}/src/*.h ${SOURCE}/src/*.cpp ${SOURCE}/cli/*.h
     ${SOURCE}/cli/*.cpp ${SOURCE}/python/*.cpp ${SOURCE}/fuzz/*.cpp ${SOURCE}/tests/*.h
     ${SOURCE}/tests/*.cpp)
foreach(source ${everything})
  file(RELATIVE_PATH where ${SOURCE} ${source})
  if(where MATCHES "^(src/core/equation|tests/equation)/")
    continue()
  endif()
  included_headers(${source} headers)
  foreach(header ${headers})
    list(FIND private ${header} at)
    if(NOT at EQUAL -1)
      list(APPEND offenders "${where} includes ${header}, private to the 1969 formulation")
    endif()
  endforeach()
endforeach()

if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "Includes against the libraries' order:\n${text}")
endif()
