// The numeric edit: reading the value, the key filter with its sign, separator and decimal
// rules and what it takes pasted, the display with and without the focus, and the range check
// on leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/forms/calculadora.h"
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/ui/scripted.h"

namespace {

// A text held whole (pasted, or put by code) reads whole or not at all: thousands points (a
// point before three digits that end the text or come before the comma), the comma for the
// decimals, no more decimals than the edit takes. A point is never the decimal separator here:
// any point that groups no thousands is refused, as a third decimal is. "-0" is 0.
TEST(NumEditValue, ATextReadsWholeOrNotAtAll) {
  struct Case {
    const char* text;
    int decimals;
    bool whole;
    double value;
  };
  for (auto c : {Case{"2.500,00", 2, true, 2500}, Case{"2,500", 2, false, 0}, Case{"2,500", 3, true, 2.5},
                 Case{"2.5", 2, false, 0}, Case{"1.234.567,89", 2, true, 1234567.89}, Case{"1234,56", 2, true, 1234.56},
                 Case{"1.23", 2, false, 0}, Case{"1.2.3", 2, false, 0}, Case{"12.5", 1, false, 0},
                 Case{"1234.56", 2, false, 0}, Case{"1.2345", 2, false, 0}, Case{"1.234.56", 2, false, 0},
                 Case{"1.2,5", 2, false, 0}, Case{"2.500", 2, true, 2500}, Case{"2.500", 3, true, 2500},
                 Case{"2.500", 4, true, 2500}, Case{"1.500,000", 3, true, 1500}, Case{"1.000", 0, true, 1000},
                 Case{"12.345.678", 0, true, 12345678}, Case{"1.234.5", 2, false, 0}, Case{"2.5,00", 2, false, 0},
                 Case{"2,50,0", 2, false, 0}, Case{".500", 2, false, 0}, Case{"1234.567", 2, false, 0},
                 Case{"-1.234,5", 2, true, -1234.5}, Case{"", 2, true, 0}, Case{"-", 2, true, 0},
                 Case{"-0", 2, true, 0}, Case{"-0,00", 2, true, 0}, Case{",", 2, false, 0}, Case{"12,", 2, true, 12},
                 Case{",5", 2, true, 0.5}, Case{"abc", 2, false, 0}, Case{"1-2", 2, false, 0}}) {
    double v = -1;
    EXPECT_EQ(LeNumeroDigitado(c.text, c.decimals, v), c.whole) << c.text << " " << c.decimals;
    if (c.whole) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text << " " << c.decimals;
      EXPECT_EQ(std::signbit(v), c.value < 0) << c.text;   // "-0" is no negative zero
    }
  }
}

// The price fields' calculator takes a point typed in its account as the decimal comma, as the
// price field itself does; a number with two separators is no number (never its digits run
// together: "1.2.3" was 123, and "2.500" a thousand times the 2,5 the price field makes of it).
TEST(NumEditValue, TheCalculatorTakesATypedPointAsThePriceFieldsDo) {
  struct Case {
    const char* conta;
    std::optional<double> valor;
  };
  for (auto c : {Case{"12,50*2+1", 26}, Case{"12.5*2", 25}, Case{"1.25+1", 2.25}, Case{"2.500*2", 5},
                 Case{"1.2345*1", 1.2345}, Case{"(1.5+0,5)*3", 6}, Case{"1.250,00+1", std::nullopt},
                 Case{"1.2.3", std::nullopt}, Case{"1,5.5", std::nullopt}, Case{".", std::nullopt}}) {
    const std::optional<double> v = AvaliaConta(c.conta);
    ASSERT_EQ(v.has_value(), c.valor.has_value()) << c.conta;
    if (v) EXPECT_DOUBLE_EQ(*v, *c.valor) << c.conta;
  }
}

TEST(NumEditValue, ReadsDigitsAndTheFirstSeparatorOnly) {
  struct Case {
    const char* text;
    double value;
  };
  for (auto c : {Case{"", 0}, Case{"-", 0}, Case{"1.234,56", 1234.56}, Case{"12,5", 12.5},
                 Case{"-7,25", -7.25}, Case{"1,2,3", 1.23}, Case{"abc", 0}, Case{"- 5", -5},
                 Case{"12,", 12}, Case{"5-", 5}, Case{"-0,00", 0}}) {
    EXPECT_DOUBLE_EQ(TNumEdit::ParseValue(c.text), c.value) << c.text;
    EXPECT_EQ(std::signbit(TNumEdit::ParseValue(c.text)), c.value < 0) << c.text;
  }
}

