#pragma once
// A list box with a check box on every item.
#include "platform/ui/stdctrls.h"

class TCheckListBox : public TListBox {
public:
  explicit TCheckListBox(TComponent* owner, std::string_view name = {}) : TListBox(owner, name) {}
  bool Checked(int i) const;
  // By code: no event.
  void SetChecked(int i, bool c);
  bool ItemEnabled(int i) const;
  void SetItemEnabled(int i, bool e);
  TNotifyEvent OnClickCheck;
  // The operator toggled the box of item i (a click on the box, or Space on the current item):
  // the item becomes current, its box changes, OnClickCheck runs.
  void ToggleByUser(int i);
  void DefaultKeyPress(TChar& key) override;
  void Clear() override {
    checked_.clear();
    disabled_.clear();
    TListBox::Clear();
  }

private:
  std::vector<char> checked_;
  std::vector<char> disabled_;
};
