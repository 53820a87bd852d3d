# Installs the game like other Linux games: the binary, its data and fonts under <prefix>/share/velun
# (found relative to the binary), a desktop entry, an icon and AppStream metadata; CPack makes a .deb.
include(GNUInstallDirs)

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
if(velun_fonts)
  install(FILES ${velun_fonts} DESTINATION ${CMAKE_INSTALL_DATADIR}/velun/fonts)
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
  install(FILES ${velun_noto}/NotoSansArabic-Regular.ttf ${velun_noto}/NotoSansArabic-Bold.ttf
    DESTINATION ${CMAKE_INSTALL_DATADIR}/velun/fonts)
  install(FILES /usr/share/doc/fonts-noto-core/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/velun/fonts
    RENAME NotoSansArabic-copyright.txt)
else()
  message(WARNING "no Noto Sans Arabic in ${velun_noto} (fonts-noto-core): the installed game has no fallback face")
endif()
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
# libnotify is opened at run time, so dpkg-shlibdeps does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libnotify4")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
