#include "platform/rtl/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/rtl/sysutils.h"

namespace {

constexpr double kMsPerDay = 86400000.0;

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);   // days from 1970 to 1899-12-30 (negative)

std::mutex g_clockMutex;
std::function<TDateTime()> g_clock;
std::function<uint64_t()> g_ticks;

TDateTime MachineNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm lt{};
  localtime_r(&t, &lt);
  return EncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday) +
         EncodeTime(lt.tm_hour, lt.tm_min, lt.tm_sec, static_cast<int>(ms % 1000));
}

const char* const kMonthShort[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                     "jul", "ago", "set", "out", "nov", "dez"};
const char* const kMonthLong[12] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                    "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
const char* const kDayShort[7] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char* const kDayLong[7] = {"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                                 "quinta-feira", "sexta-feira", "sábado"};

std::string Two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string Num(int v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInAMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
    return false;
  out = static_cast<double>(DaysFromCivil(year, month, day) - kEpochOffset);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d))
    throw EConvertError("Data inválida: " + Two(day) + "/" + Two(month) + "/" + std::to_string(year));
  return d;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    throw EConvertError("Hora inválida");
  return (((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / kMsPerDay;
}

void DecodeDate(TDateTime d, int& year, int& month, int& day) {
  // The date part is the whole number of days; the time fraction never moves it.
  double whole = std::trunc(d);
  // A time just short of midnight that rounds up to the next day belongs to that day.
  double frac = std::fabs(d - whole);
  if (std::llround(frac * kMsPerDay) >= static_cast<long long>(kMsPerDay)) whole += d < 0 ? -1 : 1;
  CivilFromDays(static_cast<int64_t>(whole) + kEpochOffset, year, month, day);
}

void DecodeTime(TDateTime d, int& hour, int& min, int& sec, int& msec) {
  double frac = std::fabs(d - std::trunc(d));
  long long ms = std::llround(frac * kMsPerDay);
  if (ms >= static_cast<long long>(kMsPerDay)) ms = 0;
  hour = static_cast<int>(ms / 3600000);
  min = static_cast<int>(ms / 60000 % 60);
  sec = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime d) {
  int y, m, day;
  DecodeDate(d, y, m, day);
  int64_t days = DaysFromCivil(y, m, day);   // 1970-01-01 was a Thursday
  int64_t w = ((days + 4) % 7 + 7) % 7;      // 0 = Sunday
  return static_cast<int>(w) + 1;
}

TDateTime IncDay(TDateTime d, int days) { return d + days; }

TDateTime IncMonth(TDateTime d, int months) {
  int y, m, day;
  DecodeDate(d, y, m, day);
  int total = y * 12 + (m - 1) + months;
  y = total / 12;
  m = total % 12 + 1;
  day = std::min(day, DaysInAMonth(y, m));
  double t = d - std::trunc(d);
  return EncodeDate(y, m, day) + (d < 0 ? -t : t);
}

TDateTime DateOf(TDateTime d) {
  int y, m, day;
  DecodeDate(d, y, m, day);
  return EncodeDate(y, m, day);
}

TDateTime TimeOf(TDateTime d) {
  int h, n, s, ms;
  DecodeTime(d, h, n, s, ms);
  return EncodeTime(h, n, s, ms);
}

TDateTime Now() {
  std::function<TDateTime()> c;
  {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    c = g_clock;
  }
  return c ? c() : MachineNow();
}

TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }

void SetClock(std::function<TDateTime()> clock) {
  std::lock_guard<std::mutex> lock(g_clockMutex);
  g_clock = std::move(clock);
}

uint64_t GetTickCount() {
  std::function<uint64_t()> t;
  {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    t = g_ticks;
  }
  if (t) return t();
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetTickSource(std::function<uint64_t()> ticks) {
  std::lock_guard<std::mutex> lock(g_clockMutex);
  g_ticks = std::move(ticks);
}

std::string FormatDateTime(std::string_view fmt, TDateTime d) {
  int y, mo, day, h, mi, s, ms;
  DecodeDate(d, y, mo, day);
  DecodeTime(d, h, mi, s, ms);
  std::string out;
  bool lastWasHour = false;
  size_t i = 0;
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  auto run = [&](char c) {   // how many times c (any case) repeats from i
    size_t n = 0;
    while (i + n < fmt.size() && lower(fmt[i + n]) == c) ++n;
    return static_cast<int>(n);
  };
  bool hasAmPm = false;
  {
    std::string lf;
    for (char c : fmt) lf += lower(c);
    hasAmPm = lf.find("am/pm") != std::string::npos || lf.find("a/p") != std::string::npos ||
              lf.find("ampm") != std::string::npos;
  }
  while (i < fmt.size()) {
    char c = fmt[i];
    char l = lower(c);
    if (c == '"' || c == '\'') {
      size_t j = fmt.find(c, i + 1);
      if (j == std::string_view::npos) j = fmt.size();
      out.append(fmt.substr(i + 1, j - i - 1));
      i = j + 1;
      continue;
    }
    bool hour = false;
    switch (l) {
      case 'c':
        out += DateToStr(d);
        if (TimeOf(d) != 0) out += " " + TimeToStr(d);
        ++i;
        break;
      case 'd': {
        int n = run('d');
        i += n;
        if (n == 1) out += std::to_string(day);
        else if (n == 2) out += Two(day);
        else if (n == 3) out += kDayShort[DayOfWeek(d) - 1];
        else if (n == 4) out += kDayLong[DayOfWeek(d) - 1];
        else if (n == 5) out += DateToStr(d);
        else out += FormatDateTime("dddd, d 'de' mmmm 'de' yyyy", d);
        break;
      }
      case 'm': {
        int n = run('m');
        i += n;
        if (lastWasHour && n <= 2) out += n == 1 ? std::to_string(mi) : Two(mi);
        else if (n == 1) out += std::to_string(mo);
        else if (n == 2) out += Two(mo);
        else if (n == 3) out += kMonthShort[mo - 1];
        else out += kMonthLong[mo - 1];
        break;
      }
      case 'y': {
        int n = run('y');
        i += n;
        out += n <= 2 ? Two(y % 100) : Num(y, 4);
        break;
      }
      case 'h': {
        int n = run('h');
        i += n;
        int hh = h;
        if (hasAmPm) { hh = h % 12; if (hh == 0) hh = 12; }
        out += n == 1 ? std::to_string(hh) : Two(hh);
        hour = true;
        break;
      }
      case 'n': {
        int n = run('n');
        i += n;
        out += n == 1 ? std::to_string(mi) : Two(mi);
        break;
      }
      case 's': {
        int n = run('s');
        i += n;
        out += n == 1 ? std::to_string(s) : Two(s);
        break;
      }
      case 'z': {
        int n = run('z');
        i += n;
        out += n == 1 ? std::to_string(ms) : Num(ms, 3);
        break;
      }
      case 't': {
        int n = run('t');
        i += n;
        out += n == 1 ? FormatDateTime("hh:nn", d) : TimeToStr(d);
        break;
      }
      case 'a': {
        std::string rest;
        for (size_t k = i; k < fmt.size() && k < i + 5; ++k) rest += lower(fmt[k]);
        if (rest.rfind("am/pm", 0) == 0) { out += h < 12 ? "am" : "pm"; i += 5; }
        else if (rest.rfind("a/p", 0) == 0) { out += h < 12 ? "a" : "p"; i += 3; }
        else if (rest.rfind("ampm", 0) == 0) { out += h < 12 ? "AM" : "PM"; i += 4; }
        else { out += c; ++i; }
        break;
      }
      case '/': out += DateSeparator; ++i; break;
      case ':': out += TimeSeparator; ++i; break;
      default: out += c; ++i;
    }
    if (l != ' ') lastWasHour = hour || (lastWasHour && !std::isalpha(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string DateToStr(TDateTime d) { return FormatDateTime("dd/mm/yyyy", d); }
std::string TimeToStr(TDateTime d) { return FormatDateTime("hh:nn:ss", d); }
std::string DateTimeToStr(TDateTime d) {
  int h, n, s, ms;
  DecodeTime(d, h, n, s, ms);
  if (h == 0 && n == 0 && s == 0 && ms == 0) return DateToStr(d);
  return DateToStr(d) + " " + TimeToStr(d);
}

namespace {

bool ReadNumber(std::string_view s, size_t& i, int maxDigits, int& out, int& count) {
  out = 0;
  count = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && count < maxDigits) {
    out = out * 10 + (s[i] - '0');
    ++i;
    ++count;
  }
  return count > 0;
}

bool ParseTime(std::string_view s, size_t& i, double& out) {
  int h, n, sec = 0, c;
  if (!ReadNumber(s, i, 2, h, c)) return false;
  if (i >= s.size() || s[i] != ':') return false;
  ++i;
  if (!ReadNumber(s, i, 2, n, c)) return false;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!ReadNumber(s, i, 2, sec, c)) return false;
  }
  if (h > 23 || n > 59 || sec > 59) return false;
  out = EncodeTime(h, n, sec, 0);
  return true;
}

bool ParseDate(std::string_view s, size_t& i, TDateTime& out) {
  int d, m, y, c;
  if (!ReadNumber(s, i, 2, d, c)) return false;
  if (i >= s.size() || s[i] != '/') return false;
  ++i;
  if (!ReadNumber(s, i, 2, m, c)) return false;
  if (i < s.size() && s[i] == '/') {
    ++i;
    if (!ReadNumber(s, i, 4, y, c)) return false;
    if (c <= 2) {
      // Two-digit years fall within the fifty years around the current one.
      int cy, cm, cd;
      DecodeDate(Now(), cy, cm, cd);
      int pivot = cy - 50;
      y += (pivot / 100) * 100;
      if (y < pivot) y += 100;
    } else if (c == 3) {
      return false;
    }
  } else {
    int cm, cd;
    DecodeDate(Now(), y, cm, cd);
  }
  return TryEncodeDate(y, m, d, out);
}

}  // namespace

bool TryStrToDate(std::string_view s, TDateTime& out) {
  std::string t = Trim(s);
  size_t i = 0;
  TDateTime d;
  if (!ParseDate(t, i, d) || i != t.size()) return false;
  out = d;
  return true;
}

TDateTime StrToDate(std::string_view s) {
  TDateTime d;
  if (!TryStrToDate(s, d)) throw EConvertError("'" + std::string(s) + "' não é uma data válida");
  return d;
}

TDateTime StrToDateTime(std::string_view s) {
  std::string t = Trim(s);
  size_t i = 0;
  TDateTime d;
  bool ok = ParseDate(t, i, d);
  if (ok && i < t.size()) {
    while (i < t.size() && t[i] == ' ') ++i;
    double tm;
    ok = ParseTime(t, i, tm) && i == t.size();
    if (ok) d += tm;
  }
  if (!ok) throw EConvertError("'" + std::string(s) + "' não é uma data e hora válida");
  return d;
}

std::string DateToSQL(TDateTime d) { return FormatDateTime("yyyy-mm-dd", d); }
std::string DateTimeToSQL(TDateTime d) { return FormatDateTime("yyyy-mm-dd hh:nn:ss", d); }

bool TrySQLToDateTime(std::string_view s, TDateTime& out) {
  std::string t = Trim(s);
  size_t i = 0;
  int y, m, d, c;
  if (!ReadNumber(t, i, 4, y, c) || c != 4 || i >= t.size() || t[i] != '-') return false;
  ++i;
  if (!ReadNumber(t, i, 2, m, c) || i >= t.size() || t[i] != '-') return false;
  ++i;
  if (!ReadNumber(t, i, 2, d, c)) return false;
  double tm = 0;
  if (i < t.size()) {
    if (t[i] != ' ' && t[i] != 'T') return false;
    ++i;
    if (!ParseTime(t, i, tm)) return false;
    if (i < t.size() && t[i] == '.') {   // fractional seconds
      ++i;
      std::string frac;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9') frac += t[i++];
      if (!frac.empty()) {
        frac = (frac + "000").substr(0, 3);
        tm += std::stoi(frac) / kMsPerDay;
      }
    }
    if (i != t.size()) return false;
  }
  if (y == 0 && m == 0 && d == 0) {   // the server's zero date
    out = 0;
    return true;
  }
  TDateTime dd;
  if (!TryEncodeDate(y, m, d, dd)) return false;
  out = dd + tm;
  return true;
}
