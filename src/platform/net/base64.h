#pragma once
// Base64 of RFC 4648 (standard alphabet, '=' padding), as HTTP bodies and mail attachments use it.
#include <string>
#include <string_view>

std::string Base64Encode(std::string_view bytes);
// Blanks and line breaks in the text are skipped; false on any other character outside the
// alphabet or on a wrong length or padding.
bool Base64Decode(std::string_view text, std::string& bytes);
