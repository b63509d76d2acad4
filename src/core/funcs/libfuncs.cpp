/*
 * Text and calendar helpers that share no state: each result depends on the arguments alone, apart
 * from the number formatting, which goes through FormatFloat.
 */
#include "core/funcs/libfuncs.h"

#include <cmath>

#include "platform/rtl/sysutils.h"

std::string TiraEspEsq(std::string_view s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

std::string TiraEspDir(std::string_view s) {
  size_t i = s.find_last_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(0, i + 1));
}

std::string TiraEsp(std::string_view s) { return TiraEspDir(TiraEspEsq(s)); }

std::string Replica(std::string_view s, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += s;
  return out;
}

std::string PreencheZeros(int width, int decimals, double number) {
  std::string mask = "0";
  if (decimals > 0) mask += "." + std::string(decimals, '0');
  // The mask's decimal separator may come out as a comma; the result has a point either way.
  std::string t = StringReplace(FormatFloat(mask, number), ",", ".");
  // The sign is taken off before padding and put back after it: -1.5 in width 6 with 2 decimals is
  // "-01.50", not "0-1.50".
  bool neg = !t.empty() && t[0] == '-';
  if (neg) t.erase(0, 1);
  int room = width - (neg ? 1 : 0);
  if (static_cast<int>(t.size()) < room) t.insert(0, room - t.size(), '0');
  return neg ? "-" + t : t;
}

bool EhLetra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int PegaAno(TDateTime d) { int y, m, dd; DecodeDate(d, y, m, dd); return y; }
int PegaMes(TDateTime d) { int y, m, dd; DecodeDate(d, y, m, dd); return m; }
int PegaDia(TDateTime d) { int y, m, dd; DecodeDate(d, y, m, dd); return dd; }

bool AnoBissexto(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DiasDoMes(int month, int year) {
  // Two digits for each month: April reads positions 6 and 7, "30". February's 29 is settled
  // before the table is read.
  static const char table[] = "312831303130313130313031";
  if (month < 1 || month > 12) return 0;
  if (month == 2 && AnoBissexto(year)) return 29;
  return (table[(month - 1) * 2] - '0') * 10 + (table[(month - 1) * 2 + 1] - '0');
}

int DifDias(TDateTime a, TDateTime b) {
  double d = a - b;
  // floor keeps the fraction between 0 and 1 for negative differences too, so one rule serves both
  // signs: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
  double r = std::floor(d);
  double frac = d - r;
  // fmod keeps the sign (-3 gives -1), hence the test against 0 and not against 1.
  if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2) != 0)) r += 1;
  return static_cast<int>(r);
}
