#include "platform/ui/comctrls.h"

#include <algorithm>

#include "platform/ui/menus.h"

TStatusPanel& TStatusPanels::Add() {
  panels_.push_back(std::make_unique<TStatusPanel>());
  panels_.back()->Index = int(panels_.size()) - 1;
  return *panels_.back();
}

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) {
  Align = alBottom;
  Height = 19;
}

TRect TStatusBar::PanelRect(int index, int barWidth, int barHeight) const {
  int left = 0;
  for (int i = 0; i < index; ++i) left += Panels[i].Width;
  bool last = index == Panels.Count() - 1;
  int right = last ? std::max(barWidth, left) : left + Panels[index].Width;
  // The toolkit draws panels inside a two-pixel frame, one pixel apart.
  return TRect{left + 2, 2, right - 1, barHeight - 1};
}

const std::vector<TCanvasOp>& TStatusBar::DrawPanel(int index, const TRect& r) {
  Canvas.ClearOps();
  Canvas.Brush = TBrush{Color};
  Canvas.Font = Font;
  if (OnDrawPanel) OnDrawPanel(this, &Panels[index], r);
  return Canvas.Ops;
}

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
  Align = alTop;
  Height = 29;
}

void TToolButton::SetMenuItem(TMenuItem* item) {
  menuItem_ = item;
  if (item) {
    Caption = item->Caption;
    ImageIndex = item->ImageIndex;
    SetVisible(item->Visible);
  }
  Invalidate();
}

bool TToolButton::Usable() const {
  if (!Enabled()) return false;
  if (menuItem_)
    for (TMenuItem* p = menuItem_; p; p = p->Parent())
      if (!p->Enabled) return false;
  return true;
}

void TToolButton::Click() {
  if (!Usable() || Style == tbsSeparator || Style == tbsDivider) return;
  if (menuItem_) menuItem_->Click();
  else TControl::Click();
}

