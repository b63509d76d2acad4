#pragma once
// The numeric edit of amounts, prices, quantities, weights and rates: only digits, one decimal
// comma and a sign can be typed, the decimals are limited while typing, the value shows with
// thousands separators whenever the control does not have the focus, and leaving it is refused
// while the value lies outside a range. The text is the only storage of the value.
//
// Every box types alike, whatever it holds. A comma or a point typed (the keypad's decimal key
// too) is the decimal comma, shown as such at once; a second one moves the caret just behind the
// comma already there and types nothing; typed where more than the box's decimals follow the
// caret, the text is cut to that many decimals after it. A digit beyond the decimals at the end
// is refused with a beep; inside full decimals it takes the last one's place. A box of no
// decimals refuses the comma with a beep. "-" toggles the sign (it replaces a text selected
// whole), and nothing can be typed in front of a leading "-". A text is put whole or not at all
// by Ctrl+V: there, and only there, points group thousands ("1.234,56"). What the box holds
// reads whole (LeNumeroDigitado) or leaving it is refused ("Valor inválido: ... !!!"), never
// saved as another amount nor as 0; once left, the box shows the amount it holds.
#include <cstdint>
#include <limits>
#include <optional>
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

  // A stored value shown for the clerk to change: the box shows it rounded to its decimals and
  // remembers it whole. Alterado() says whether the box holds another amount than it showed then
  // (typed, pasted or set by the screen since); ValorAGravar() is what a screen's OK writes: the
  // amount held once changed, else the stored value as it was loaded, never its rounding (a
  // minimum of 2,5 in a box of no decimals shows 3 and is written back 2,5). A box never loaded
  // counts as changed.
  void Carrega(double v);
  bool Alterado() const;
  double ValorAGravar() const;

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
  bool keypadDecimal_ = false;   // the key being typed is the numeric keypad's decimal key
  std::optional<double> carregado_;   // the stored value Carrega showed
  double mostrado_ = 0;               // the amount it showed for it
  std::string Fixed(double v) const;
  bool InRange() const;
  bool ReadsWhole() const;
};

// A number as it is written, read whole or not at all: an optional "-", digits that thousands
// points may group (one to three digits not beginning with 0, then groups of three: "1.234.567"),
// then the decimal comma and at most `decimais` decimals. A point is never the decimal separator
// here, and any point that groups no thousands ("12.5", "1.2.3", "1.2345", "0.875") does not read,
// never taken as its digits run together: where a person types a point as the decimal separator
// (the numeric edit's keys, the calculator's account), it becomes the comma before the text is
// read. "" and "-" read as 0, "-0" as 0 (never a negative zero); a comma alone does not read. The
// reading of what a numeric edit holds and of what is pasted into it; a person's code typed in a
// plain box reads by it with no decimals.
bool LeNumeroDigitado(std::string_view texto, int decimais, double& valor);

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
