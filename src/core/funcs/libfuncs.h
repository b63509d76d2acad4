#pragma once
// Text and date helpers of the screens.
#include <string>
#include <string_view>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

std::string TiraEspEsq(std::string_view s);   // without leading spaces (only ' ' counts)
std::string TiraEspDir(std::string_view s);   // without trailing spaces
std::string TiraEsp(std::string_view s);      // both
std::string Replica(std::string_view s, int count);   // s repeated; empty for count <= 0
// The number with `decimals` decimals (point) padded on the left with "0" up to `width`
// characters; a longer text is not cut. A minus sign stays in front of the zeros.
std::string PreencheZeros(int width, int decimals, double number);
bool EhLetra(char c);                          // 'A'..'Z' and 'a'..'z' only
int PegaAno(TDateTime d);
int PegaMes(TDateTime d);
int PegaDia(TDateTime d);
int DiasDoMes(int month, int year);            // 0 for a month outside 1..12
bool AnoBissexto(int year);
int DifDias(TDateTime a, TDateTime b);         // a - b in days, halves to the even number

// The first value when the condition holds, else the second.
template <class T>
T IIf(bool condition, T a, T b) { return condition ? a : b; }
inline Variant IIf(bool condition, const Variant& a, const Variant& b) { return condition ? a : b; }
inline std::string IIf(bool condition, const char* a, const char* b) { return condition ? a : b; }
