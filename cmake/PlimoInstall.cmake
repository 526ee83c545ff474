# The installed layout and the two Debian packages (CPack components).
#
#   <prefix>/lib/plimo/        plimo, Plimo0411.dll, PlmBMP32.dll: the program finds its language and
#                              wallpaper libraries beside its own file
#   <prefix>/games/plimo       a link into lib/plimo, for the prefixes /usr and /usr/local (where
#                              Debian keeps games); <prefix>/bin/plimo for any other prefix
#   <prefix>/bin/              plimo-tool, plimo-rankd
#   <prefix>/share/...         desktop entry, hicolor icons, AppStream metadata, manual pages (gzip)
#   <prefix>/share/doc/<package>/  copyright (DEP-5) and changelog.gz
#
# Components: plimo (the game and its companions) and plimo-rankd (the server; its unit and site
# files are added with COMPONENT plimo-rankd where the server is built).
include(GNUInstallDirs)

set(PLIMO_APP_ID jp.ktw.Plimo)
set(PLIMO_PROGRAM_DIR lib/plimo)
set(desktop_dir ${PROJECT_SOURCE_DIR}/desktop)
set(debian_dir ${PROJECT_SOURCE_DIR}/cmake/debian)
set(compressed_dir ${CMAKE_BINARY_DIR}/compressed)

# Manual pages and the changelog are installed compressed, as Debian wants them; -n leaves name
# and time out of the header, so that two builds give the same bytes.
find_program(GZIP_COMMAND gzip REQUIRED)
set(compressed_files)
function(plimo_gzip source name)
  set(out ${compressed_dir}/${name}.gz)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed_dir}
                     COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${GZIP_COMMAND} ${source} ${out}
                     DEPENDS ${source} VERBATIM)
  set(compressed_files ${compressed_files} ${out} PARENT_SCOPE)
endfunction()
foreach(page plimo.6 plimo-tool.1 plimo-rankd.8)
  plimo_gzip(${desktop_dir}/man/${page} ${page})
endforeach()
plimo_gzip(${debian_dir}/changelog changelog)
add_custom_target(plimo_compressed_docs ALL DEPENDS ${compressed_files})

# The documents every package carries in its own folder.
function(plimo_package_docs component)
  install(FILES ${debian_dir}/copyright ${compressed_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${component} COMPONENT ${component})
endfunction()

set(packages)
if(TARGET plimo)
  list(APPEND packages plimo)
  install(TARGETS plimo RUNTIME DESTINATION ${PLIMO_PROGRAM_DIR} COMPONENT plimo)
  # Built beside the program by their own targets; either may be absent from a partial build.
  install(FILES ${CMAKE_BINARY_DIR}/app/Plimo0411.dll ${CMAKE_BINARY_DIR}/app/PlmBMP32.dll
          DESTINATION ${PLIMO_PROGRAM_DIR} OPTIONAL COMPONENT plimo)
  # A relative link, so the tree can be moved (DESTDIR, packages); /proc/self/exe resolves it, so
  # the program still looks for its libraries in lib/plimo. Decided at install time, because
  # `cmake --install --prefix` chooses the prefix only then.
  install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\" OR CMAKE_INSTALL_PREFIX STREQUAL \"/usr/local\")
      set(dir games)
    else()
      set(dir ${CMAKE_INSTALL_BINDIR})
    endif()
    set(link_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${dir}\")
    file(MAKE_DIRECTORY \"\${link_dir}\")
    file(REMOVE \"\${link_dir}/plimo\")
    file(CREATE_LINK ../${PLIMO_PROGRAM_DIR}/plimo \"\${link_dir}/plimo\" SYMBOLIC)
    message(STATUS \"Installing: \${link_dir}/plimo -> ../${PLIMO_PROGRAM_DIR}/plimo\")" COMPONENT plimo)
  install(FILES ${desktop_dir}/${PLIMO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT plimo)
  install(FILES ${desktop_dir}/${PLIMO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT plimo)
  install(DIRECTORY ${desktop_dir}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT plimo)
  install(FILES ${compressed_dir}/plimo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT plimo)
  plimo_package_docs(plimo)
endif()
if(TARGET plimo-tool)
  install(TARGETS plimo-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT plimo)
  install(FILES ${compressed_dir}/plimo-tool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT plimo)
endif()
if(TARGET plimo-rankd)
  list(APPEND packages plimo-rankd)
  install(TARGETS plimo-rankd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT plimo-rankd)
  install(FILES ${compressed_dir}/plimo-rankd.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT plimo-rankd)
  plimo_package_docs(plimo-rankd)
endif()

# cpack -G DEB in the build folder: one package per component; dependencies on shared libraries
# are computed from the binaries (dpkg-shlibdeps), and the binaries are stripped.
set(CPACK_PACKAGE_NAME plimo)
set(CPACK_PACKAGE_VENDOR KTW)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "KTW <plimo@ktw.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${packages})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SOURCE plimo)

set(CPACK_DEBIAN_PLIMO_PACKAGE_NAME plimo)
set(CPACK_DEBIAN_PLIMO_PACKAGE_SECTION games)
set(CPACK_COMPONENT_PLIMO_DESCRIPTION "tile-matching solitaire with mahjong tiles
Clear a board of 144 mahjong tiles in pairs against the clock: two tiles of
one kind go when a path of at most three straight segments joins them.
Includes the Japanese language library, a wallpaper library, plimo-tool and
the desktop entry. Fast times can be sent to a world-ranking server.")
# Japanese menus and dialogs need a font with Japanese glyphs; Qt needs its platform plugins. The
# HTTP library is opened only when a score is sent, so the binaries do not name it.
# Qt's own translations make its standard dialogs speak the interface language. The sound libraries
# are opened at the first misclick too, and the X bell stands in when they are missing.
set(CPACK_DEBIAN_PLIMO_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PLIMO_PACKAGE_RECOMMENDS "libcurl4 | libcurl3-gnutls, libcanberra0, libcanberra-pulse, libpulse0, sound-theme-freedesktop")

set(CPACK_DEBIAN_PLIMO-RANKD_PACKAGE_NAME plimo-rankd)
set(CPACK_DEBIAN_PLIMO-RANKD_PACKAGE_SECTION net)
# The options file and the nginx site are the operator's to edit: an upgrade keeps their changes.
set(CPACK_DEBIAN_PLIMO-RANKD_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/debian/plimo-rankd/conffiles")
set(CPACK_COMPONENT_PLIMO-RANKD_DESCRIPTION "world-ranking server for the Plimo solitaire
Takes the scores the game posts and serves the world-ranking pages. Scores
are kept in an SQLite file or, for several servers behind a load balancer,
in one PostgreSQL database.")
include(CPack)
