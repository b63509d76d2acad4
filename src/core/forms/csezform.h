#pragma once
// Base form of the keyboard-driven screens: Enter moves to the next control, Up and Down
// move between edits, Ctrl+Tab and Ctrl+Shift+Tab leave any control (grids included).
// TcsEZKeys overrides the keys per form; EZFormOptions switches the scheme for all.
#include <cstdint>

#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

enum TNavigationKey { nkEnter, nkUpDnArrows, nkCtrlTab };

class TNavigationKeys {
public:
  constexpr TNavigationKeys() = default;
  constexpr TNavigationKeys(std::initializer_list<TNavigationKey> keys) {
    for (auto k : keys) bits_ |= uint8_t(1u << k);
  }
  static constexpr TNavigationKeys All() { return {nkEnter, nkUpDnArrows, nkCtrlTab}; }
  constexpr bool Contains(TNavigationKey k) const { return bits_ & (1u << k); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool operator==(const TNavigationKeys&) const = default;

private:
  uint8_t bits_ = 0;
};

// The process-wide switch and default key set.
class TcsEZFormOptions {
public:
  // The one instance is made while the program's globals are, before any form (or the
  // application itself) exists: it only takes its defaults here; Init() re-applies them.
  TcsEZFormOptions() = default;
  virtual ~TcsEZFormOptions() = default;
  virtual void Init();
  bool Enabled() const { return FEnabled; }
  // Stores, then re-applies to every open base form (also when the value is unchanged).
  void SetEnabled(bool value);
  TNavigationKeys DefaultNavigationKeys() const { return FDefaultNavigationKeys; }
  void SetDefaultNavigationKeys(TNavigationKeys keys) { FDefaultNavigationKeys = keys; }

private:
  bool FEnabled = true;
  TNavigationKeys FDefaultNavigationKeys = TNavigationKeys::All();
};
extern TcsEZFormOptions* EZFormOptions;

// Placed on a form, its keys replace the form's own.
class TcsEZKeys : public TComponent {
public:
  explicit TcsEZKeys(TComponent* owner);
  TNavigationKeys NavigationKeys() const { return FNavigationKeys; }
  void SetNavigationKeys(TNavigationKeys keys) { FNavigationKeys = keys; }

private:
  TNavigationKeys FNavigationKeys;
};

class TcsEZForm : public TForm {
public:
  explicit TcsEZForm(TComponent* owner = nullptr);

  TNavigationKeys NavigationKeys() const { return FNavigationKeys; }
  // Stores; with the scheme on and a remembered default button, a change of nkEnter makes
  // that button default again (nkEnter left out) or takes its default flag (nkEnter put in).
  void SetNavigationKeys(TNavigationKeys keys);
  // Whether the form takes over a key of this kind while ctrl has the focus.
  virtual bool CanIntercept(TNavigationKey keyType, TControl* ctrl);
  // Runs the remembered default button's OnClick with the form as sender.
  virtual void SelectDefaultBtn();
  TButton* OldDefaultBtn() const { return FOldDefaultBtn; }
  bool OldKeyPreview() const { return FOldKeyPreview; }

protected:
  // The construction steps, once the screen's own design (controls, handlers) is in place.
  void Loaded() override;

private:
  friend class TcsEZFormOptions;
  TNavigationKeys FNavigationKeys = TNavigationKeys::All();
  TButton* FOldDefaultBtn = nullptr;
  bool FOldKeyPreview = false;
  TKeyEvent FOldOnKeyDown;
  TKeyPressEvent FOldOnKeyPress;
  void EZFormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void EZFormKeyPress(TObject* Sender, TChar& Key);
};
