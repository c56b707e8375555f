# SPDX-License-Identifier: GPL-3.0-or-later
# Installation (GNUInstallDirs) and the Debian packages (CPack):
#   aqualis          the window, aqualis-cli, the menu entry, the icon, the
#                    AppStream metadata, the manual pages, the window's own
#                    manual (Ajuda > Manual)
#   python3-aqualis  the Python module
include(GNUInstallDirs)

set(AQUALIS_MAINTAINER "AQUALIS developers <aqualis@example.org>" CACHE STRING
    "The packages' maintainer")
set(AQUALIS_HOMEPAGE "https://aqualis.example.org" CACHE STRING
    "Where the project is published (the AppStream metadata's screenshots are under it)")
set(AQUALIS_APPSTREAM_ID "org.aqualis.aqualis")
set(AQUALIS_PYTHON_INSTALL_DIR "lib/python3/dist-packages" CACHE STRING
    "Where the Python module goes, below the prefix (Debian's place for modules)")

# The release's date, from its entry in CHANGELOG.md: the version has one
# place (project() above), and the changelog must have said what it brings.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md release ENCODING UTF-8
     REGEX "^## ${PROJECT_VERSION} ")
if(NOT release MATCHES "^## ${PROJECT_VERSION} — ([0-9]+-[0-9]+-[0-9]+)")
  message(FATAL_ERROR "CHANGELOG.md has no entry \"## ${PROJECT_VERSION} — YYYY-MM-DD\"")
endif()
set(AQUALIS_RELEASE_DATE "${CMAKE_MATCH_1}")

set(generated ${CMAKE_BINARY_DIR}/installed)
find_program(GZIP gzip REQUIRED)
find_program(RSVG_CONVERT rsvg-convert)

# --- The files beside the programs -----------------------------------------------

# The Debian changelog and the manual pages, compressed as Debian has them
# (gzip -9n: no name, no time, the same bytes from every build).
add_custom_command(OUTPUT ${generated}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUT=${generated}/changelog
          -DSOURCE=aqualis "-DMAINTAINER=${AQUALIS_MAINTAINER}"
          -P ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMAND ${GZIP} -9nf ${generated}/changelog
  DEPENDS CHANGELOG.md cmake/DebianChangelog.cmake VERBATIM)
add_custom_command(OUTPUT ${generated}/aqualis-cli.1.gz
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:aqualis-cli>
          -DTEMPLATE=${PROJECT_SOURCE_DIR}/man/aqualis-cli.1.in -DOUT=${generated}/aqualis-cli.1
          -DVERSION=${PROJECT_VERSION} -DDATE=${AQUALIS_RELEASE_DATE}
          -P ${PROJECT_SOURCE_DIR}/cmake/ManFromHelp.cmake
  COMMAND ${GZIP} -9nf ${generated}/aqualis-cli.1
  DEPENDS aqualis-cli man/aqualis-cli.1.in cmake/ManFromHelp.cmake VERBATIM)
set(AQUALIS_VERSION ${PROJECT_VERSION})
set(AQUALIS_DATE ${AQUALIS_RELEASE_DATE})
configure_file(man/aqualis.1 ${generated}/aqualis.1 @ONLY)
add_custom_command(OUTPUT ${generated}/aqualis.1.gz
  COMMAND ${GZIP} -9nkf ${generated}/aqualis.1
  DEPENDS ${generated}/aqualis.1 VERBATIM)

# The AppStream metadata, with this release.
set(AQUALIS_RELEASES
    "    <release version=\"${PROJECT_VERSION}\" date=\"${AQUALIS_RELEASE_DATE}\"/>")
configure_file(data/aqualis.metainfo.xml.in
               ${generated}/${AQUALIS_APPSTREAM_ID}.metainfo.xml @ONLY)

