# cmake -DIN=<file.form> -DOUT=<header> -DNAME=<identifier> -P EmbedForm.cmake
# Writes a header holding the form file's text as formfiles::<NAME> (a string_view), registered
# by its file name for the files that include it; the headers of the parts it includes
# (`include 'part.form'`) are included first, so a screen's form header brings its parts.
file(READ "${IN}" text)
string(FIND "${text}" ")QFORM\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} contains the raw-string terminator")
endif()
get_filename_component(base "${IN}" NAME)
set(parts "")
string(REGEX MATCHALL "(^|\n)[ \t]*include[ \t]+'[^'\n]+'" incs "${text}")
foreach(inc ${incs})
  string(REGEX REPLACE ".*'([^']+)'.*" "\\1" part "${inc}")
  get_filename_component(partbase "${part}" NAME_WE)
  string(APPEND parts "#include \"${partbase}.form.h\"\n")
endforeach()
file(WRITE "${OUT}.tmp" "#pragma once\n// Generated from ${base}: do not edit.\n#include <string_view>\n${parts}namespace formfiles {\nbool Register(std::string_view fileName, std::string_view text);\ninline constexpr std::string_view ${NAME}{R\"QFORM(${text})QFORM\"};\ninline constexpr std::string_view ${NAME}_file{\"${base}\"};\ninline const bool ${NAME}_registered = Register(${NAME}_file, ${NAME});\n}  // namespace formfiles\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
