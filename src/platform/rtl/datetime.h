#pragma once
// TDateTime: days since 1899-12-30 as a double; the fraction is the time of day.
// The current time comes from one clock that tests can set (SetClock), never straight from the OS.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

using TDateTime = double;

TDateTime EncodeDate(int year, int month, int day);          // EConvertError on an invalid date
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeDate(TDateTime d, int& year, int& month, int& day);
void DecodeTime(TDateTime d, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime d);          // 1 = Sunday ... 7 = Saturday
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
TDateTime IncDay(TDateTime d, int days = 1);
TDateTime IncMonth(TDateTime d, int months = 1);  // clamps the day to the month's last day
TDateTime DateOf(TDateTime d);       // the date part
TDateTime TimeOf(TDateTime d);       // the time part

// The program clock: local time of the machine unless a test installed its own.
TDateTime Now();
TDateTime Date();
TDateTime Time();
void SetClock(std::function<TDateTime()> clock);   // nullptr restores the machine clock
// Milliseconds since an arbitrary start, from the same settable source (GetTickCount).
uint64_t GetTickCount();
void SetTickSource(std::function<uint64_t()> ticks);

// FormatDateTime with the format language of the screens: d dd ddd dddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz am/pm, '/' as the date separator, ':' as the time separator, quoted text
// copied; "c" gives the short date then the long time. Day and month names are Portuguese.
std::string FormatDateTime(std::string_view fmt, TDateTime d);
std::string DateToStr(TDateTime d);        // dd/mm/yyyy
std::string TimeToStr(TDateTime d);        // hh:nn:ss
std::string DateTimeToStr(TDateTime d);    // dd/mm/yyyy hh:nn:ss (time omitted when midnight)
// Parse dd/mm/yyyy (also d/m/yy), optionally followed by hh:nn[:ss]; EConvertError otherwise.
TDateTime StrToDate(std::string_view s);
TDateTime StrToDateTime(std::string_view s);
bool TryStrToDate(std::string_view s, TDateTime& out);
// "yyyy-mm-dd" and "yyyy-mm-dd hh:nn:ss", as SQL writes and reads dates.
std::string DateToSQL(TDateTime d);
std::string DateTimeToSQL(TDateTime d);
bool TrySQLToDateTime(std::string_view s, TDateTime& out);   // accepts both, and the zero date
