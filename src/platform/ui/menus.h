#pragma once
// Menus: items with caption, name, Tag, visibility, shortcut and Click.
#include <string>
#include <vector>

#include "platform/ui/controls.h"

using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(WORD key, TShiftState shift);
std::string ShortCutToText(TShortCut sc);   // "Ctrl+F10", "F4"

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  std::string Caption;     // "-" makes a separator
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
  TShortCut ShortCut = 0;
  int ImageIndex = -1;
  std::string Hint;
  TNotifyEvent OnClick;

  // Runs the item's handler when the item is enabled, whether it is shown or hidden.
  virtual void Click();

  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  int Count() const { return int(items_.size()); }
  TMenuItem* Items(int i) const { return items_.at(i); }
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;
  bool IsLine() const { return Caption == "-"; }
  // The item (this or below) with the shortcut, or nullptr.
  TMenuItem* FindShortCut(TShortCut sc);

private:
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TImageList;

class TMainMenu : public TComponent {
public:
  explicit TMainMenu(TComponent* owner);
  TMenuItem Items;                  // the invisible root; its children form the menu bar
  TImageList* Images = nullptr;
  // Runs the enabled item with this shortcut (its parents enabled too); true when one ran.
  bool IsShortCut(WORD key, TShiftState shift);
};
