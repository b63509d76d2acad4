#pragma once
// Status bar with owner-drawn panels; toolbar with buttons bound to menu items.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

class TMenuItem;
class TStatusBar;

enum TStatusPanelStyle { psText, psOwnerDraw };

struct TStatusPanel {
  std::string Text;
  int Width = 50;
  TStatusPanelStyle Style = psText;
  TAlignment Alignment = taLeftJustify;
  int Index = 0;
};

class TStatusPanels {
public:
  TStatusPanel& Add();
  int Count() const { return int(panels_.size()); }
  TStatusPanel& operator[](int i) { return *panels_.at(i); }
  const TStatusPanel& operator[](int i) const { return *panels_.at(i); }
  void Clear() { panels_.clear(); }

private:
  std::vector<std::unique_ptr<TStatusPanel>> panels_;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TWinControl {
public:
  explicit TStatusBar(TComponent* owner);
  TStatusPanels Panels;
  bool SimplePanel = false;
  std::string SimpleText;
  TCanvas Canvas;
  TDrawPanelEvent OnDrawPanel;
  // Rectangles of the panels in a bar of the given size; the last one reaches the right edge.
  TRect PanelRect(int index, int barWidth, int barHeight) const;
  // Paints an owner-drawn panel into Canvas (cleared first) and returns what was drawn.
  const std::vector<TCanvasOp>& DrawPanel(int index, const TRect& r);
};

class TToolBar : public TWinControl {
public:
  explicit TToolBar(TComponent* owner);
  int ButtonHeight = 22;
  int ButtonWidth = 23;
  bool ShowCaptions = false;
  bool Flat = true;
  TImageList* Images = nullptr;
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TControl {
public:
  explicit TToolButton(TComponent* owner) : TControl(owner) {}
  TToolButtonStyle Style = tbsButton;
  int ImageIndex = -1;
  TMenuItem* MenuItem() const { return menuItem_; }
  // Binds the button to a menu item: it takes the item's caption, picture and visibility,
  // and a click runs the item.
  void SetMenuItem(TMenuItem* item);
  // Enabled, and the bound item enabled too.
  bool Usable() const;
  void Click() override;

private:
  TMenuItem* menuItem_ = nullptr;
};
