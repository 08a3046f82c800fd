# SPDX-License-Identifier: BSD-3-Clause
# `cmake --install` and the Debian packages. Three install components, one
# package each:
#   cli    -> vemora          the command-line programs and the headless audit,
#                             their manual pages and shell completion; links no
#                             Qt
#   gui    -> vemora-gui      the inspector and the audit window, the desktop
#                             entry and icon; depends on vemora
#   python -> python3-vemora  the Python module vemora (installed by
#                             python/CMakeLists.txt); needs neither of the
#                             others, since it holds the engine itself
# The simulator is not installed: it stands in for the MPC's services with
# recorded data from the source tree and serves tests and the demo only; no
# test or demo data is installed either.
include(GNUInstallDirs)

set(VEMORA_PACKAGE_MAINTAINER "Vemora developers <vemora@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian packages: their control files, changelog and copyright")

set(_vemora_cli_programs vemora_cli vemora_cli_random_compare vemora_backward_audit_gui)
set(_vemora_gui_programs vemora_gui vemora_backward_audit_window)
set(_vemora_installed "")
set(_vemora_components cli)
foreach(_component IN ITEMS cli gui)
  foreach(_program IN LISTS _vemora_${_component}_programs)
    if(TARGET ${_program})
      install(TARGETS ${_program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${_component})
      list(APPEND _vemora_installed ${_program})
      set(_vemora_component_of_${_program} ${_component})
      if(_component STREQUAL "gui")
        list(APPEND _vemora_components gui)
      endif()
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES _vemora_components)
if(TARGET _vemora)
  list(APPEND _vemora_components python)
endif()

