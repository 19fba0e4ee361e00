# Installs Sorvel as a desktop program: the binary, its desktop entry and icon, and the udev
# rule that lets the user at the computer open the instruments' USB devices without root.
include(GNUInstallDirs)

# Below the prefix: with the prefix /usr the rule lands where udev reads it. udev does not
# read below /usr/local; an install there sets this to /usr/lib/udev/rules.d.
set(SORVEL_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
    "Folder the udev rule for the instruments is installed into")

string(TOLOWER "${SORVEL_USB_VENDOR_ID}" _vendor)
string(REGEX REPLACE "^0x" "" SORVEL_USB_VENDOR_HEX "${_vendor}")
configure_file(${PROJECT_SOURCE_DIR}/resources/70-sorvel-instruments.rules.in
               ${PROJECT_BINARY_DIR}/70-sorvel-instruments.rules @ONLY)

install(TARGETS sorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/sorvel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/sorvel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_BINARY_DIR}/70-sorvel-instruments.rules DESTINATION ${SORVEL_UDEV_RULES_DIR})
