#pragma once
// The numeric edit of amounts, prices, quantities and rates: only digits, one decimal comma,
// thousands points and a sign can be typed, the decimals are limited while typing, the value
// shows with thousands separators whenever the control does not have the focus, and leaving it
// is refused while the value lies outside a range. The text is the only storage of the value.
//
// What was typed is never cut: the text reads whole or not at all (LeNumeroDigitado). A point
// before three digits (then the comma, another such point, or the end) groups thousands
// ("2.500,00", "2.500"); a lone point followed by one or two digits is the decimal separator
// ("12.5", "1.25"), and in an edit of three or more decimals any lone point is ("1.250" kg); no
// other point reads ("1.2.3"). The keypad's decimal key types the comma. A key that would make
// the text unreadable (a second decimal separator, a third decimal in a money edit) is refused
// with a beep, and leaving the edit is refused while it does not read.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/ui/stdctrls.h"

class TNumEdit : public TCustomEdit {
public:
  explicit TNumEdit(TComponent* owner, std::string_view name = {});

  // Horizontal placement (right-justified by default); selects all when focused.
  void SetAlignment(TAlignment a);
  uint8_t Decimals() const { return FDecimals; }
  void SetDecimals(uint8_t d);
  bool ShowSeparator() const { return FShowSeparator; }
  void SetShowSeparator(bool s);
  double MaxValue = 0;
  double MinValue = 0;
  TNotifyEvent OnOutOfRange;   // called instead of the beep when leaving is refused

  double Value() const;
  void SetValue(double v);

  // The value as the unfocused control shows it: thousands separators when ShowSeparator.
  std::string DisplayText() const override;

  void DoEnter() override;
  void DoExit() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void DefaultKeyPress(TChar& key) override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y, int caretPos, bool gainedFocus) override;

  // The value of a text by the lenient reading rule (digits and the first separator kept,
  // everything else skipped, negative when the text starts with "-"): what Value() gives for a
  // text that does not read whole.
  static double ParseValue(const std::string& text);
  // True, with the value, when `text` reads whole as a number of at most `decimals` decimals
  // (the rules above); "" and "-" read as 0.
  static bool ReadWhole(const std::string& text, int decimals, double& value);
  // True when the edit's text reads whole; otherwise says so ("Valor inválido: ..."), selects the
  // text, keeps it and takes the focus back. A screen's OK asks it before reading Value().
  bool Confere();

protected:
  // The edit does not scroll: typing stops where the text would no longer fit its width.
  bool Fits(const std::u32string& text) const override;

private:
  uint8_t FDecimals = 2;
  bool FShowSeparator = true;
  bool keypadDecimal_ = false;   // the key being typed is the numeric keypad's decimal key
  std::string Fixed(double v) const;
  bool InRange() const;
  bool ReadsWhole() const;
  // The text could still read whole once more digits are typed at its end.
  bool Plausible(const std::u32string& text) const;
};

// A number typed by a person, read whole or not at all: an optional "-", digits that thousands
// points may group (a point before three digits that end the number or come before the comma),
// then the decimal comma and at most `decimais` decimals. A lone point followed by one or two
// digits is the decimal separator ("12.5", "1.25"), and so is any lone point when `pontoDecimal`
// (quantities, weights: "1.250"); any other point ("1.2.3", "1.2345") does not read, never taken
// as its digits run together. "" and "-" read as 0. The rule of the numeric edit and of every
// other box where an amount is typed (the calculator).
bool LeNumeroDigitado(std::string_view texto, int decimais, bool pontoDecimal, double& valor);

// The whole number typed in a plain edit, read whole or not at all: blanks around it are dropped,
// an empty text gives `vazio` (where the screen takes an empty field as none), otherwise only
// digits up to `maximo` read. Anything else (a letter, a sign, a number beyond `maximo`) is
// refused as a numeric edit refuses its text: "<porque>: <text> !!!", the text kept and selected,
// the focus back on the edit; false, and `valor` untouched.
bool LeInteiro(TCustomEdit& e, const std::string& porque, int64_t& valor, int64_t vazio = 0,
               int64_t maximo = std::numeric_limits<int32_t>::max());
