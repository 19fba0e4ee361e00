# Installs Sorvel as a desktop program: the binary, its desktop entry and icon, the udev rule
# that lets the user at the computer open the instruments' USB devices without root, the
# manual page and the licence notice. `cmake --install <build> --strip` installs the binary without its debugging
# information.
include(GNUInstallDirs)

# Below the prefix: with the prefix /usr (the Debian package's) the rule lands where udev
# reads it. udev reads nothing below another prefix: the install then says where to copy it.
set(SORVEL_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
    "Folder the udev rule for the instruments is installed into")

string(TOLOWER "${SORVEL_USB_VENDOR_ID}" _vendor)
string(REGEX REPLACE "^0x" "" SORVEL_USB_VENDOR_HEX "${_vendor}")
configure_file(${PROJECT_SOURCE_DIR}/resources/70-sorvel-instruments.rules.in
               ${PROJECT_BINARY_DIR}/70-sorvel-instruments.rules @ONLY)

install(TARGETS sorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Program)
install(FILES ${PROJECT_SOURCE_DIR}/resources/sorvel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Program)
install(FILES ${PROJECT_SOURCE_DIR}/resources/sorvel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT Program)
install(FILES ${PROJECT_BINARY_DIR}/70-sorvel-instruments.rules DESTINATION ${SORVEL_UDEV_RULES_DIR}
        COMPONENT Program)
# Debian's documentation folder holds the notice and the package's history, compressed.
execute_process(COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/resources/changelog
                OUTPUT_FILE ${PROJECT_BINARY_DIR}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/changelog)
install(FILES ${PROJECT_SOURCE_DIR}/resources/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sorvel COMPONENT Program)
# The manual page, with the project's version, compressed as Debian keeps manual pages.
configure_file(${PROJECT_SOURCE_DIR}/resources/sorvel.1.in ${PROJECT_BINARY_DIR}/sorvel.1 @ONLY)
execute_process(COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/sorvel.1
                OUTPUT_FILE ${PROJECT_BINARY_DIR}/sorvel.1.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_BINARY_DIR}/sorvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Program)
if(NOT IS_ABSOLUTE "${SORVEL_UDEV_RULES_DIR}")
  install(CODE "
    if(NOT CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      message(STATUS \"udev does not read \${CMAKE_INSTALL_PREFIX}/${SORVEL_UDEV_RULES_DIR}: to open the \"
                     \"instruments without root, copy 70-sorvel-instruments.rules from there to /etc/udev/rules.d \"
                     \"(README.md, Instruments on Linux).\")
    endif()" COMPONENT Program)
endif()

include(SorvelPackage)