class NumForm : public TcsEZForm {
public:
  TNumEdit num{this};
  TEdit other{this};
  TNumEdit other2{this};
  std::vector<std::string> log;
  NumForm() {
    Name = "NumForm";
    num.Name = "num";
    num.SetParent(this);
    other.SetParent(this);
    num.OnExit = [this](TObject*) { log.push_back("exit"); };
  }
};

// Puts text and caret in place the way the operator would have left them.
void Prepare(TNumEdit& n, const char* text, int selStart, int selLength) {
  n.SetText(text);
  n.SetSelStart(selStart);
  n.SetSelLength(selLength);
}

TEST(NumEditTyping, FilterSignSeparatorAndDecimalLimit) {
  struct Case {
    const char* what;
    int decimals;
    const char* text;
    int selStart, selLength;
    const char* typed;   // "\b" is Backspace
    const char* result;
    int caret;
    int beeps;
    int width = 0;   // a narrow control: 7 pixels a character on the test canvas
    const char* clipboard = "";   // what Ctrl+V ("\x16" typed) pastes
    int maxLength = 0;
  };
  std::vector<Case> cases = {
      {"a point is the decimal comma at once", 2, "", 0, 0, "12.5", "12,5", 4, 0},
      {"a second point moves the caret behind the comma, the next digit goes there", 2, "", 0, 0, "1.2.3", "1,32", 3, 0},
      {"typed thousands: the third decimal refused, the comma moves the caret, the digits take its place", 2, "", 0,
       0, "2.500,00", "2,00", 4, 1},
      {"a third decimal refused, never cut", 2, "", 0, 0, "2,500", "2,50", 4, 1},
      {"a second comma moves the caret, the decimals after it overwrite", 2, "", 0, 0, "2,50,00", "2,00", 4, 0},
      {"a comma after a decimal point moves the caret", 2, "", 0, 0, "2.5,0", "2,05", 3, 0},
      {"decimals beyond the edit's refused", 2, "", 0, 0, "2.5000", "2,50", 4, 2},
      {"letters refused", 2, "1", 1, 0, "a", "1", 1, 1},
      {"no decimals: the comma refused", 0, "12", 2, 0, ",", "12", 2, 1},
      {"no decimals: the point refused", 0, "12", 2, 0, ".", "12", 2, 1},
      {"full decimals at the end", 2, "12,34", 5, 0, "5", "12,34", 5, 1},
      {"inside full decimals overwrites from the end", 2, "12,34", 4, 0, "9", "12,39", 5, 0},
      {"a separator typed before the comma moves the caret behind it", 2, "12,34", 0, 0, ",", "12,34", 3, 0},
      {"a separator typed with more decimals after it cuts the text", 2, "12345", 2, 0, ",", "12,34", 3, 0},
      {"a point typed after the comma moves the caret", 2, "12,5", 4, 0, ".3", "12,35", 4, 0},
      {"points typed before a value move the caret to its decimals", 2, "25,90", 0, 0, "1.2.3", "125,32", 5, 0},
      {"minus on a positive value", 2, "15", 2, 0, "-", "-15", 3, 0},
      {"minus twice gives the value back", 2, "15", 2, 0, "--", "15", 2, 0},
      {"minus on zero changes nothing", 2, "0", 1, 0, "-", "0", 1, 0},
      {"minus replaces a fully selected text", 2, "15", 0, 2, "-", "-", 1, 0},
      {"nothing in front of the sign", 2, "-15", 0, 0, "5", "-15", 0, 1},
      {"nothing in front of a sign alone", 2, "-", 0, 0, "5", "-", 0, 1},
      {"nothing in front of a negative zero", 2, "-0", 0, 0, "5", "-0", 0, 1},
      {"digits after a sign alone", 2, "-", 1, 0, "5", "-5", 2, 0},
      {"sign toggles from the front too", 2, "-15", 0, 0, "-", "15", 0, 0},
      {"backspace inside full decimals", 2, "12,34", 4, 0, "\b", "12,4", 3, 0},
      {"digits after a partial selection", 2, "1234", 1, 2, "9", "194", 2, 0},
      {"no scrolling beyond the width", 2, "", 0, 0, "123456", "1234", 4, 2, 40},
      {"a number pasted: its points group thousands", 2, "", 0, 0, "\x16", "1.234,50", 8, 0, 0, "1.234,50"},
      {"a receipt number pasted: refused, not read as 202612", 0, "", 0, 0, "\x16", "", 0, 1, 0, "REC-2026-12"},
      {"a number that does not read whole pasted: refused", 2, "", 0, 0, "\x16", "", 0, 1, 0, "2.5,00"},
      {"a pasted point that groups nothing: refused", 2, "", 0, 0, "\x16", "", 0, 1, 0, "12.5"},
      {"a number pasted into a value, running into it: refused", 2, "25,90", 0, 0, "\x16", "25,90", 0, 1, 0, "1.234"},
      {"a number pasted beyond the edit's length: refused whole, never cut", 2, "", 0, 0, "\x16", "", 0, 1, 0,
       "1.234.567,89", 8},
  };
  for (auto& c : cases) {
    TScriptedDriver drv;
    auto f = NewForm<NumForm>();
    f->num.SetDecimals(uint8_t(c.decimals));
    if (c.width) f->num.Width = c.width;
    f->num.MaxLength = c.maxLength;
    f->Show();
    Prepare(f->num, c.text, c.selStart, c.selLength);
    drv.Clipboard = c.clipboard;
    for (char ch : std::string(c.typed)) {
      if (ch == '\b') drv.Key(VK_BACK);
      else if (ch == '\x16') drv.Key('V', ssCtrl);
      else drv.Type(std::string(1, ch));
    }
    EXPECT_EQ(f->num.Text(), c.result) << c.what;
    EXPECT_EQ(f->num.SelStart(), c.caret) << c.what;
    EXPECT_EQ(drv.Beeps, c.beeps) << c.what;
  }
}

