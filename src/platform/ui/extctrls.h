#pragma once
// Panels, images and timers.
#include <cstdint>

#include "platform/ui/controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
public:
  explicit TPanel(TComponent* owner) : TWinControl(owner) {}
  TBevelCut BevelOuter = bvRaised;
  TBevelCut BevelInner = bvNone;
  int BevelWidth = 1;
  bool BorderSingle = false;         // a one-pixel frame (BorderStyle bsSingle)
  TAlignment Alignment = taCenter;   // of the caption
  bool ParentBackground = true;      // false: the panel paints its own Color
};

class TImage : public TControl {
public:
  explicit TImage(TComponent* owner) : TControl(owner) {}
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
  explicit TTimer(TComponent* owner);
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
