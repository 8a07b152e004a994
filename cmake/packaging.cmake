# What `make install` and the Debian package hold: the two programs and the
# modules they load (workbooks, the release check's request), the shipped
# languages, tessiva-cli's manual page and bash completion (made by
# tessiva-cli from the texts of its help), the desktop entry with its icons
# and the AppStream metainfo. Installed, the programs keep their data in the
# per-user data folder (core/shell/app_state.h).

set(TESSIVA_MAKER "Trevalon")
set(TESSIVA_APP_ID "com.trevalon.tessiva")
set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)
set(share_dir ${CMAKE_BINARY_DIR}/share)

set(man_page ${share_dir}/man/man1/tessiva-cli.1)
set(completion ${share_dir}/bash-completion/completions/tessiva-cli)
add_custom_command(OUTPUT ${man_page}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tessiva-cli> -DARGUMENTS=--man -DOUTPUT=${man_page}
          -P ${CMAKE_CURRENT_LIST_DIR}/capture_output.cmake
  DEPENDS tessiva-cli ${CMAKE_CURRENT_LIST_DIR}/capture_output.cmake VERBATIM)
add_custom_command(OUTPUT ${completion}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tessiva-cli> "-DARGUMENTS=--completion$<SEMICOLON>bash"
          -DOUTPUT=${completion} -P ${CMAKE_CURRENT_LIST_DIR}/capture_output.cmake
  DEPENDS tessiva-cli ${CMAKE_CURRENT_LIST_DIR}/capture_output.cmake VERBATIM)
add_custom_target(tessiva_cli_docs ALL DEPENDS ${man_page} ${completion})

set(metainfo ${share_dir}/metainfo/${TESSIVA_APP_ID}.metainfo.xml)
configure_file(${desktop_dir}/${TESSIVA_APP_ID}.metainfo.xml.in ${metainfo} @ONLY)

# The PNG icon from the SVG, where librsvg's converter is installed
# (scripts/install-package-deps).
set(icon_svg ${desktop_dir}/${TESSIVA_APP_ID}.svg)
set(icon_png ${share_dir}/icons/hicolor/128x128/apps/${TESSIVA_APP_ID}.png)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  add_custom_command(OUTPUT ${icon_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${share_dir}/icons/hicolor/128x128/apps
    COMMAND ${RSVG_CONVERT} --width 128 --height 128 --output ${icon_png} ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  add_custom_target(tessiva_icon ALL DEPENDS ${icon_png})
else()
  message(STATUS "rsvg-convert not found (librsvg2-bin): the PNG icon is left out of the install")
endif()

# Everything installed, built without the test suites: `make install` and
# `make package` build this, and `install` no longer builds everything first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(tessiva_install_files)
add_dependencies(tessiva_install_files tessiva tessiva-cli tessiva_cli_docs)
if(RSVG_CONVERT)
  add_dependencies(tessiva_install_files tessiva_icon)
endif()

install(TARGETS tessiva tessiva-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tessiva_xlsx_book tessiva_release_fetch LIBRARY DESTINATION ${TESSIVA_INSTALL_MODULEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/lang/ DESTINATION ${TESSIVA_INSTALL_DATADIR}/LANGUAGE
  FILES_MATCHING PATTERN "*.lng" PATTERN "*.bmp")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/templates/ DESTINATION ${TESSIVA_INSTALL_DATADIR}/TEMPLATES
  FILES_MATCHING PATTERN "*.xml")
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${desktop_dir}/${TESSIVA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
if(RSVG_CONVERT)
  install(FILES ${icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
endif()

# `make package`: a Debian package for /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessiva)
set(CPACK_PACKAGE_VENDOR ${TESSIVA_MAKER})
set(CPACK_PACKAGE_CONTACT ${TESSIVA_MAKER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator of the Tessiva QX301 BACnet / Modbus TCP gateway")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Keeps each gateway configuration as a folder of XML files: communication settings, Modbus TCP requests and "
  "the BACnet objects that publish their data; exports the EDE file and compiles the bank files the device "
  "loads. tessiva is the window, tessiva-cli the same work on the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TESSIVA_WEB_SCHEME}://${TESSIVA_WEB_HOST}/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins are loaded at run time: no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