# The icon: the drawing, and pictures of it at the sizes desktops ask for.
set(icon_sizes 16 22 24 32 48 64 128 256)
set(icon_pngs "")
if(RSVG_CONVERT)
  foreach(size ${icon_sizes})
    set(png ${generated}/icons/${size}x${size}/aqualis.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${PROJECT_SOURCE_DIR}/data/aqualis.svg -o ${png}
      DEPENDS data/aqualis.svg VERBATIM)
    list(APPEND icon_pngs ${png})
  endforeach()
else()
  message(WARNING "rsvg-convert not found: the icon is installed as SVG only")
endif()

add_custom_target(installed_files ALL DEPENDS ${generated}/changelog.gz
  ${generated}/aqualis-cli.1.gz ${generated}/aqualis.1.gz ${icon_pngs})

# --- Install rules -------------------------------------------------------------

set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc)
install(TARGETS aqualis-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
install(FILES ${generated}/aqualis-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT window)
if(AQUALIS_GUI)
  install(TARGETS aqualis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
  install(FILES ${generated}/aqualis.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT window)
  install(FILES data/aqualis.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications
          COMPONENT window)
  install(FILES ${generated}/${AQUALIS_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT window)
  install(FILES data/aqualis.svg
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps COMPONENT window)
  # Where the program looks for it below its prefix (src/gui/ManualWindow.h).
  install(DIRECTORY ${CMAKE_BINARY_DIR}/share/aqualis/manual
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/aqualis COMPONENT window)
  if(RSVG_CONVERT)
    foreach(size ${icon_sizes})
      install(FILES ${generated}/icons/${size}x${size}/aqualis.png
              DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
              COMPONENT window)
    endforeach()
  endif()
endif()
install(FILES data/copyright ${generated}/changelog.gz DESTINATION ${doc}/aqualis
        COMPONENT window)

if(TARGET _aqualis)
  set(module_dir ${AQUALIS_PYTHON_INSTALL_DIR}/aqualis)
  install(TARGETS _aqualis LIBRARY DESTINATION ${module_dir} COMPONENT python)
  install(FILES python/aqualis/__init__.py ${CMAKE_BINARY_DIR}/python/aqualis/__init__.pyi
                python/aqualis/py.typed DESTINATION ${module_dir} COMPONENT python)
  install(FILES data/copyright ${generated}/changelog.gz DESTINATION ${doc}/python3-aqualis
          COMPONENT python)
endif()

# --- The Debian packages ---------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME aqualis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${AQUALIS_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR "The AQUALIS developers")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON) # with cmake/strip.sh, set at the top
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL window)
if(TARGET _aqualis)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE aqualis)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${AQUALIS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME aqualis)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION science)
# The toolkit's display plugins are loaded, not linked: no library
# dependency names them.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The toolkit's own texts (file dialogs, standard buttons) in the user's
# language; without them they stay in English.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_WINDOW_PACKAGE_SUGGESTS "python3-aqualis")
set(CPACK_COMPONENT_WINDOW_DESCRIPTION
"thermodynamic properties of water and steam
AQUALIS calculates the thermodynamic properties of water and steam, from
the triple point up to 1300 degrees Celsius and 190 bar in its window, and
up to 1000 bar in its table of states and its command-line calculator, for
engineers and students. Every figure comes from the 1969 fundamental
equation of state of water, solved by Newton-Raphson iteration in 80-bit
extended precision.
.
This package holds the window (with a table of states and the T-s and h-s
diagrams) and the command-line calculator aqualis-cli.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-aqualis)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= 3.11~), python3 (<< 3.12), python3-numpy")
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/data/python3-aqualis/postinst
    ${PROJECT_SOURCE_DIR}/data/python3-aqualis/prerm)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
"thermodynamic properties of water and steam (Python 3 module)
The module aqualis gives the states of water and steam that the AQUALIS
program calculates, from the 1969 fundamental equation of state of water:
a state from any of eight pairs of quantities, or arrays of states over
numpy arrays on every core, in the units the user chooses.")
include(CPack)