// A pasted point groups thousands or the paste is refused: a first group beginning with 0 groups
// none ("0.875" is a decimal written with a point), so it is refused with a beep in every box,
// never held as 875 or 500; "1.234,56" and "1.234" read as before. Put there by code, such a text
// is read with its point as the decimal comma, never as the thousands.
TEST(NumEditPaste, AFirstGroupBeginningWithZeroGroupsNoThousands) {
  struct Case {
    const char* clip;
    std::optional<double> value;   // nothing: refused with a beep, the box left empty
  };
  const Case cases[] = {{"0.875", std::nullopt},  {"0.500", std::nullopt}, {"00.500", std::nullopt},
                        {"-0.500", std::nullopt}, {"01.234", std::nullopt}, {"1.234,56", 1234.56},
                        {"1.234", 1234},          {"-1.234,5", -1234.5}};
  for (int decimals : {2, 3, 4})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.clip) + " into " + std::to_string(decimals) + " decimals");
      TScriptedDriver drv;
      auto f = NewForm<NumForm>();
      f->num.SetDecimals(uint8_t(decimals));
      f->Show();
      f->num.SetText("");
      drv.Clipboard = c.clip;
      drv.Key('V', ssCtrl);
      EXPECT_EQ(drv.Beeps, c.value ? 0 : 1);
      EXPECT_EQ(f->num.Text(), c.value ? c.clip : "");
      if (c.value) EXPECT_DOUBLE_EQ(f->num.Value(), *c.value);
    }
  struct PorCodigo {
    const char* text;
    double value;
  };
  for (const PorCodigo& c : {PorCodigo{"0.875", 0.875}, PorCodigo{"00.500", 0.5}, PorCodigo{"-0.500", -0.5},
                             PorCodigo{"1.234", 1234}}) {
    TNumEdit n(nullptr);
    n.SetDecimals(2);
    n.SetText(c.text);
    EXPECT_DOUBLE_EQ(n.Value(), c.value) << c.text;
  }
}

