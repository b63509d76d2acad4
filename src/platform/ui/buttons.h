#pragma once
// Buttons with pictures: the speed button (no focus, may stay down in a group) and the bit
// button (a push button with a picture). A button whose picture is empty shows its caption
// alone, so a picture missing from the resources leaves a plain button.
#include "platform/ui/stdctrls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public TControl {
public:
  explicit TSpeedButton(TComponent* owner, std::string_view name = {});
  TPicture Glyph;              // shown while enabled
  TPicture GlyphDisabled;      // shown while disabled; empty: the window greys Glyph
  TButtonLayout Layout = blGlyphLeft;
  bool Flat = false;
  bool ShowCaption = true;
  // Buttons of one GroupIndex (not 0) on the same parent stay down one at a time.
  int GroupIndex = 0;
  bool AllowAllUp = false;
  bool Down() const { return down_; }
  void SetDown(bool d);
  // The picture the window shows now.
  const TPicture& ShownGlyph() const;
  // A click: groups set Down first, then OnClick (nothing while disabled).
  void Click() override;

private:
  bool down_ = false;
};

class TBitBtn : public TButton {
public:
  explicit TBitBtn(TComponent* owner, std::string_view name = {}) : TButton(owner, name) {}
  TPicture Glyph;
  TPicture GlyphDisabled;
  TButtonLayout Layout = blGlyphLeft;
  const TPicture& ShownGlyph() const { return !Enabled() && !GlyphDisabled.Empty() ? GlyphDisabled : Glyph; }
};
