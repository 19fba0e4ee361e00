# The hardening Debian builds its packages with, as dpkg-buildflags gives it: stack
# protection, checked string and memory functions, relocations made read-only and bound at
# start. Only the hardening flags are taken: optimisation and debugging information stay the
# build type's, and the source path mapping is left out, as it differs per checkout and would
# defeat the shared compiler cache. The checked functions need optimisation and get in the
# sanitizers' way, so debug and sanitizer builds are left as they are. Every library is
# compiled hardened; the link options go to the program alone (sorvel_harden_program): bound
# at start, each of the many test programs would resolve every symbol of the toolkit first.
function(sorvel_harden_program target)
  target_link_options(${target} PRIVATE ${SORVEL_HARDENING_LINK_OPTIONS})
endfunction()

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS OR SORVEL_FUZZ OR SORVEL_TSAN OR SORVEL_ASAN
   OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  return()
endif()

function(sorvel_hardening_flags variable pattern out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${DPKG_BUILDFLAGS} --get ${variable}
                  OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(_flags UNIX_COMMAND "${_flags}")
  list(FILTER _flags INCLUDE REGEX "${pattern}")
  set(${out} ${_flags} PARENT_SCOPE)
endfunction()

sorvel_hardening_flags(CPPFLAGS "^-D_FORTIFY_SOURCE=" _cppflags)
sorvel_hardening_flags(CXXFLAGS "^-(fstack-protector|fstack-clash-protection|fcf-protection|Wformat|Werror=format-security)" _cxxflags)
sorvel_hardening_flags(LDFLAGS "^-Wl,-z," _ldflags)
add_compile_options(${_cppflags} ${_cxxflags})
set(SORVEL_HARDENING_LINK_OPTIONS ${_ldflags})
message(STATUS "Hardening: ${_cppflags} ${_cxxflags} ${_ldflags}")
