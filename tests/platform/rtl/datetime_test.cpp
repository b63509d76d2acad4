// Dates: the serial number, FormatDateTime, parsing, SQL texts and the settable clock.
#include <gtest/gtest.h>

#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace {

TEST(DateTime, SerialNumbersOfKnownDates) {
  // Day 0 is 30 December 1899, so 1 January 1900 is 2.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  // From 36526, 24 years with 6 leap days add 8766, then 31 + 28 days reach 45351.
  EXPECT_EQ(EncodeDate(2024, 2, 29), 45351);
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2023, 13, 1), EConvertError);
  int y, m, d;
  // The .75 is 18:00 and does not move the date. Year, month and day are packed into one number so
  // that a single check covers all three.
  DecodeDate(45351.75, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
  // The whole part is cut toward zero: -1 is 29 December, and .25 is read as 06:00 of that day.
  // Rounding down to -2 would give the 28th.
  DecodeDate(-1.25, y, m, d);      // before the epoch the time still counts forward
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  int h, n, s, ms;
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ(h, 6);
  // a time a fraction of a millisecond before midnight belongs to the next day
  DecodeDate(EncodeDate(2024, 1, 31) + 0.9999999999, y, m, d);
  // The time is 0.00864 ms short of midnight, so rounding to milliseconds reaches 24:00 and has to
  // carry into the day, and here into the month.
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240201);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 10)), 1);   // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 16)), 7);
  // February has no 31st, so the day is cut to the month's last, the 29th in 2024.
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
  // Twelve months back is January 2023 and one more crosses into December 2022.
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 15), -13), EncodeDate(2022, 12, 15));
  // Century years are leap only when 400 divides them.
  EXPECT_EQ(DaysInAMonth(1900, 2), 28);
  EXPECT_EQ(DaysInAMonth(2000, 2), 29);
}

struct FmtCase { const char* fmt; const char* expected; };
// gtest finds this by the argument's type, so it must share a namespace with FmtCase; failures
// then show the mask instead of raw bytes.
void PrintTo(const FmtCase& c, std::ostream* os) { *os << c.fmt; }
class FormatDateTimeTable : public ::testing::TestWithParam<FmtCase> {};

TEST_P(FormatDateTimeTable, Formats) {
  // Saturday, 5 March 2022, 14:07:09.045
  TDateTime d = EncodeDate(2022, 3, 5) + EncodeTime(14, 7, 9, 45);
  EXPECT_EQ(FormatDateTime(GetParam().fmt, d), GetParam().expected) << GetParam().fmt;
}

// Mask letters work in either case, and a doubled letter pads: "h" of 7 would be 7, "hh" 07. nn is
// always minutes, while mm is the month unless it follows the hour. am/pm turns 14 into 02, and
// quoted text or plain digits are copied as they stand.
INSTANTIATE_TEST_SUITE_P(Formats, FormatDateTimeTable, ::testing::Values(
    FmtCase{"dd/mm/yyyy", "05/03/2022"},
    FmtCase{"d/m/yy", "5/3/22"},
    FmtCase{"yyyymmddhhnnss", "20220305140709"},
    FmtCase{"yyyy-mm-dd", "2022-03-05"},
    FmtCase{"yyyy-mm-dd hh:nn:ss", "2022-03-05 14:07:09"},
    FmtCase{"yyyy-mm-dd 00:00:00", "2022-03-05 00:00:00"},
    FmtCase{"dd-mm-yyyy hh:nn", "05-03-2022 14:07"},
    FmtCase{"hh:mm", "14:07"},                  // m after h is minutes
    FmtCase{"yyyymmm", "2022mar"},
    FmtCase{"mmmm", "março"},
    FmtCase{"ddd dddd", "sáb sábado"},
    FmtCase{"dddddd", "sábado, 5 de março de 2022"},
    FmtCase{"ddddd", "05/03/2022"},
    FmtCase{"c", "05/03/2022 14:07:09"},
    FmtCase{"hh:nn:ss.zzz", "14:07:09.045"},
    FmtCase{"h:n:s z", "14:7:9 45"},
    FmtCase{"hh am/pm", "02 pm"},
    FmtCase{"'dia' dd \"de\" mmmm", "dia 05 de março"},
    FmtCase{"YYYY/MM/DD", "2022/03/05"},
    FmtCase{"t tt", "14:07 14:07:09"}));

