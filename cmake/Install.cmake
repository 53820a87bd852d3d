# Installs the game like other Linux games: the binary, its data and fonts under <prefix>/share/velun
# (found relative to the binary), a desktop entry, an icon and AppStream metadata; CPack makes a .deb.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Fonts.cmake)

set(velun_default_fonts "$ENV{VELUN_CACHE}")
if(velun_default_fonts)
  set(velun_default_fonts "${velun_default_fonts}/fonts")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(velun_default_fonts "$ENV{XDG_CACHE_HOME}/velun/fonts")
else()
  set(velun_default_fonts "$ENV{HOME}/.cache/velun/fonts")
endif()
set(VELUN_FONTS_DIR "${velun_default_fonts}" CACHE PATH "Where the set-up script put the Vazirmatn faces")

set(velun_id ir.velun.quiz)
install(TARGETS velun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velun/data
  PATTERN icon EXCLUDE)
# Only the faces the game opens: the Farsi-digit ones where the set-up script fetched them.
file(GLOB velun_fonts ${VELUN_FONTS_DIR}/Vazirmatn-FD-*.ttf)
if(NOT velun_fonts)
  file(GLOB velun_fonts ${VELUN_FONTS_DIR}/Vazirmatn-*.ttf)
endif()
set(velun_cut_fonts)
foreach(face ${velun_fonts})
  velun_font_subset(velun_cut_fonts ${face} ${velun_primary_unicodes})
endforeach()
if(velun_fonts)
  install(FILES ${velun_cut_fonts} DESTINATION ${CMAKE_INSTALL_DATADIR}/velun/fonts)
  # The faces' licence goes with them (the set-up script keeps it beside them, else in its npm folder).
  foreach(ofl ${VELUN_FONTS_DIR}/OFL.txt ${VELUN_FONTS_DIR}/../npm/package/OFL.txt)
    if(EXISTS ${ofl})
      install(FILES ${ofl} DESTINATION ${CMAKE_INSTALL_DATADIR}/velun/fonts)
      break()
    endif()
  endforeach()
else()
  message(WARNING "no Vazirmatn faces in ${VELUN_FONTS_DIR}: the installed game falls back to Noto Sans Arabic")
endif()
# The fallback face for any character Vazirmatn lacks: two files of Debian's fonts-noto-core go with the game
# (under their own licence) instead of a dependency on the whole 42 MB package.
set(velun_noto /usr/share/fonts/truetype/noto)
if(EXISTS ${velun_noto}/NotoSansArabic-Regular.ttf AND EXISTS ${velun_noto}/NotoSansArabic-Bold.ttf)
  set(velun_cut_fallback)
  foreach(face Regular Bold)
    velun_font_subset(velun_cut_fallback ${velun_noto}/NotoSansArabic-${face}.ttf ${velun_fallback_unicodes})
  endforeach()
  install(FILES ${velun_cut_fallback} DESTINATION ${CMAKE_INSTALL_DATADIR}/velun/fonts)
  list(APPEND velun_cut_fonts ${velun_cut_fallback})
  install(FILES /usr/share/doc/fonts-noto-core/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/velun/fonts
    RENAME NotoSansArabic-copyright.txt)
else()
  message(WARNING "no Noto Sans Arabic in ${velun_noto} (fonts-noto-core): the installed game has no fallback face")
endif()
# The cut faces are made with the build (an install or cpack only copies them).
set(velun_made_fonts ${velun_cut_fonts})
list(FILTER velun_made_fonts INCLUDE REGEX "^${CMAKE_BINARY_DIR}/")
if(velun_made_fonts)
  add_custom_target(velun_fonts ALL DEPENDS ${velun_made_fonts})
endif()
# The menu's first frame drawn at build time, so that a first launch does not draw its sprites.
file(GLOB_RECURSE velun_first_frame_inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/sprites/*.svg
  ${CMAKE_SOURCE_DIR}/data/scenes/*.json ${CMAKE_SOURCE_DIR}/data/templates/*.json ${CMAKE_SOURCE_DIR}/data/anims/*.json)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/rasters.stamp
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:velun> -DOUT=${CMAKE_BINARY_DIR}/rasters
    -DSCRATCH=${CMAKE_BINARY_DIR}/rasters-scratch -DFONTS=${VELUN_FONTS_DIR}
    -P ${CMAKE_CURRENT_LIST_DIR}/FirstFrameRasters.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/rasters.stamp
  DEPENDS velun ${velun_first_frame_inputs} ${CMAKE_CURRENT_LIST_DIR}/FirstFrameRasters.cmake
  COMMENT "Drawing the menu's first frame for the package" VERBATIM)
add_custom_target(velun_first_frame_rasters ALL DEPENDS ${CMAKE_BINARY_DIR}/rasters.stamp)
install(DIRECTORY ${CMAKE_BINARY_DIR}/rasters/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velun/data/rasters)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${velun_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${velun_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/icon/velun.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${velun_id}.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velun)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_VENDOR Velun)
set(CPACK_PACKAGE_CONTACT "Velun developers <dev@velun.ir>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A casual quiz game in Persian")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# libnotify is opened at run time, so dpkg-shlibdeps does not see it; without it reminders go to the log, so
# it is recommended (apt installs it by default) rather than required with its 45 MB of GLib imaging and
# MIME data on a machine that has none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libnotify4")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
