#pragma once
// A whole-number edit with up and down steps (the arrow keys, or the window's arrows).
#include "platform/ui/stdctrls.h"

class TSpinEdit : public TCustomEdit {
public:
  explicit TSpinEdit(TComponent* owner, std::string_view name = {});
  int MinValue = 0;
  int MaxValue = 0;    // MinValue = MaxValue = 0: no limits
  int Increment = 1;
  // The number typed (MinValue when the text is not a number), kept within the limits.
  int Value() const;
  void SetValue(int v);
  void StepUp() { SetValue(Value() + Increment); }
  void StepDown() { SetValue(Value() - Increment); }
  bool WantsKey(WORD key, TShiftState shift) const override;
  void DefaultKeyDown(WORD& key, TShiftState shift) override;
  void DefaultKeyPress(TChar& key) override;
  void DoExit() override;

private:
  int Clamp(int v) const;
};
