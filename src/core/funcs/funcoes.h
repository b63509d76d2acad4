#pragma once
// SQL number texts, idle time, password scrambling, version text, digits, month names and
// decimal truncation.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/currency.h"

// The amount with two decimals and a decimal point, for SQL text: 1234.5 -> "1234.50".
std::string MoedaSQL(Currency amount);
// SQL decimal text of a number typed in Brazilian notation: "0", then the text with each comma
// made a point and every point left out ("1.234,56" -> "01234.56", "" -> "0", "-7,5" -> "0-7.5").
// Blanks around the number are dropped. Anything else (letters, a second decimal comma, SQL) is
// not a number: EConvertError, so it never reaches a statement.
std::string NumSQL(std::string_view text);
// Whole seconds since the last keyboard or mouse input.
int64_t TempoOcioso();
// Byte-wise XOR of the text with the key repeated; applying it twice gives the text back.
// An empty key raises Exception (the result would be the text itself).
std::string Embaralha(std::string_view text, std::string_view key);
std::string VersaoExe();                              // the running program's compiled version stamp
// The version text of a program file; "" when it carries none, "#####" when it cannot be read.
std::string VersaoArquivo(const std::string& fileName);
std::string SoNumeros(std::string_view text);         // only '0'..'9' kept
// The month's name, 9 characters padded with blanks ("MARCO    "); the first name for a month
// of 0 or less, "" above 12.
std::string NomeMes(int month);
// The number cut (not rounded) to n decimals: 0.29 stays 0.29, 2.679 gives 2.67.
double TruncaDec(int n, double value);
inline void LimpaFPU() {}                             // nothing to clear on this platform
