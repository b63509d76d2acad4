/*
 * Keeps a check flag and a disabled flag per item beside the list's own items; operator toggles
 * pass through ToggleByUser, which ends in SetChecked.
 */
#include "platform/ui/checklst.h"

bool TCheckListBox::Checked(int i) const {
  return i >= 0 && i < Items.Count() && size_t(i) < checked_.size() && checked_[size_t(i)];
}

void TCheckListBox::SetChecked(int i, bool c) {
  if (i < 0 || i >= Items.Count()) return;
  // Sized only when a box is set; until then Checked reads a missing entry as unchecked.
  checked_.resize(size_t(Items.Count()), 0);
  checked_[size_t(i)] = c ? 1 : 0;
  Invalidate();
}

bool TCheckListBox::ItemEnabled(int i) const {
  return i >= 0 && i < Items.Count() && !(size_t(i) < disabled_.size() && disabled_[size_t(i)]);
}

void TCheckListBox::SetItemEnabled(int i, bool e) {
  if (i < 0 || i >= Items.Count()) return;
  // Flags mark disabled items, so an item without an entry counts as enabled.
  disabled_.resize(size_t(Items.Count()), 0);
  disabled_[size_t(i)] = e ? 0 : 1;
  Invalidate();
}

void TCheckListBox::ToggleByUser(int i) {
  if (i < 0 || i >= Items.Count() || !Enabled() || !ItemEnabled(i)) return;
  if (i != ItemIndex()) ItemClicked(i);
  SetChecked(i, !Checked(i));
  if (OnClickCheck) OnClickCheck(this);
}

void TCheckListBox::DefaultKeyPress(TChar& key) {
  if (key == ' ' && ItemIndex() >= 0) ToggleByUser(ItemIndex());
}