TEST(DateTime, StandardTexts) {
  TDateTime midnight = EncodeDate(2021, 12, 31);
  EXPECT_EQ(DateToStr(midnight), "31/12/2021");
  // A time of exactly zero is left out of the text.
  EXPECT_EQ(DateTimeToStr(midnight), "31/12/2021");
  EXPECT_EQ(DateTimeToStr(midnight + EncodeTime(8, 0, 0, 0)), "31/12/2021 08:00:00");
  // The 999 ms are cut off; rounding them would give 24:00:00.
  EXPECT_EQ(TimeToStr(EncodeTime(23, 59, 59, 999)), "23:59:59");
  EXPECT_EQ(DateToSQL(midnight + 0.5), "2021-12-31");
  EXPECT_EQ(DateTimeToSQL(midnight + 0.5), "2021-12-31 12:00:00");
}

TEST(DateTime, ParsingTypedDates) {
  // Fixes "today" in 2026, on which two results depend: "10/04" takes the current year, and
  // two-digit years fall in the hundred years from 1976 to 2075, so 75 is 2075 and 76 is 1976.
  SetClock([] { return EncodeDate(2026, 6, 1); });
  struct { const char* in; int y, m, d; } good[] = {
      {"05/03/2022", 2022, 3, 5}, {"5/3/22", 2022, 3, 5}, {" 29/02/2024 ", 2024, 2, 29},
      {"1/1/80", 1980, 1, 1}, {"1/1/75", 2075, 1, 1}, {"1/1/76", 1976, 1, 1}, {"10/04", 2026, 4, 10}};
  for (auto& c : good) EXPECT_EQ(StrToDate(c.in), EncodeDate(c.y, c.m, c.d)) << c.in;
  // Impossible days, another field order, trailing text and a three-digit year are refused rather
  // than adjusted.
  for (const char* bad : {"", "31/02/2024", "32/01/2024", "2024-01-01", "1/1/2024x", "a/b/c", "1/1/202"})
    EXPECT_THROW(StrToDate(bad), EConvertError) << bad;
  EXPECT_EQ(StrToDateTime("05/03/2022 14:07"), EncodeDate(2022, 3, 5) + EncodeTime(14, 7, 0, 0));
  EXPECT_EQ(StrToDateTime("05/03/2022 14:07:09"), EncodeDate(2022, 3, 5) + EncodeTime(14, 7, 9, 0));
  EXPECT_THROW(StrToDateTime("05/03/2022 25:00"), EConvertError);
  // The clock is shared by the whole program; without this, later tests would still see 2026.
  SetClock(nullptr);
}

TEST(DateTime, SqlTexts) {
  TDateTime d;
  ASSERT_TRUE(TrySQLToDateTime("2022-03-05", d));
  EXPECT_EQ(d, EncodeDate(2022, 3, 5));
  ASSERT_TRUE(TrySQLToDateTime("2022-03-05 14:07:09", d));
  EXPECT_EQ(DateTimeToSQL(d), "2022-03-05 14:07:09");
  ASSERT_TRUE(TrySQLToDateTime("2022-03-05 14:07:09.500", d));
  EXPECT_EQ(FormatDateTime("zzz", d), "500");
  // The all-zero date is accepted as serial 0 although it has no valid month or day.
  ASSERT_TRUE(TrySQLToDateTime("0000-00-00 00:00:00", d));
  EXPECT_EQ(d, 0);
  // Bad SQL text is reported by a false result, not by an exception as in StrToDate.
  for (const char* bad : {"", "2022-02-30", "22-03-05", "2022-03-05x", "2022/03/05"})
    EXPECT_FALSE(TrySQLToDateTime(bad, d)) << bad;
}

TEST(Clock, TestsSetTheTimeAndTheTicks) {
  // A quarter of a day is 06:00; Date must keep the whole part of this value and Time the
  // fraction.
  SetClock([] { return EncodeDate(2020, 1, 2) + 0.25; });
  EXPECT_EQ(Now(), EncodeDate(2020, 1, 2) + 0.25);
  EXPECT_EQ(Date(), EncodeDate(2020, 1, 2));
  EXPECT_EQ(FormatDateTime("hh:nn", Time()), "06:00");
  SetClock(nullptr);
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
  SetTickSource([] { return uint64_t(123456); });
  EXPECT_EQ(GetTickCount(), 123456u);
  SetTickSource(nullptr);
  uint64_t a = GetTickCount(), b = GetTickCount();
  // Both calls can fall in the same tick, so equal values are accepted.
  EXPECT_LE(a, b);
}

}  // namespace
