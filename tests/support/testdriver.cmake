# The event pump and the file-transfer client's driver: shared by the end-to-end tests and
# the benchmarks, so they need no test framework. Included from tests/support, or from the
# benchmarks when the tests are not built.
add_library(sorvel_testdriver STATIC
  ${CMAKE_CURRENT_LIST_DIR}/eventpump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filetransferdriver.cpp
)
target_link_libraries(sorvel_testdriver PUBLIC orsk_protocol wx::base)

# The file manager over a virtual instrument on the loopback link or the virtual USB bus,
# driven as the session drives it: for the end-to-end tests and the benchmarks.
add_library(sorvel_testmanagersession STATIC ${CMAKE_CURRENT_LIST_DIR}/managersession.cpp)
target_link_libraries(sorvel_testmanagersession PUBLIC sorvel_testdriver orsk_filemanager_filesession orsk_port
                      sorvel_sim)
