/*
 * Takes over a form's key events so that Enter, the arrows and Ctrl+Tab move the focus. Loaded
 * saves the screen's own handlers, key preview and default button, then puts the form's handlers
 * in their place. Those call the saved handler first and move on only if CanIntercept agrees. The
 * shared options object can switch all open forms at once, using what Loaded saved.
 */
#include "core/forms/csezform.h"

#include "platform/ui/dbgrids.h"

namespace {
TcsEZFormOptions& Options() {
  static TcsEZFormOptions options;
  return options;
}
}  // namespace

TcsEZFormOptions* EZFormOptions = &Options();

void TcsEZFormOptions::Init() {
  // Re-applies the switch to open forms, but the key set below does not reach them: each keeps its
  // own.
  SetEnabled(true);
  FDefaultNavigationKeys = TNavigationKeys::All();
}

void TcsEZFormOptions::SetEnabled(bool value) {
  FEnabled = value;
  if (!Application) return;   // still starting up: no form exists yet
  for (TForm* f : Application->Forms()) {
    auto* ez = dynamic_cast<TcsEZForm*>(f);
    if (!ez) continue;
    ez->KeyPreview = value ? true : ez->FOldKeyPreview;
    // Switched off, the button is default again; switched on, it loses the flag only where Enter
    // navigates.
    if (ez->FOldDefaultBtn) ez->FOldDefaultBtn->Default = !(value && ez->FNavigationKeys.Contains(nkEnter));
  }
}

TcsEZKeys::TcsEZKeys(TComponent* owner) : TComponent(owner) {
  // A copy taken at construction: a later change of the defaults does not reach this component.
  FNavigationKeys = EZFormOptions->DefaultNavigationKeys();
}

TcsEZForm::TcsEZForm(TComponent* owner) : TForm(owner) {}

void TcsEZForm::Loaded() {
  FOldKeyPreview = KeyPreview;
  FOldDefaultBtn = nullptr;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(Components(i)); b && b->Default) {
      FOldDefaultBtn = b;
      break;
    }
  // Must run once per form: a second pass would save EZFormKeyDown as the screen's handler, and it
  // would call itself without end.
  if (OnKeyDown) FOldOnKeyDown = OnKeyDown;
  if (OnKeyPress) FOldOnKeyPress = OnKeyPress;
  OnKeyDown = Method(this, &TcsEZForm::EZFormKeyDown);
  OnKeyPress = Method(this, &TcsEZForm::EZFormKeyPress);
  TcsEZKeys* keys = nullptr;
  for (int i = 0; i < ComponentCount() && !keys; ++i) keys = dynamic_cast<TcsEZKeys*>(Components(i));
  if (keys) SetNavigationKeys(keys->NavigationKeys());
  else if (FNavigationKeys.Empty()) SetNavigationKeys(EZFormOptions->DefaultNavigationKeys());
  if (EZFormOptions->Enabled()) {
    KeyPreview = true;
    // SetNavigationKeys touches the flag only when nkEnter changes, so a form that starts with all
    // keys and keeps them loses it here.
    if (FOldDefaultBtn && FNavigationKeys.Contains(nkEnter)) FOldDefaultBtn->Default = false;
  }
}

void TcsEZForm::SetNavigationKeys(TNavigationKeys keys) {
  TNavigationKeys old = FNavigationKeys;
  FNavigationKeys = keys;
  if (EZFormOptions->Enabled() && FOldDefaultBtn && old.Contains(nkEnter) != keys.Contains(nkEnter))
    FOldDefaultBtn->Default = !keys.Contains(nkEnter);
}

bool TcsEZForm::CanIntercept(TNavigationKey keyType, TControl* ctrl) {
  if (!EZFormOptions->Enabled() || !FNavigationKeys.Contains(keyType)) return false;
  switch (keyType) {
    case nkEnter:
      // With no focused control both casts give null, so Enter is still taken, while the arrows
      // below are not.
      if (auto* memo = dynamic_cast<TMemo*>(ctrl); memo && memo->WantReturns) return false;
      return dynamic_cast<TCustomDBGrid*>(ctrl) == nullptr;
    case nkUpDnArrows:
      return dynamic_cast<TEdit*>(ctrl) != nullptr || dynamic_cast<TCustomMaskEdit*>(ctrl) != nullptr;
    case nkCtrlTab:
      return true;
  }
  return false;
}

void TcsEZForm::SelectDefaultBtn() {
  if (FOldDefaultBtn && FOldDefaultBtn->OnClick) FOldDefaultBtn->OnClick(this);
}

// The screen's own handler first; a key it used up by setting the focus (TKeyUse) moves it no
// further.
void TcsEZForm::EZFormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  // Made before the screen's handler runs, so that it can tell a focus change made there.
  const TKeyUse use(this);
  if (FOldOnKeyDown) FOldOnKeyDown(Sender, Key, Shift);
  if (!EZFormOptions->Enabled() || Key == 0 || use.UsedUp()) return;
  if (Key == VK_DOWN || Key == VK_UP) {
    if (CanIntercept(nkUpDnArrows, ActiveControl())) SelectNext(ActiveControl(), Key == VK_DOWN, true);
  } else if (Shift.Contains(ssCtrl) && Key == VK_TAB && CanIntercept(nkCtrlTab, ActiveControl())) {
    Key = 0;
    SelectNext(ActiveControl(), !Shift.Contains(ssShift), true);
  }
}

void TcsEZForm::EZFormKeyPress(TObject* Sender, TChar& Key) {
  const TKeyUse use(this);
  if (FOldOnKeyPress) FOldOnKeyPress(Sender, Key);
  // Tested before the switch, so a used-up key is swallowed even with the scheme off.
  if (use.UsedUp()) {
    Key = 0;
    return;
  }
  if (EZFormOptions->Enabled() && Key == 13 && CanIntercept(nkEnter, ActiveControl())) {
    Key = 0;
    SelectNext(ActiveControl(), true, true);
  }
}
