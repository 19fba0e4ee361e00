# wxWidgets as imported targets, read off wx-config.
#
# Every translation unit is compiled with the same (GUI-capable) flags so that the
# classes shared between layers have one layout; what differs is only what a target
# links: wx::base for everything below the views, wx::gui for the views and the shell.
find_program(WX_CONFIG NAMES wx-config REQUIRED)

execute_process(COMMAND ${WX_CONFIG} --cxxflags
                OUTPUT_VARIABLE _wx_cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(_wx_cxxflags UNIX_COMMAND "${_wx_cxxflags}")

function(_sorvel_wx_target name components)
  execute_process(COMMAND ${WX_CONFIG} --libs ${components}
                  OUTPUT_VARIABLE _libs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(_libs UNIX_COMMAND "${_libs}")
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_COMPILE_OPTIONS "${_wx_cxxflags}"
    INTERFACE_LINK_LIBRARIES "${_libs}")
endfunction()

_sorvel_wx_target(wx::base base)
_sorvel_wx_target(wx::xml "xml,base")
_sorvel_wx_target(wx::net "net,base")
_sorvel_wx_target(wx::gui "std,xrc,aui,html")
