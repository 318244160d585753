# Installation and the Debian package: the programs, the udev rule, the desktop entry with its
# icon, mode file type and AppStream metadata, the manual pages and the bash completion.
# Included from the top CMakeLists.txt after the targets; `cpack -G DEB` in the build folder
# builds the package.
include(GNUInstallDirs)

set(RB482_PKG_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(RB482_PKG_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${RB482_PKG_OUT})

# The date of the release that PROJECT_VERSION names (AppStream release, manual pages).
set(RB482_RELEASE_DATE 2026-12-31)
set(RB482_APPSTREAM_ID com.velorin.rb482editor)
set(RB482_SCREENSHOT_URL "https://rb482.example/docs/screenshot.png" CACHE STRING
  "Where the published docs/screenshot.png can be fetched (AppStream screenshot)")
set(RB482_MAINTAINER "RB482 editor maintainers <maintainers@rb482.example>" CACHE STRING
  "Maintainer field of the Debian package")

install(TARGETS rb482ctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The udev rule goes where udev reads it, never under the install prefix.
pkg_get_variable(UDEV_DIR udev udevdir)
if(NOT UDEV_DIR)
  set(UDEV_DIR /usr/lib/udev)
endif()
install(FILES ${RB482_PKG_DIR}/70-rb482.rules DESTINATION ${UDEV_DIR}/rules.d)

# Manual pages, written from the programs' own --help at build time (not in the sanitizer and
# fuzzing builds, which are never installed).
function(rb482_manpage target)
  if(RB482_SANITIZE OR RB482_TSAN OR RB482_FUZZ)
    return()
  endif()
  set(page ${RB482_PKG_OUT}/${target}.1)
  add_custom_command(OUTPUT ${page} ${page}.gz
    COMMAND ${RB482_PKG_DIR}/make-manpage.sh $<TARGET_FILE:${target}> ${PROJECT_VERSION}
      ${RB482_RELEASE_DATE} ${RB482_PKG_DIR}/${target}.man ${page}
    COMMAND gzip -9nkf ${page}
    DEPENDS ${target} ${RB482_PKG_DIR}/make-manpage.sh ${RB482_PKG_DIR}/${target}.man
    COMMENT "Writing the manual page of ${target}")
  add_custom_target(${target}_manpage ALL DEPENDS ${page} ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
rb482_manpage(rb482ctl)

install(FILES ${RB482_PKG_DIR}/rb482ctl.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME rb482ctl)

if(TARGET rb482-editor)
  install(TARGETS rb482-editor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  rb482_manpage(rb482-editor)

  # The icon: drawn as SVG, rendered at the sizes desktops look for. The same pictures are
  # the window icon, compiled into the editor.
  find_program(RB482_RSVG_CONVERT rsvg-convert REQUIRED)
  set(RB482_ICON_SIZES 16 22 24 32 48 64 128 256)
  set(icon_svg ${RB482_PKG_DIR}/rb482-editor.svg)
  set(icon_pngs "")
  set(icon_qrc_files "")
  foreach(size ${RB482_ICON_SIZES})
    set(dir ${RB482_PKG_OUT}/icons/hicolor/${size}x${size}/apps)
    add_custom_command(OUTPUT ${dir}/rb482-editor.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${RB482_RSVG_CONVERT} -w ${size} -h ${size} -o ${dir}/rb482-editor.png ${icon_svg}
      DEPENDS ${icon_svg})
    list(APPEND icon_pngs ${dir}/rb482-editor.png)
    string(APPEND icon_qrc_files
      "    <file alias=\"rb482-editor-${size}.png\">${dir}/rb482-editor.png</file>\n")
    install(FILES ${dir}/rb482-editor.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  file(CONFIGURE OUTPUT ${RB482_PKG_OUT}/rb482_icons.qrc CONTENT
    "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/icons\">\n@icon_qrc_files@  </qresource>\n</RCC>\n"
    @ONLY)
  qt6_add_resources(icon_rcc ${RB482_PKG_OUT}/rb482_icons.qrc)
  target_sources(rb482_ui PRIVATE ${icon_rcc} ${icon_pngs})

  install(FILES ${RB482_PKG_DIR}/rb482-editor.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${RB482_PKG_DIR}/rb482-editor.mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME rb482-editor.xml)
  configure_file(${RB482_PKG_DIR}/rb482-editor.metainfo.xml.in
    ${RB482_PKG_OUT}/${RB482_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${RB482_PKG_OUT}/${RB482_APPSTREAM_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# The Debian package. Dependencies come from dpkg-shlibdeps; the desktop, icon and mime
# caches are refreshed by the distribution's own triggers, the udev rules by postinst.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rb482-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${RB482_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and remote control for RB482 audio processors")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "The desktop editor (rb482-editor) and the command-line tool (rb482ctl) for the RB482\n"
  "family of digital audio processors, talking to one processor over USB HID or TCP.\n"
  "A udev rule lets the logged-in user open the processor's USB device.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${RB482_PKG_DIR}/debian/postinst
  ${RB482_PKG_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
