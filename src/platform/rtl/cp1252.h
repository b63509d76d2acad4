#pragma once
// Windows-1252 ("ANSI") conversion for the files documented as ANSI: scale loading files,
// the SPED file, packing lists, error logs. Characters with no Windows-1252 form become '?'.
#include <string>
#include <string_view>

std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);
// True when every character of the UTF-8 text has a Windows-1252 form.
bool FitsCp1252(std::string_view utf8);