// A stored value loaded into a box of fewer decimals shows rounded and is remembered whole: left
// as shown (entered and left, retyped as shown) the box says it is unchanged and gives the stored
// value to write; any other amount, typed or set by the screen, is a change. A box never loaded
// counts as changed.
TEST(NumEditCarrega, ABoxLeftAsShownGivesBackTheStoredValueNeverItsRounding) {
  struct Case {
    const char* what;
    int decimals;
    double stored;
    const char* typed;   // nullptr: entered and left; "=x": set by code
    bool changed;
    double written;
  };
  const Case cases[] = {
      {"2,5 in a box of no decimals, entered and left", 0, 2.5, nullptr, false, 2.5},
      {"2,5 retyped as the 3 it shows", 0, 2.5, "3", false, 2.5},
      {"2,5 changed to 4", 0, 2.5, "4", true, 4},
      {"40,555 in a box of two, left", 2, 40.555, nullptr, false, 40.555},
      {"40,555 changed to 40,5", 2, 40.555, "40,5", true, 40.5},
      {"1,2345 in a box of three, set by the screen to another amount", 3, 1.2345, "=2", true, 2},
      {"a value that shows whole, left", 2, 7.5, nullptr, false, 7.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TScriptedDriver drv;
    auto f = NewForm<NumForm>();
    f->num.SetDecimals(uint8_t(c.decimals));
    f->num.Carrega(c.stored);
    f->Show();
    drv.Focus(f->num);
    if (c.typed && c.typed[0] == '=') f->num.SetValue(std::stod(c.typed + 1));
    else if (c.typed) drv.Type(c.typed);
    drv.Key(VK_TAB);
    EXPECT_EQ(f->num.Alterado(), c.changed);
    EXPECT_DOUBLE_EQ(f->num.ValorAGravar(), c.written);
  }
  TNumEdit nunca(nullptr);
  nunca.SetValue(2.5);
  EXPECT_TRUE(nunca.Alterado());
  EXPECT_DOUBLE_EQ(nunca.ValorAGravar(), 2.5);
  // More decimals given to a box still unchanged show the stored value with them.
  TNumEdit mais(nullptr);
  mais.SetDecimals(0);
  mais.Carrega(2.5);
  mais.SetDecimals(1);
  EXPECT_EQ(mais.Text(), "2,5");
  EXPECT_FALSE(mais.Alterado());
}

// The calculator's account is read by descending into each parenthesis and sign: an account too
// long or nested too deep (a paste of 100.000 "-" or parentheses ran the stack out and ended the
// program), and a result no amount can hold (an infinity, a NaN, beyond the amounts' range), give
// no result; the dialog's OK then beeps and hands nothing to the price box.
TEST(Calculadora, AnAccountTooLongTooDeepOrBeyondTheRangeGivesNoResult) {
  const std::string nove(300, '9');
  struct Case {
    const char* what;
    std::string conta;
    std::optional<double> valor;
  };
  const Case cases[] = {
      {"100.000 minus signs", std::string(100000, '-') + "1", std::nullopt},
      {"100.000 parentheses", std::string(100000, '(') + "1" + std::string(100000, ')'), std::nullopt},
      {"60 KB of minus signs", std::string(60 * 1024, '-'), std::nullopt},
      {"an infinity", nove + "*" + nove, std::nullopt},
      {"a NaN", nove + "*" + nove + "-" + nove + "*" + nove, std::nullopt},
      {"an infinity divided away", "1/(" + nove + "*" + nove + ")", std::nullopt},
      {"beyond the amounts", "99999999999*99999999999", std::nullopt},
      {"fifty parentheses", std::string(50, '(') + "12,5" + std::string(50, ')') + "*2", 25},
      {"fifty signs", std::string(50, '-') + "7", 7},
  };
  for (const Case& c : cases) {
    const std::optional<double> v = AvaliaConta(c.conta);
    ASSERT_EQ(v.has_value(), c.valor.has_value()) << c.what;
    if (v) EXPECT_DOUBLE_EQ(*v, *c.valor) << c.what;
  }
  // OK with no result hands nothing over: the price box keeps its value.
  for (const Case& c : cases) {
    if (c.valor) continue;
    TScriptedDriver drv;
    auto f = NewForm<NumForm>();
    f->num.SetValue(12.5);
    f->Show();
    bool abriu = false;
    drv.OnModal("FCalculadora", [&](TForm& w) {
      auto& calc = static_cast<TFCalculadora&>(w);
      abriu = true;
      calc.edtExp.SetText("");
      drv.Clipboard = c.conta;
      drv.Key('V', ssCtrl);
      EXPECT_EQ(calc.labRes.Caption, "") << c.what;
      drv.Click(calc.cmdOK);
      EXPECT_EQ(calc.ModalResult(), mrNone) << c.what;
      drv.Key(VK_ESCAPE);
    });
    CalculadoraDoPreco(f->num, f->other2, &f->num);
    EXPECT_TRUE(abriu) << c.what;
    EXPECT_DOUBLE_EQ(f->num.Value(), 12.5) << c.what;
  }
}

TEST(NumEditDisplay, SeparatorsOnlyWithoutTheFocusAndTheTypedTextKept) {
  TScriptedDriver drv;
  auto f = NewForm<NumForm>();
  f->num.SetValue(1234.5);
  f->Show();   // the numeric edit is first: it has the focus
  EXPECT_EQ(f->num.Text(), "1234,50");
  EXPECT_EQ(f->num.DisplayText(), "1234,50");
  EXPECT_EQ(f->num.SelLength(), 7);
  drv.Type("12,5");
  drv.Key(VK_TAB);
  EXPECT_EQ(f->num.Text(), "12,5");
  EXPECT_EQ(f->num.DisplayText(), "12,50");
  f->num.SetValue(-1234567.891);
  EXPECT_EQ(f->num.DisplayText(), "-1.234.567,89");
  f->num.SetShowSeparator(false);
  EXPECT_EQ(f->num.DisplayText(), "-1234567,89");
  f->num.SetDecimals(3);
  EXPECT_EQ(f->num.Text(), "-1234567,890");
  // A text that does not read (only code puts one in an edit left) shows as it is, never as an
  // amount it does not hold.
  f->num.SetText("1.2.3");
  EXPECT_EQ(f->num.DisplayText(), "1.2.3");
  f->num.SetText("-1234567,890");
  drv.Key(VK_TAB, ssShift);
  EXPECT_EQ(f->num.SelLength(), f->num.TextLength());
  // Right after entering, the whole text is selected, so a minus sign replaces it.
  drv.Type("-");
  EXPECT_EQ(f->num.Text(), "-");
  EXPECT_DOUBLE_EQ(f->num.Value(), 0);
}

TEST(NumEditDisplay, AClickThatGivesTheFocusSelectsAllAClickInsideMovesTheCaret) {
  TScriptedDriver drv;
  auto f = NewForm<NumForm>();
  f->num.SetValue(7);
  f->Show();
  drv.Focus(f->other);
  drv.ClickAt(f->num, 1);
  EXPECT_EQ(f->num.SelLength(), 4);
  drv.ClickAt(f->num, 1);
  EXPECT_EQ(f->num.SelLength(), 0);
  EXPECT_EQ(f->num.SelStart(), 1);
}

// An edit holding zero clicked while it has the focus: the zero is selected, so the digit
// typed replaces it wherever the click fell.
TEST(NumEditDisplay, AClickInAnEditHoldingZeroSelectsTheZero) {
  struct Case {
    int decimals;
    const char* texto;
    int clique;
    const char* resultado;
  };
  const Case cases[] = {{3, "0,000", 0, "6"}, {0, "0", 0, "6"}, {2, "0,00", 2, "6"}, {2, "", 0, "6"},
                        {2, "7,00", 0, "67,00"}};
  for (const Case& c : cases) {
    TScriptedDriver drv;
    auto f = NewForm<NumForm>();
    f->num.SetDecimals(uint8_t(c.decimals));
    f->Show();   // the focus is already in the edit
    f->num.SetText(c.texto);
    drv.ClickAt(f->num, c.clique);
    drv.Type("6");
    EXPECT_EQ(f->num.Text(), c.resultado) << c.texto;
  }
}

// A text that does not read whole (put there by code: a group of thousands left unfinished) is
// never left behind cut: leaving is refused with a message, the text kept for mending, and
// OnExit (where screens save) does not run until it reads whole.
TEST(NumEditRange, LeavingIsRefusedWhileTheTextDoesNotReadWhole) {
  TScriptedDriver drv;
  auto f = NewForm<NumForm>();
  f->Show();
  f->num.SetText("1.234.5");
  drv.Key(VK_RETURN);
  EXPECT_EQ(drv.Focused(), &f->num);
  EXPECT_EQ(drv.LastMessage(), "Valor inválido: 1.234.5 !!!");
  EXPECT_EQ(f->num.Text(), "1.234.5");
  EXPECT_EQ(f->num.SelLength(), f->num.TextLength());
  EXPECT_TRUE(f->log.empty());
  f->num.SetSelStart(f->num.TextLength());
  drv.Type("67");
  drv.Key(VK_RETURN);
  EXPECT_EQ(drv.Focused(), static_cast<TWinControl*>(&f->other));
  EXPECT_EQ(f->log.size(), 1u);
  EXPECT_DOUBLE_EQ(f->num.Value(), 1234567);
  EXPECT_EQ(f->num.DisplayText(), "1.234.567,00");
}

// A value refused (by the edit, or by the screen on leaving it, which gives the focus back) is
// left selected, as it shows: what is typed next replaces it, never goes around it ("-0" typed
// after a refused "-1" toggled the sign and made 10).
TEST(NumEditRange, WhatIsTypedAfterARefusalReplacesTheRefusedText) {
  struct Case {
    const char* what;
    const char* typed;
    const char* retyped;
    double value;
    const char* shown;   // once left: a negative zero is 0, never "-0,00"
  };
  const Case cases[] = {
      {"refused by the edit: it does not read (put there by code)", "=1.2.3", "7", 7, "7,00"},
      {"refused by the screen: negative, then a negative zero", "-1", "-0", 0, "0,00"},
      {"refused by the screen: negative, then a number", "-1", "7", 7, "7,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TScriptedDriver drv;
    auto f = NewForm<NumForm>();
    // The screen's own refusal, as the price screens make it: a message and the focus back.
    f->num.OnExit = [&](TObject*) {
      if (f->num.Value() < 0) {
        ShowMessage("O preço não pode ser negativo !!!");
        f->num.SetFocus();
        return;
      }
      f->log.push_back("exit");
    };
    f->num.SetValue(10);
    f->Show();
    if (c.typed[0] == '=') f->num.SetText(c.typed + 1);
    else drv.Type(c.typed);
    drv.Key(VK_TAB);
    ASSERT_EQ(drv.Focused(), &f->num);
    EXPECT_EQ(f->num.SelLength(), f->num.TextLength());
    drv.Type(c.retyped);
    EXPECT_EQ(f->num.Text(), c.retyped);
    drv.Key(VK_TAB);
    EXPECT_EQ(drv.Focused(), static_cast<TWinControl*>(&f->other));
    EXPECT_DOUBLE_EQ(f->num.Value(), c.value);
    EXPECT_EQ(f->num.DisplayText(), c.shown);
    EXPECT_EQ(f->log.size(), 1u);
  }
}

TEST(NumEditRange, LeavingIsRefusedOutsideTheRange) {
  struct Case {
    const char* what;
    double min, max, value;
    bool handler;
    bool leaves;
  };
  std::vector<Case> cases = {
      {"no range", 0, 0, 150, false, true},
      {"above the maximum", 0, 100, 150, false, false},
      {"above the maximum, handler instead of beep", 0, 100, 150, true, false},
      {"inside", 0, 100, 100, false, true},
      {"minimum alone lets nothing pass", 1, 0, 5, false, false},
      {"below the minimum", 0.001, 999, 0, false, false},
  };
  for (auto& c : cases) {
    TScriptedDriver drv;
    auto f = NewForm<NumForm>();
    f->num.MinValue = c.min;
    f->num.MaxValue = c.max;
    int outOfRange = 0;
    if (c.handler) f->num.OnOutOfRange = [&](TObject* s) { outOfRange += s == &f->num; };
    f->Show();
    f->num.SetValue(c.value);
    f->num.SetSelStart(0);
    drv.Key(VK_RETURN);
    EXPECT_EQ(drv.Focused(), c.leaves ? static_cast<TWinControl*>(&f->other) : &f->num) << c.what;
    EXPECT_EQ(f->log.size(), c.leaves ? 1u : 0u) << c.what;   // OnExit only when it leaves
    EXPECT_EQ(drv.Beeps, !c.leaves && !c.handler ? 1 : 0) << c.what;
    EXPECT_EQ(outOfRange, c.handler ? 1 : 0) << c.what;
    if (!c.leaves) {
      EXPECT_EQ(f->num.SelLength(), f->num.TextLength()) << c.what;
    }
  }
}

}  // namespace