# Manual pages: hand-written text around the options each program prints for
# --help, rebuilt whenever the program changes.
set(_man_dir ${CMAKE_BINARY_DIR}/man)
set(_man_pages "")
foreach(_program IN LISTS _vemora_installed)
  set(_template ${PROJECT_SOURCE_DIR}/packaging/man/${_program}.1.in)
  # Compressed, as Debian keeps its manual pages.
  set(_page ${_man_dir}/${_program}.1.gz)
  # The inspector has no --help of its own; its page says so.
  set(_from_help -DPROGRAM=$<TARGET_FILE:${_program}>)
  if(_program STREQUAL "vemora_gui")
    set(_from_help "")
  endif()
  add_custom_command(OUTPUT ${_page}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${_template} -DOUTPUT=${_page} ${_from_help}
      -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/VemoraManPage.cmake
    DEPENDS ${_program} ${_template} ${PROJECT_SOURCE_DIR}/cmake/VemoraManPage.cmake
    COMMENT "Manual page ${_program}.1" VERBATIM)
  list(APPEND _man_pages ${_page})
  install(FILES ${_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${_vemora_component_of_${_program}})
endforeach()
add_custom_target(vemora_man_pages ALL DEPENDS ${_man_pages})

# Shell completion: every file of packaging/completion/ is the bash completion
# of the command it is named after (bash-completion loads it on first use),
# and goes into that command's package.
file(GLOB _completions CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/completion/*)
list(FILTER _completions EXCLUDE REGEX "/(README[^/]*|[^/]*\\.md)$")
foreach(_completion IN LISTS _completions)
  get_filename_component(_command ${_completion} NAME)
  if(DEFINED _vemora_component_of_${_command})
    install(FILES ${_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
      COMPONENT ${_vemora_component_of_${_command}})
  elseif(NOT _command IN_LIST _vemora_cli_programs AND NOT _command IN_LIST _vemora_gui_programs)
    install(FILES ${_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT cli)
  endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT cli)
# Its presence beside bin tells the programs they are installed (program_root.h).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/data-location.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/vemora
  COMPONENT cli)

if(TARGET vemora_gui)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/vemora_gui.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT gui)
  # The PNG sizes are rendered from the SVG once and kept in the source tree
  # (packaging/icons/render.sh), so building needs no SVG renderer.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/vemora.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)
  foreach(_size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/vemora_${_size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps RENAME vemora.png COMPONENT gui)
  endforeach()
endif()

# Debian's own documents of each package, only in the packages (a plain
# `cmake --install` leaves them out): the machine-readable copyright file,
# whose licence text is LICENSE's, and the Debian changelog, compressed as
# Debian wants it (gzip -9n: no name or time stamp).
set(_debian_dir ${CMAKE_BINARY_DIR}/debian)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE _license_lines)
set(LICENSE_TEXT "")
set(_in_terms FALSE)
foreach(_line IN LISTS _license_lines)
  # The terms start after the title, the copyright line and "All rights reserved."
  if(NOT _in_terms)
    if(_line STREQUAL "All rights reserved.")
      set(_in_terms TRUE)
    endif()
    continue()
  endif()
  if(_line STREQUAL "")
    string(APPEND LICENSE_TEXT " .\n")
  else()
    string(APPEND LICENSE_TEXT " ${_line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" LICENSE_TEXT "${LICENSE_TEXT}")
string(REGEX REPLACE "\n$" "" LICENSE_TEXT "${LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${_debian_dir}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${_debian_dir}/changelog @ONLY)
add_custom_command(OUTPUT ${_debian_dir}/changelog.Debian.gz
  COMMAND gzip -9nc ${_debian_dir}/changelog > ${_debian_dir}/changelog.Debian.gz
  DEPENDS ${_debian_dir}/changelog COMMENT "Debian changelog" VERBATIM)
add_custom_target(vemora_debian_changelog ALL DEPENDS ${_debian_dir}/changelog.Debian.gz)

# The package version is the top entry of the Debian changelog: the upstream
# version, which must be this project's, and the Debian revision.
file(STRINGS ${_debian_dir}/changelog _changelog_top LIMIT_COUNT 1)
if(NOT _changelog_top MATCHES "^vemora \\(([^-()]+)-([^()]+)\\) ")
  message(FATAL_ERROR "packaging/debian/changelog.in: the top entry has no version of the form UPSTREAM-REVISION")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/debian/changelog.in names ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}: "
    "add an entry for this version")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

function(vemora_debian_docs component package)
  install(FILES ${_debian_dir}/copyright ${_debian_dir}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()
vemora_debian_docs(cli vemora)
if(TARGET vemora_gui)
  vemora_debian_docs(gui vemora-gui)
endif()
if(TARGET _vemora)
  vemora_debian_docs(python python3-vemora)
endif()

set(CPACK_PACKAGE_NAME vemora)
set(CPACK_PACKAGE_VENDOR "The Vemora developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${_vemora_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VEMORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link are found by dpkg-shlibdeps (package
# dpkg-dev), for each package on its own files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

# Descriptions: the first line is the synopsis; lintian wants every line
# within 80 columns.
set(CPACK_DEBIAN_CLI_PACKAGE_NAME vemora)
set(CPACK_DEBIAN_CLI_DESCRIPTION "check minor-planet observations with the MPC's WAMO service
Vemora reads obs80 and ADES observations, asks the Minor Planet Center's
WAMO service which of them the MPC holds and when each was submitted, and
decides discovery credit itself, one winner per object under documented
rules.

This package holds the command-line program vemora_cli, the comparison tool
vemora_cli_random_compare and the backward audit vemora_backward_audit_gui,
which runs headless here; none of them needs Qt. The inspector window and the
audit's window are in vemora-gui.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME vemora-gui)
set(CPACK_COMPONENT_GUI_DEPENDS cli)
# Qt loads its window-system plugin at run time, which no linker records, so
# that package is named here.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own texts (the buttons of every box, the file dialog) in the German
# window; without them those stay English.
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_GUI_DESCRIPTION "inspector window for Vemora's minor-planet discovery checks
The Qt 6 inspector vemora_gui loads observations, runs Vemora's WAMO queries
and discovery rules and shows every row with its MPC context, reports and a
discovery timeline. The package also holds the window of the backward audit
(vemora_backward_audit_window), which vemora_backward_audit_gui opens when it
is started without --headless.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-vemora)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# The compiled part is built for one interpreter version (its file name says
# cpython-311); the libraries it links are added by dpkg-shlibdeps.
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= 3.11), python3 (<< 3.12)")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-pandas")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python module for Vemora's minor-planet discovery checks
The module vemora runs Vemora's WAMO queries and discovery rules from Python:
vemora.check takes obs80 lines, a file or a loaded object and gives the rows
of the command-line program as dicts, its summary and, with pandas installed,
a DataFrame. Progress events reach a callback on the calling thread, and
Ctrl+C stops a run. The engine is built into the module, so the command-line
package vemora is not needed.")
include(CPack)

if(VEMORA_BUILD_TESTS)
  add_test(NAME install_layout
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/check-install.sh ${CMAKE_BINARY_DIR} ${_vemora_installed})
endif()
