# cmake -DIN=<file.form> -DOUT=<header> -DNAME=<identifier> -P EmbedForm.cmake
# Writes a header holding the form file's text as formfiles::<NAME> (a string_view).
file(READ "${IN}" text)
string(FIND "${text}" ")QFORM\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} contains the raw-string terminator")
endif()
get_filename_component(base "${IN}" NAME)
file(WRITE "${OUT}.tmp" "#pragma once\n// Generated from ${base}: do not edit.\n#include <string_view>\nnamespace formfiles {\ninline constexpr std::string_view ${NAME}{R\"QFORM(${text})QFORM\"};\ninline constexpr std::string_view ${NAME}_file{\"${base}\"};\n}  // namespace formfiles\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
