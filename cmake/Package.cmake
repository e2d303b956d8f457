# The Debian package: "cpack -G DEB" in the build folder makes moltara_<version>_<arch>.deb of the
# install (cmake/Install.cmake) under /usr, its binaries stripped and its run-time dependencies worked
# out from them by dpkg-shlibdeps (from dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME moltara)
set(CPACK_PACKAGE_VENDOR "Tovin Games")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time strategy game of bug hives on a field of flowers")
set(CPACK_PACKAGE_DESCRIPTION "Two hives of bugs face each other across lanes on a field of flowers. Each
side buys bugs with nectar and launches them along the lanes, where they
gather nectar from the flowers, fight the other side's bugs and break its
hive. A campaign of missions, player profiles with medals and hero bugs,
and a game for two players on one machine.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MOLTARA_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
