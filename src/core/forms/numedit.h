#pragma once
// The numeric edit of amounts, prices, quantities and rates: only digits, one decimal comma,
// thousands points and a sign can be typed, the decimals are limited while typing, the value
// shows with thousands separators whenever the control does not have the focus, and leaving it
// is refused while the value lies outside a range. The text is the only storage of the value.
//
// What was typed is never cut nor run together: the whole text reads or not at all
// (LeNumeroDigitado), wherever the caret was. In a money edit (the default) a point before three
// digits (then the comma, another such point, or the end) groups thousands ("2.500,00",
// "1.500"), whatever the edit's decimals; a lone point followed by one or two digits is the
// decimal separator ("12.5", "1.25"). In an edit of quantities, weights or rates
// (`PontoDecimal`) any lone point is the decimal comma ("1.500" kg is 1,5). No other point reads
// ("1.2.3"). A point is always kept as typed, and so is any key typed into a value (before text
// already there): a text that does not read is refused on leaving, never read as another
// amount. At the end of the text a key that would make it unreadable (a second decimal
// separator, a decimal beyond the edit's) is refused with a beep. The keypad's decimal key types
// the comma. Once left, the edit shows the amount it read.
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
  // Quantities, weights and rates: a lone point is the decimal comma. Off, the money rule.
  bool PontoDecimal() const { return FPontoDecimal; }
  void SetPontoDecimal(bool p);
  double MaxValue = 0;
  double MinValue = 0;
  TNotifyEvent OnOutOfRange;   // called instead of the beep when leaving is refused

  double Value() const;
  void SetValue(double v);

  // The value as the unfocused control shows it: thousands separators when ShowSeparator; a
  // text that does not read as typed.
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
  // True when the edit's text reads whole, with the value (the rules above).
  bool ReadWhole(double& value) const;
  // True when the edit's text reads whole; otherwise says so ("Valor inválido: ..."), selects the
  // text, keeps it and takes the focus back. A screen's OK asks it before reading Value().
  bool Confere();

protected:
  // The edit does not scroll: typing stops where the text would no longer fit its width.
  bool Fits(const std::u32string& text) const override;

private:
  uint8_t FDecimals = 2;
  bool FShowSeparator = true;
  bool FPontoDecimal = false;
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
// (quantities, weights, rates: "1.250"); any other point ("1.2.3", "1.2345") does not read, never
// taken as its digits run together. "" and "-" read as 0. The rule of the numeric edit and of
// every other box where an amount is typed (the calculator).
bool LeNumeroDigitado(std::string_view texto, int decimais, bool pontoDecimal, double& valor);

// Refuses what an edit holds: shows `mensagem`, keeps the text as it is, gives the edit the focus
// back and selects the text whole, so what is typed next replaces it, as the selection shows.
// False. Every refusal of a typed value goes through here.
bool RecusaTexto(TCustomEdit& e, const std::string& mensagem);

// The whole number typed in a plain edit, read whole or not at all: blanks around it are dropped,
// an empty text gives `vazio` (where the screen takes an empty field as none), otherwise only
// digits up to `maximo` read. Anything else (a letter, a sign, a number beyond `maximo`) is
// refused as a numeric edit refuses its text: "<porque>: <text> !!!", the text kept and selected,
// the focus back on the edit; false, and `valor` untouched.
bool LeInteiro(TCustomEdit& e, const std::string& porque, int64_t& valor, int64_t vazio = 0,
               int64_t maximo = std::numeric_limits<int32_t>::max());
