#pragma once
// The numeric edit of amounts, prices, quantities and rates: only digits, one decimal comma
// and a sign can be typed, the decimals are limited while typing, the value shows with
// thousands separators whenever the control does not have the focus, and leaving it can be
// refused while the value lies outside a range. The text is the only storage of the value.
#include <cstdint>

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
  void DefaultKeyPress(TChar& key) override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y, int caretPos, bool gainedFocus) override;

  // The value of a text by the control's reading rule (digits and the first separator kept,
  // everything else skipped, negative when the text starts with "-").
  static double ParseValue(const std::string& text);

protected:
  // The edit does not scroll: typing stops where the text would no longer fit its width.
  bool Fits(const std::u32string& text) const override;

private:
  uint8_t FDecimals = 2;
  bool FShowSeparator = true;
  std::string Fixed(double v) const;
  bool InRange() const;
};
