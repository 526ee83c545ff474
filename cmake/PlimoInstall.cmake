# The installed layout and the Debian package.
#
#   <prefix>/lib/plimo/        plimo, Plimo0411.dll, PlmBMP32.dll: the program finds its language and
#                              wallpaper libraries beside its own file
#   <prefix>/bin/              plimo (a link into lib/plimo), plimo-tool, plimo-rankd
#   <prefix>/share/...         desktop entry, hicolor icons, AppStream metadata, manual pages
include(GNUInstallDirs)

set(PLIMO_APP_ID jp.ktw.Plimo)
set(PLIMO_PROGRAM_DIR lib/plimo)
set(desktop_dir ${PROJECT_SOURCE_DIR}/desktop)

if(TARGET plimo)
  install(TARGETS plimo RUNTIME DESTINATION ${PLIMO_PROGRAM_DIR})
  # Built beside the program by their own targets; either may be absent from a partial build.
  install(FILES ${CMAKE_BINARY_DIR}/app/Plimo0411.dll ${CMAKE_BINARY_DIR}/app/PlmBMP32.dll
          DESTINATION ${PLIMO_PROGRAM_DIR} OPTIONAL)
  # A relative link, so the tree can be moved (DESTDIR, packages); /proc/self/exe resolves it, so
  # the program still looks for its libraries in lib/plimo.
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(REMOVE \"\${bin}/plimo\")
    file(CREATE_LINK ../${PLIMO_PROGRAM_DIR}/plimo \"\${bin}/plimo\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/plimo -> ../${PLIMO_PROGRAM_DIR}/plimo\")")
  install(FILES ${desktop_dir}/${PLIMO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${desktop_dir}/${PLIMO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${desktop_dir}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  install(FILES ${desktop_dir}/man/plimo.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
if(TARGET plimo-tool)
  install(TARGETS plimo-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${desktop_dir}/man/plimo-tool.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET plimo-rankd)
  install(TARGETS plimo-rankd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${desktop_dir}/man/plimo-rankd.8 DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
endif()

# cpack -G DEB in the build folder; the dependencies are computed from the binaries.
set(CPACK_PACKAGE_NAME plimo)
set(CPACK_PACKAGE_VENDOR KTW)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile-matching solitaire with mahjong tiles")
set(CPACK_PACKAGE_DESCRIPTION "Clear a board of 144 mahjong tiles in pairs against the clock.\nIncludes plimo-tool, plimo-rankd and the Japanese language library.")
set(CPACK_PACKAGE_CONTACT "KTW <plimo@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Japanese menus and dialogs need a font with Japanese glyphs; Qt needs its platform plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-qpa-plugins, qt6-translations-l10n, libcanberra0, libcanberra-pulse, libpulse0, sound-theme-freedesktop")
include(CPack)
