/*
 * Turns a text edit into a whole-number field with limits. The text is the only store: Value
 * parses and clamps it on each call, and steps write the new number back through SetValue. Text
 * may be out of range while typing and is put right on leaving the field.
 */
#include "platform/ui/spin.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

TSpinEdit::TSpinEdit(TComponent* owner, std::string_view name) : TCustomEdit(owner, name) {
  SetText("0");
}

int TSpinEdit::Clamp(int v) const {
  if (MinValue == 0 && MaxValue == 0) return v;
  // std::clamp needs low <= high, so a maximum below the minimum counts as the minimum: 5 and 2
  // give 5.
  return std::clamp(v, MinValue, std::max(MinValue, MaxValue));
}

int TSpinEdit::Value() const {
  std::string t = Trim(Text());
  int v = MinValue;
  if (!t.empty()) {
    try {
      v = static_cast<int>(StrToInt(t));
    } catch (const std::exception&) {
      v = MinValue;
    }
  }
  return Clamp(v);
}

void TSpinEdit::SetValue(int v) { SetText(std::to_string(Clamp(v))); }

bool TSpinEdit::WantsKey(WORD key, TShiftState shift) const {
  return key == VK_UP || key == VK_DOWN || TCustomEdit::WantsKey(key, shift);
}

void TSpinEdit::DefaultKeyDown(WORD& key, TShiftState shift) {
  if (!ReadOnly && (key == VK_UP || key == VK_DOWN)) {
    if (key == VK_UP) StepUp();
    else StepDown();
    // The whole number stays selected, so the next digit typed replaces it.
    SelectAll();
    return;
  }
  TCustomEdit::DefaultKeyDown(key, shift);
}

void TSpinEdit::DefaultKeyPress(TChar& key) {
  // Digits, a leading minus and the editing keys; anything else beeps.
  if (!IsControlChar(key) && !(key >= '0' && key <= '9') && !(key == '-' && SelStart() == 0)) {
    MessageBeep(0);
    return;
  }
  TCustomEdit::DefaultKeyPress(key);
}

void TSpinEdit::DoExit() {
  // Leaving shows the value the edit stands for.
  std::string v = std::to_string(Value());
  if (Text() != v) SetText(v);
  TCustomEdit::DoExit();
}
