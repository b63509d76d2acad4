/*
 * Holds the behaviour of the floating panel, which remembers its anchor while shown, and of the
 * radio group, where keys, clicks and code all change the choice through SetItemIndex.
 */
#include "platform/ui/extctrls.h"

#include <algorithm>

// ---- TFloatingPanel -----------------------------------------------------------------------
TFloatingPanel::TFloatingPanel(TComponent* owner, std::string_view name) : TPanel(owner, name) {
  visible_ = false;
  BevelOuter = bvNone;
  BorderSingle = true;
  ParentBackground = false;
  Color = clInfoBk;
}

void TFloatingPanel::ShowBelow(TControl* anchor, bool alignRight) {
  anchor_ = anchor;
  alignRight_ = alignRight;
  if (anchor) {
    // Design coordinates for code that reads them; the window places it by the anchor's widget.
    Top = anchor->Top + anchor->Height;
    // Right alignment: an anchor at 100, 80 wide, with a panel 120 wide gives 100 + 80 - 120 = 60.
    Left = alignRight ? anchor->Left + anchor->Width - Width : anchor->Left;
  }
  SetVisible(true);
  Invalidate();
}

void TFloatingPanel::HideFloating() {
  SetVisible(false);
  anchor_ = nullptr;
}

// ---- TRadioGroup --------------------------------------------------------------------------
TRadioGroup::TRadioGroup(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  TabStop = true;
  Width = 185;
  Height = 105;
}

void TRadioGroup::SetItemIndex(int i) {
  if (i < -1) i = -1;
  // With no items this gives -1, so an index set before the items is lost.
  if (i >= Items.Count()) i = Items.Count() - 1;
  // Leaving here on an unchanged index keeps Click from running again.
  if (i == ItemIndex()) return;
  itemIndex_ = i;
  Invalidate();
  Click();
}

bool TRadioGroup::WantsKey(WORD key, TShiftState) const {
  return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
}

void TRadioGroup::DefaultKeyDown(WORD& key, TShiftState) {
  int n = Items.Count();
  if (n == 0) return;
  int i = ItemIndex();
  // Stops at the ends instead of wrapping round.
  if (key == VK_UP || key == VK_LEFT) i = std::max(i - 1, 0);
  else if (key == VK_DOWN || key == VK_RIGHT) i = std::min(i + 1, n - 1);
  else return;
  SetItemIndex(i);
}
