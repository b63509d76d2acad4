/*
 * Keeps menu items in a tree of non-owning pointers and runs them by shortcut or by a pop-up
 * choice. A main menu packs the key and shift state into one value, searches its root item depth
 * first, and clicks the match when it and its ancestors are enabled. A pop-up menu lets the driver
 * choose an item and then clicks it. Both paths end in the item's Click, which updates Checked
 * before the handler runs.
 */
#include "platform/ui/menus.h"

#include <algorithm>

#include "platform/ui/forms.h"

TShortCut ShortCut(WORD key, TShiftState shift) {
  TShortCut sc = key & 0xFF;
  if (shift.Contains(ssShift)) sc |= scShift;
  if (shift.Contains(ssCtrl)) sc |= scCtrl;
  if (shift.Contains(ssAlt)) sc |= scAlt;
  return sc;
}

std::string ShortCutToText(TShortCut sc) {
  if (sc == 0) return "";
  std::string s;
  if (sc & scCtrl) s += "Ctrl+";
  if (sc & scShift) s += "Shift+";
  if (sc & scAlt) s += "Alt+";
  WORD k = sc & 0xFF;
  // The function keys have consecutive codes, so F10 gives 0x79 - 0x70 + 1 = 10.
  if (k >= VK_F1 && k <= VK_F12) s += "F" + std::to_string(k - VK_F1 + 1);
  else if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) s += char(k);
  else if (k == VK_INSERT) s += "Ins";
  else if (k == VK_DELETE) s += "Del";
  else if (k == VK_RETURN) s += "Enter";
  else if (k == VK_ESCAPE) s += "Esc";
  else s += "#" + std::to_string(k);
  return s;
}

TMenuItem::TMenuItem(TComponent* owner, std::string_view name) : TComponent(owner, name) {}

TMenuItem::~TMenuItem() {
  if (parent_) parent_->Remove(this);
  // Children are detached, not deleted, so that none keeps a pointer to a dead parent.
  for (TMenuItem* c : items_) c->parent_ = nullptr;
}

void TMenuItem::Click() {
  if (!Enabled) return;
  if (AutoCheck) {
    if (RadioItem) {
      if (!Checked && parent_)
        for (TMenuItem* s : parent_->items_)
          if (s != this && s->RadioItem && s->GroupIndex == GroupIndex) s->Checked = false;
      Checked = true;
    } else {
      Checked = !Checked;
    }
  }
  if (OnClick) OnClick(this);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (item->parent_) item->parent_->Remove(item);
  // Clamped after the removal, since a move within one parent shortens the list: with three items,
  // Add on the first asks for index 3 and gets 2.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  if (item->parent_ == this) item->parent_ = nullptr;
}

int TMenuItem::MenuIndex() const {
  if (!parent_) return -1;
  auto it = std::find(parent_->items_.begin(), parent_->items_.end(), this);
  return int(it - parent_->items_.begin());
}

TMenuItem* TMenuItem::FindShortCut(TShortCut sc) {
  // Zero means no shortcut and is every item's default, so a search for it would match the root
  // itself.
  if (sc == 0) return nullptr;
  if (ShortCut == sc) return this;
  for (TMenuItem* c : items_)
    if (TMenuItem* f = c->FindShortCut(sc)) return f;
  return nullptr;
}

TMainMenu::TMainMenu(TComponent* owner, std::string_view name) : TComponent(owner, name), Items(nullptr) {}

bool TMainMenu::IsShortCut(WORD key, TShiftState shift) {
  TMenuItem* item = Items.FindShortCut(::ShortCut(key, shift));
  if (!item) return false;
  for (TMenuItem* p = item; p; p = p->Parent())
    if (!p->Enabled) return false;
  item->Click();
  return true;
}

TPopupMenu::TPopupMenu(TComponent* owner, std::string_view name) : TComponent(owner, name), Items(nullptr) {}

TMenuItem* TPopupMenu::Popup(int x, int y, TControl* over) {
  // Set before OnPopup, so that handler can ask which control the menu opened over.
  popupComponent_ = over;
  if (OnPopup) OnPopup(this);
  TMenuItem* chosen = Application->Driver().ShowPopupMenu(*this, x, y);
  if (chosen && chosen->Enabled) chosen->Click();
  return chosen;
}
