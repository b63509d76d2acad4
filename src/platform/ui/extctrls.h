#pragma once
// Panels, images and timers.
#include <cstdint>

#include "platform/rtl/classes.h"
#include "platform/ui/controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
public:
  explicit TPanel(TComponent* owner, std::string_view name = {}) : TWinControl(owner, name) {}
  TBevelCut BevelOuter = bvRaised;
  TBevelCut BevelInner = bvNone;
  int BevelWidth = 1;
  bool BorderSingle = false;         // a one-pixel frame (BorderStyle bsSingle)
  TAlignment Alignment = taCenter;   // of the caption
  bool ParentBackground = true;      // false: the panel paints its own Color
};

class TImage : public TControl {
public:
  explicit TImage(TComponent* owner, std::string_view name = {}) : TControl(owner, name) {}
  TPicture Picture;
  bool Stretch = false;
  bool Center = false;
  bool Proportional = false;
  bool Transparent = false;
};

// Fires OnTimer every Interval milliseconds of the program clock while Enabled. Timers tick
// from every event loop, modal screens' included.
class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* owner, std::string_view name = {});
  ~TTimer() override;
  TNotifyEvent OnTimer;
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);

private:
  friend class TApplication;
  int interval_ = 1000;
  bool enabled_ = true;
  bool firing_ = false;
  uint64_t due_ = 0;
  void Rearm();
};

// A panel that floats over the form, outside the layout of its siblings: hidden until shown
// next to a control (the hover panels of fields). The window places it just below the
// anchor, aligned to the anchor's left edge, or to its right edge with AlignRight.
class TFloatingPanel : public TPanel {
public:
  explicit TFloatingPanel(TComponent* owner, std::string_view name = {});
  void ShowBelow(TControl* anchor, bool alignRight = false);
  void HideFloating();
  TControl* Anchor() const { return anchor_; }
  bool AlignRight() const { return alignRight_; }

private:
  TControl* anchor_ = nullptr;
  bool alignRight_ = false;
};

// A framed group of radio buttons, one per item; ItemIndex is the checked one.
class TRadioGroup : public TWinControl {
public:
  explicit TRadioGroup(TComponent* owner, std::string_view name = {});
  TStringList Items;
  int Columns = 1;
  int ItemIndex() const { return itemIndex_ < Items.Count() ? itemIndex_ : -1; }
  // Checking another item runs OnClick, by code too (as the toolkit's).
  void SetItemIndex(int i);
  // The operator picked item i.
  void ItemClicked(int i) { SetItemIndex(i); }
  // A click on the frame is no choice: OnClick runs only when the checked item changes.
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override { EndPress(b, s, x, y); }
  bool WantsKey(WORD key, TShiftState shift) const override;
  void DefaultKeyDown(WORD& key, TShiftState shift) override;
  bool FocusOnClick() const override { return true; }

private:
  int itemIndex_ = -1;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TControl {
public:
  explicit TBevel(TComponent* owner, std::string_view name = {}) : TControl(owner, name) {}
  TBevelShape Shape = bsBox;
  TBevelStyle Style = bsLowered;
};
