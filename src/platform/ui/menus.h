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
  explicit TMenuItem(TComponent* owner, std::string_view name = {});
  ~TMenuItem() override;

  std::string Caption;     // "-" makes a separator
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
  bool AutoCheck = false;  // a click toggles Checked (before OnClick)
  bool RadioItem = false;  // checking it unchecks the radio items of its GroupIndex
  int GroupIndex = 0;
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
  explicit TMainMenu(TComponent* owner, std::string_view name = {});
  TMenuItem Items;                  // the invisible root; its children form the menu bar
  TImageList* Images = nullptr;
  // Runs the enabled item with this shortcut (its parents enabled too); true when one ran.
  bool IsShortCut(WORD key, TShiftState shift);
};

// A menu that opens over a control (right click, or by code with Popup). OnPopup runs first,
// so a screen can set its items' state; the driver shows it and the chosen item is clicked.
class TPopupMenu : public TComponent {
public:
  explicit TPopupMenu(TComponent* owner, std::string_view name = {});
  TMenuItem Items;
  TImageList* Images = nullptr;
  bool AutoPopup = true;
  TNotifyEvent OnPopup;
  // The control the menu opened over (nullptr when opened by code without one).
  TControl* PopupComponent() const { return popupComponent_; }
  // Opens the menu at screen position (x, y); returns the item chosen (clicked already), or
  // nullptr when the operator closed it.
  TMenuItem* Popup(int x, int y, TControl* over = nullptr);

private:
  TControl* popupComponent_ = nullptr;
};
