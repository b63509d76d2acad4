/*
 * Keeps the down state of speed buttons: Click settles the group through SetDown, which raises the
 * siblings, before the base click runs.
 */
#include "platform/ui/buttons.h"

TSpeedButton::TSpeedButton(TComponent* owner, std::string_view name) : TControl(owner, name) {
  Width = 23;
  Height = 22;
}

void TSpeedButton::SetDown(bool d) {
  if (d == down_) return;
  if (GroupIndex == 0) d = false;
  down_ = d;
  if (d)
    if (TWinControl* p = Parent())
      for (int i = 0; i < p->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(p->Controls(i)); b && b != this && b->GroupIndex == GroupIndex)
          b->down_ = false;
  Invalidate();
}

const TPicture& TSpeedButton::ShownGlyph() const {
  return !Enabled() && !GlyphDisabled.Empty() ? GlyphDisabled : Glyph;
}

void TSpeedButton::Click() {
  if (!Enabled()) return;
  // In a group, a click on the button already down leaves it down unless AllowAllUp lets it rise.
  if (GroupIndex != 0) {
    if (!down_) SetDown(true);
    else if (AllowAllUp) {
      down_ = false;
      Invalidate();
    }
  }
  TControl::Click();
}
