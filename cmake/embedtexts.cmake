# cmake -DINPUT_DIR=<folder> -DOUTPUT=<header> -DNAME=<identifier> -P embedtexts.cmake
# Writes a header that holds the texts of the folder's .svg files, in the order of their
# names, as one constant array of character arrays.
file(GLOB _files "${INPUT_DIR}/*.svg")
list(SORT _files)
set(_delimiter "sorvel_embedded")
set(_body "")
foreach(_file IN LISTS _files)
  file(READ "${_file}" _text)
  get_filename_component(_name "${_file}" NAME)
  string(APPEND _body "    // ${_name}\n    R\"${_delimiter}(${_text})${_delimiter}\",\n")
endforeach()
list(LENGTH _files _count)
file(WRITE "${OUTPUT}.tmp"
  "#pragma once\n\n// Generated from ${INPUT_DIR}; do not edit.\ninline constexpr const char* ${NAME}[${_count}] = {\n${_body}};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
