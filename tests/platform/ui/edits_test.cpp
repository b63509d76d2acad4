// Masked, date and time edits, and the memo's caret as line and column.
#include <gtest/gtest.h>

#include "platform/ui/scripted.h"
#include "platform/ui/stdctrls.h"

namespace {

TEST(MaskEdit, TypingFillsThePositionsAndSkipsTheLiterals) {
  struct Case {
    const char* mask;
    const char* keys;       // typed; '<' is Backspace, '>' Delete at the start
    const char* edit;       // what the operator sees
    const char* text;       // what the screen reads
    int beeps;
  };
  const Case cases[] = {
      {"!99/99/9999;1;_", "15032024", "15/03/2024", "15/03/2024", 0},
      {"!99/99/9999;1;_", "1503", "15/03/____", "15/03/    ", 0},
      {"!99/99/9999;1;_", "15/03", "15/03/____", "15/03/    ", 0},     // a typed slash steps over its literal
      {"!99/99/9999;1;_", "1a5", "15/__/____", "15/  /    ", 1},
      {"!99/99/9999;1;_", "1503<<", "15/__/____", "15/  /    ", 0},    // Backspace crosses the slash
      {"00000\\-000;0;_", "01310100", "01310-100", "01310100", 0},      // literals not saved
      {">LL;1;_", "sp", "SP", "SP", 0},
      {"99:99;1;_", "123456", "12:34", "12:34", 2},                    // a full mask refuses more
  };
  for (const Case& c : cases) {
    TScriptedDriver drv;
    TForm f;
    TMaskEdit e{&f, "e"};
    e.SetParent(&f);
    e.SetEditMask(c.mask);
    f.Show();
    drv.Focus(e);
    drv.Key(VK_HOME);
    for (const char* k = c.keys; *k; ++k) {
      if (*k == '<') drv.Key(VK_BACK);
      else if (*k == '>') drv.Key(VK_DELETE);
      else drv.Type(std::string(1, *k));
    }
    EXPECT_EQ(e.EditText(), c.edit) << c.mask << " " << c.keys;
    EXPECT_EQ(e.Text(), c.text) << c.mask << " " << c.keys;
    EXPECT_EQ(drv.Beeps, c.beeps) << c.mask << " " << c.keys;
  }
}

// A masked edit takes what is typed wherever the caret was put: a click into the blank part of
// the mask (an empty-looking phone box, past what was typed) types into the first blank place
// of that part, so no digit is lost at the mask's end; a click on a place that holds a
// character overwrites it there.
TEST(MaskEdit, TypingAfterAClickFillsTheFirstBlankPlacesOfTheRunClickedInto) {
  struct Case {
    const char* what;
    const char* mask;
    const char* text;   // set before the click
    int click;          // the caret position clicked
    const char* keys;
    const char* edit;
    int beeps;
  };
  const Case cases[] = {
      {"empty phone, click in the middle", "!#########9999;0; ", "", 6, "988887777", "988887777    ", 0},
      {"empty phone, click at the end", "!#########9999;0; ", "", 13, "988887777", "988887777    ", 0},
      {"phone begun, click past it", "!#########9999;0; ", "1199", 11, "88", "119988       ", 0},
      {"date: click on the year after the day", "!99/99/9999;1;_", "15", 7, "032024", "15/03/2024", 0},
      {"date: a filled place is overwritten where clicked", "!99/99/9999;1;_", "  /03/2024", 3, "1",
       "__/13/2024", 0},
      {"date: a blank place between filled ones stays where clicked", "!99/99/9999;1;_", "15/  /2024", 3, "04",
       "15/04/2024", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TScriptedDriver drv;
    TForm f;
    TEdit outro{&f, "outro"};
    outro.SetParent(&f);
    TMaskEdit e{&f, "e"};
    e.SetParent(&f);
    e.SetEditMask(c.mask);
    e.SetText(c.text);
    f.Show();
    drv.Focus(outro);
    drv.ClickAt(e, c.click);
    drv.Type(c.keys);
    EXPECT_EQ(e.EditText(), c.edit);
    EXPECT_EQ(drv.Beeps, c.beeps);
  }
}

TEST(DateEdit, DatesInAndOutAndTheCheckOnExit) {
  TScriptedDriver drv;
  TForm f;
  TDateEdit d{&f, "d"};
  TEdit next{&f, "next"};
  d.SetParent(&f);
  next.SetParent(&f);
  f.Show();
  EXPECT_EQ(d.Date(), 0);
  d.SetDate(EncodeDate(2024, 2, 29));
  EXPECT_EQ(d.Text(), "29/02/2024");
  EXPECT_EQ(d.Date(), EncodeDate(2024, 2, 29));
  d.SetText("31/02/2024");
  EXPECT_FALSE(d.ValidDate());
  EXPECT_EQ(d.Date(), 0);
  drv.Focus(d);
  drv.Focus(next);                      // a date that does not exist keeps the focus
  EXPECT_EQ(drv.Focused(), &d);
  EXPECT_EQ(drv.LastMessage(), "Data inválida !!!");
  d.SetDate(0);                         // blank is allowed
  drv.Focus(next);
  EXPECT_EQ(drv.Focused(), &next);
  TTimeEdit t{&f, "t"};
  t.SetParent(&f);
  t.SetTime(EncodeTime(7, 5, 9, 0));
  EXPECT_EQ(t.Text(), "07:05:09");
  t.SetShowSeconds(false);
  EXPECT_EQ(t.Text(), "07:05");
  t.SetText("25:00");
  EXPECT_FALSE(t.ValidTime());
}

TEST(Memo, CaretLineAndColumnFollowTypingArrowsAndLineBreaks) {
  TScriptedDriver drv;
  TForm f;
  TMemo m{&f, "m"};
  m.SetParent(&f);
  f.Show();
  drv.Focus(m);
  drv.Type("abc");
  drv.Key(VK_RETURN);
  drv.Type("de");
  EXPECT_EQ(m.Text(), "abc\r\nde");
  EXPECT_EQ(m.CaretLine(), 1);
  EXPECT_EQ(m.CaretCol(), 2);
  drv.Key(VK_UP);
  EXPECT_EQ(m.CaretLine(), 0);
  EXPECT_EQ(m.CaretCol(), 2);
  drv.Key(VK_END);
  drv.Key(VK_RIGHT);                     // over the line break in one step
  EXPECT_EQ(m.CaretLine(), 1);
  EXPECT_EQ(m.CaretCol(), 0);
  drv.Key(VK_BACK);                      // joins the lines
  EXPECT_EQ(m.Text(), "abcde");
  EXPECT_EQ(m.CaretCol(), 3);
  m.SetText("x\r\nyy\r\nzzz");
  m.SetCaretLineCol(2, 9);
  EXPECT_EQ(m.CaretLine(), 2);
  EXPECT_EQ(m.CaretCol(), 3);
  EXPECT_EQ(m.LineCount(), 3);
}

}  // namespace
