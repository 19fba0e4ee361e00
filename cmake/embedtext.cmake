# cmake -DINPUT=<file> -DOUTPUT=<header> -DNAME=<identifier> -P embedtext.cmake
# Writes a header that holds the file's text as one constant character array.
file(READ "${INPUT}" _text)
set(_delimiter "sorvel_embedded")
file(WRITE "${OUTPUT}.tmp" "#pragma once\n\n// Generated from ${INPUT}; do not edit.\ninline constexpr char ${NAME}[] = R\"${_delimiter}(${_text})${_delimiter}\";\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
