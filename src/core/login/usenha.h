#pragma once
// The stored form of a user's password (cdusu000.UsuSen): the typed password padded with "#"
// to six characters, its first six characters in Windows-1252, each byte XOR the key "QYZT"
// (Embaralha). Only the first six characters count.
//
// The six scrambled bytes can be anything, a zero byte, a quote, a backslash, a byte above
// 0x7F or a trailing blank among them. They are kept as the six Windows-1252 characters those
// bytes stand for (a text of six characters in a text column, as the tills' users table has
// always held them), always passed to SQL through QuotedStr, and compared here, byte by byte,
// never by the database's text comparison.
#include <string>
#include <string_view>

// The stored form of a typed password (UTF-8 text of the six characters).
std::string FormaGravada(std::string_view senha);

// Whether the typed password matches the stored form read from cdusu000. An empty stored form
// means that no password was set and matches nothing. The column drops trailing blanks, so a
// shorter stored form is completed with blanks. Passwords of four or five characters stored
// by the former password window, which padded with blanks instead of "#", still match.
bool SenhaConfere(std::string_view gravada, std::string_view senha);
