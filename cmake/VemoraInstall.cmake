# SPDX-License-Identifier: BSD-3-Clause
# `cmake --install` and the Debian package: the user-facing programs in bin,
# their manual pages, the inspector's desktop entry and icon, the README.
# The simulator is not installed: it stands in for the MPC's services with
# recorded data from the source tree and serves tests and the demo only.
include(GNUInstallDirs)

set(_vemora_programs vemora_cli vemora_gui vemora_cli_random_compare vemora_backward_audit_gui)
set(_vemora_installed "")
foreach(_program IN LISTS _vemora_programs)
  if(TARGET ${_program})
    list(APPEND _vemora_installed ${_program})
  endif()
endforeach()
install(TARGETS ${_vemora_installed} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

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
endforeach()
add_custom_target(vemora_man_pages ALL DEPENDS ${_man_pages})
install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARGET vemora_gui)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/vemora_gui.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The PNG sizes are rendered from the SVG once and kept in the source tree
  # (packaging/icons/render.sh), so building needs no SVG renderer.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/vemora.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(_size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/vemora_${_size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps RENAME vemora.png)
  endforeach()
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/packaging/completion/ DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# Its presence beside bin tells the programs they are installed (program_root.h).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/data-location.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/vemora)

set(CPACK_PACKAGE_NAME vemora)
set(CPACK_PACKAGE_VENDOR "Vemora")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check minor-planet observations with the MPC's WAMO service")
set(CPACK_PACKAGE_DESCRIPTION
  "Vemora reads obs80 and ADES observations, asks the Minor Planet Center's WAMO service which of them the MPC "
  "holds and when each was submitted, and decides discovery credit itself. It has a command-line program, an "
  "inspector window and two comparison tools.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vemora maintainers <vemora@localhost>" CACHE STRING "Maintainer of the .deb")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link are found by dpkg-shlibdeps (package
# dpkg-dev). Qt loads its window-system plugin at run time, which no linker
# records, so that package is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET vemora_gui)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
include(CPack)

if(VEMORA_BUILD_TESTS)
  add_test(NAME install_layout
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/check-install.sh ${CMAKE_BINARY_DIR} ${_vemora_installed})
endif()
