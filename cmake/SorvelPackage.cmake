# The Debian package: the program as `cmake --install` puts it below /usr, stripped, with the
# dependencies dpkg-shlibdeps reads off the libraries the binary links. Built from any
# configured tree with `cpack --config <build>/CPackConfig.cmake`; a tree that was built for
# the tests is packaged as it is, without a second build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorvel)
set(CPACK_PACKAGE_VENDOR "The Sorvel developers")
set(CPACK_PACKAGE_CONTACT "Sorvel developers <sorvel@sorvel.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "manage the files stored in a keyboard instrument over USB")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Sorvel connects to the maker's keyboard instruments over USB and shows\n"
       "their partitions, banks and files: send and fetch sounds and programs,\n"
       "back up and restore the whole instrument, load program bundles and\n"
       "browse the online sound library.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program loads the HTTP library when the sound library first needs it, so the library is
# not among those it links and dpkg-shlibdeps does not see it; its oldest version that has
# every option the transfers set.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.87.0)")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://sorvel.example.org")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Only what the program's own install rules name: the tests and benchmarks install nothing,
# and the package must not rebuild them.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Program;/")
# Installing never builds: the package of a tree is made of what that tree has built, and
# packaging a tree while its tests run must not start a build in it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
