#pragma once
// Windows-1252 ("ANSI") conversion for the files documented as ANSI: scale loading files,
// the SPED file, packing lists, error logs. Characters with no Windows-1252 form become '?'.
#include <string>
#include <string_view>

std::string Utf8ToCp1252(std::string_view utf8);
// The Windows-1252 byte of a character; -1 when it has none (the C1 controls U+0080 to U+009F
// have none: the five bytes Windows-1252 leaves unassigned are no characters).
int CharToCp1252(char32_t c);
// The bytes a text made by Cp1252ToUtf8 came from, the five unassigned bytes included (read back
// as their C1 controls): for byte strings kept as text, such as the stored password forms. Files
// are written with Utf8ToCp1252.
std::string Utf8ToCp1252Bytes(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);
// True when every character of the UTF-8 text has a Windows-1252 form.
bool FitsCp1252(std::string_view utf8);
