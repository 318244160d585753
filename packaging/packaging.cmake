# SPDX-License-Identifier: GPL-3.0-or-later
# Installation and the Debian package: the programs, the udev rule, the desktop entry with its
# icon, mode file type and AppStream metadata, the manual pages and the bash completion.
# Included from the top CMakeLists.txt after the targets; `cpack -G DEB` in the build folder
# builds the package.
include(GNUInstallDirs)

set(RB482_PKG_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(RB482_PKG_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${RB482_PKG_OUT})

# The release that PROJECT_VERSION names is the first entry of the package changelog: its
# date is the release date of the AppStream metadata and the manual pages, and a version
# without its entry stops the configuration.
file(STRINGS ${RB482_PKG_DIR}/debian/changelog RB482_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT RB482_CHANGELOG_HEAD MATCHES "^rb482-editor \\(([^)]+)\\)")
  message(FATAL_ERROR "packaging/debian/changelog does not start with an rb482-editor entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/debian/changelog starts with ${CMAKE_MATCH_1}, but the version "
    "is ${PROJECT_VERSION}: add its entry")
endif()
file(STRINGS ${RB482_PKG_DIR}/debian/changelog RB482_CHANGELOG_SIGN REGEX "^ -- " LIMIT_COUNT 1)
if(NOT RB482_CHANGELOG_SIGN MATCHES
    ", ([0-9][0-9]?) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "the first entry of packaging/debian/changelog has no dated sign-off line")
endif()
set(RB482_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND RB482_MONTHS ${CMAKE_MATCH_2} RB482_MONTH)
math(EXPR RB482_MONTH "${RB482_MONTH} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${RB482_MONTH}" len)
if(len EQUAL 1)
  set(RB482_MONTH 0${RB482_MONTH})
endif()
set(RB482_DAY ${CMAKE_MATCH_1})
string(LENGTH "${RB482_DAY}" len)
if(len EQUAL 1)
  set(RB482_DAY 0${RB482_DAY})
endif()
set(RB482_RELEASE_DATE ${CMAKE_MATCH_3}-${RB482_MONTH}-${RB482_DAY})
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

# The room service, its systemd unit and its user.
if(TARGET rb482d)
  install(TARGETS rb482d RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  rb482_manpage(rb482d)
  pkg_get_variable(SYSTEMD_UNIT_DIR systemd systemdsystemunitdir)
  if(NOT SYSTEMD_UNIT_DIR)
    set(SYSTEMD_UNIT_DIR /lib/systemd/system)
  endif()
  pkg_get_variable(SYSUSERS_DIR systemd sysusersdir)
  if(NOT SYSUSERS_DIR)
    set(SYSUSERS_DIR /usr/lib/sysusers.d)
  endif()
  install(FILES ${RB482_PKG_DIR}/rb482d.service DESTINATION ${SYSTEMD_UNIT_DIR})
  install(FILES ${RB482_PKG_DIR}/rb482d.sysusers DESTINATION ${SYSUSERS_DIR} RENAME rb482d.conf)
endif()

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

# The licence and the changelog, where a Debian package keeps them.
set(RB482_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/rb482-editor)
add_custom_command(OUTPUT ${RB482_PKG_OUT}/changelog.gz
  COMMAND gzip -9nc ${RB482_PKG_DIR}/debian/changelog > ${RB482_PKG_OUT}/changelog.gz
  DEPENDS ${RB482_PKG_DIR}/debian/changelog)
add_custom_target(rb482_changelog ALL DEPENDS ${RB482_PKG_OUT}/changelog.gz)
install(FILES ${RB482_PKG_DIR}/debian/copyright ${RB482_PKG_OUT}/changelog.gz
  DESTINATION ${RB482_DOC_DIR})

# The Debian package. Dependencies come from dpkg-shlibdeps; the desktop, icon and mime
# caches are refreshed by the distribution's own triggers, the udev rules by postinst.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rb482-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${RB482_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and remote control for RB482 audio processors")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "The desktop editor (rb482-editor) and the command-line tool (rb482ctl)\n"
  "for the RB482 family of digital audio processors, talking to one\n"
  "processor over USB HID or TCP. A udev rule lets the logged-in user and\n"
  "the members of the plugdev group open the processor's USB device.")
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
