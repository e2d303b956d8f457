# The install: "cmake --install <build> --prefix P" (with DESTDIR for staging) puts the game where a
# Linux game lives:
#   P/bin/moltara
#   P/share/moltara/Data                    the sample data and its generated assets, every text model
#                                           and animation already converted (an installed game never
#                                           writes into its data folder)
#   P/share/applications/moltara.desktop    the desktop entry
#   P/share/icons/hicolor/<n>x<n>/apps/moltara.png   for n = 48, 128, 256, drawn by tools/make_icons
#   P/share/metainfo/com.tovingames.Moltara.metainfo.xml
#   P/share/man/man6/moltara.6.gz
#   P/share/doc/moltara/copyright and changelog.Debian.gz
#   P/share/lintian/overrides/moltara        why the package keeps bin/ in section games
# The files that the build makes for it are kept in <build>/install-stage, remade only when what they
# are made from changes.
include(GNUInstallDirs)

# The release of this version: the date of the metainfo's release, the manual page and the changelog.
set(MOLTARA_RELEASE_DATE "2026-12-24")
set(MOLTARA_CHANGELOG_DATE "Thu, 24 Dec 2026 12:00:00 +0000")
set(MOLTARA_MAINTAINER "Tovin Games <moltara@tovingames.example>")
set(MOLTARA_APPSTREAM_ID "com.tovingames.Moltara")
set(MOLTARA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/moltara)

set(ZARN_STAGE_DIR ${CMAKE_BINARY_DIR}/install-stage)

# The installed data folder: a clean copy of data/Data, the generators run over it as over run/Data,
# then every text model and animation converted.
file(GLOB_RECURSE ZARN_SAMPLE_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/Data/*)
set(ZARN_STAGE_GENERATE_COMMANDS "")
foreach(generator ${ZARN_GENERATORS})
  list(APPEND ZARN_STAGE_GENERATE_COMMANDS COMMAND $<TARGET_FILE:${generator}> ${ZARN_STAGE_DIR}/data/Data)
endforeach()
add_custom_command(OUTPUT ${ZARN_STAGE_DIR}/data.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZARN_STAGE_DIR}/data
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/Data ${ZARN_STAGE_DIR}/data/Data
  ${ZARN_STAGE_GENERATE_COMMANDS}
  COMMAND $<TARGET_FILE:convert_models> ${ZARN_STAGE_DIR}/data
  COMMAND ${CMAKE_COMMAND} -E touch ${ZARN_STAGE_DIR}/data.stamp
  DEPENDS ${ZARN_SAMPLE_DATA_FILES} ${ZARN_GENERATORS} convert_models
  COMMENT "Preparing the installed data folder, its models and animations converted"
  VERBATIM)

# The icons, the manual page and the changelog.
add_custom_command(OUTPUT ${ZARN_STAGE_DIR}/icons/48x48/apps/moltara.png ${ZARN_STAGE_DIR}/icons/128x128/apps/moltara.png
                          ${ZARN_STAGE_DIR}/icons/256x256/apps/moltara.png
  COMMAND $<TARGET_FILE:make_icons> ${ZARN_STAGE_DIR}/icons
  DEPENDS make_icons
  COMMENT "Drawing the desktop icons"
  VERBATIM)
configure_file(${CMAKE_SOURCE_DIR}/packaging/moltara.metainfo.xml.in
               ${ZARN_STAGE_DIR}/${MOLTARA_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/moltara.6.in ${ZARN_STAGE_DIR}/man/moltara.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in ${ZARN_STAGE_DIR}/doc/changelog.Debian @ONLY)
foreach(compressed man/moltara.6 doc/changelog.Debian)
  # -n: no name or time stamp in the header, so every build gives the same bytes.
  add_custom_command(OUTPUT ${ZARN_STAGE_DIR}/${compressed}.gz
    COMMAND gzip -9nkf ${ZARN_STAGE_DIR}/${compressed}
    DEPENDS ${ZARN_STAGE_DIR}/${compressed}
    VERBATIM)
endforeach()

add_custom_target(install_stage ALL DEPENDS
  ${ZARN_STAGE_DIR}/data.stamp
  ${ZARN_STAGE_DIR}/icons/48x48/apps/moltara.png
  ${ZARN_STAGE_DIR}/man/moltara.6.gz
  ${ZARN_STAGE_DIR}/doc/changelog.Debian.gz)

# The programs. Each program of the project that a player or designer starts is installed into the
# same bin folder: the world editor's folder (editor/CMakeLists.txt) adds its own and its desktop
# entry when it is built.
install(TARGETS moltara RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${ZARN_STAGE_DIR}/data/Data DESTINATION ${CMAKE_INSTALL_DATADIR}/moltara)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/moltara.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${ZARN_STAGE_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${ZARN_STAGE_DIR}/${MOLTARA_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZARN_STAGE_DIR}/man/moltara.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${ZARN_STAGE_DIR}/doc/changelog.Debian.gz
        DESTINATION ${MOLTARA_DOC_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME moltara)
