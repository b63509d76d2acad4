/*
 * Runs the forms side of the UI: showing and closing forms, modal loops, keyboard focus, input
 * dispatch, timers and error reports. Input enters through the dispatch methods of the one
 * application object, which pick the form that may take it and pass the event to a control;
 * drawing, waiting and dialogs go out through a UIDriver. The application keeps raw pointers to
 * forms and timers, so their constructors register them and their destructors must remove them.
 * Handlers may close forms, move the focus or destroy objects, so state is read again after many
 * handler calls.
 */
#include "platform/ui/forms.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace {
// Stands in when no window or script is installed: forms can exist and be driven by code,
// but nothing can wait for an answer.
class NullDriver : public UIDriver {
public:
  void ShowForm(TForm&) override {}
  void HideForm(TForm&) override {}
  void FormDestroyed(TForm&) override {}
  void ControlDestroyed(TControl&) override {}
  // The throw unwinds through ShowModal, whose catch block hides the form again and gives
  // activation back before passing the error on.
  void RunModal(TForm& f) override {
    throw EInvalidOperation("Sem interface para mostrar a janela modal " + f.Name);
  }
  void RunMainLoop() override {}
  void ProcessMessages() override {}
  void Wake() override {}
  void Invalidate() override {}
  void TimersChanged() override {}
  TModalResult ShowDialog(const TDialogRequest& r) override {
    throw EInvalidOperation("Sem interface para mostrar a mensagem: " + r.text);
  }
  void Beep() override {}
  void BeginMoveDrag(TForm&) override {}
  // TScreen takes its size from the driver, so with no window installed the screen measures 1920
  // by 1080.
  TRect ScreenRect() override { return TRect{0, 0, 1920, 1080}; }
  std::string ClipboardText() override { return clip_; }
  void SetClipboardText(const std::string& t) override { clip_ = t; }

private:
  std::string clip_;
};

UIDriver& Null() {
  static UIDriver* d = new NullDriver;   // never destroyed: controls may outlive static teardown
  return *d;
}

// Built on the first call and never deleted, so form and timer destructors that run at static
// teardown still find the lists they remove themselves from.
TApplication& TheApplication() {
  static TApplication* a = new TApplication;
  return *a;
}
}  // namespace

TApplication* Application = &TheApplication();
static TScreen theScreen;
TScreen* Screen = &theScreen;

// ---- TForm --------------------------------------------------------------------------------
TForm::TForm(TComponent* owner) : TWinControl(owner) {
  // A form starts hidden, unlike its controls; Show and ShowModal test this flag, and ShowModal
  // refuses a form already visible.
  visible_ = false;
  Application->forms_.push_back(this);
}

TForm::~TForm() {
  auto& a = *Application;
  a.forms_.erase(std::remove(a.forms_.begin(), a.forms_.end(), this), a.forms_.end());
  a.modal_.erase(std::remove(a.modal_.begin(), a.modal_.end(), this), a.modal_.end());
  if (a.activeForm_ == this) a.activeForm_ = nullptr;
  if (a.mainForm_ == this) a.mainForm_ = nullptr;
  // A modal form remembers which form to reactivate when it ends. Clearing that here keeps
  // ShowModal from activating a destroyed form.
  for (TForm* f : a.forms_)
    if (f->previousInputForm_ == this) f->previousInputForm_ = nullptr;
  a.Driver().FormDestroyed(*this);
}

// Show and ShowModal both call this, so OnCreate runs before the first showing even if nobody
// called it earlier. The flag is set before the handlers run: an OnCreate that calls Show does not
// start a second OnCreate.
void TForm::AfterConstruction() {
  if (constructed_) return;
  constructed_ = true;
  Loaded();
  if (OnCreate) OnCreate(this);
}

void TForm::SetVisible(bool v) {
  if (v) Show();
  else Hide();
}

// On a form already visible this only brings activation, without a second OnShow.
void TForm::Show() {
  AfterConstruction();
  if (visible_) {
    if (Application->MayTakeInput(this)) Activate();
    return;
  }
  visible_ = true;
  Application->Driver().ShowForm(*this);
  if (OnShow) OnShow(this);
  // OnShow may have hidden the form again, so visibility is read anew before activating.
  if (visible_ && Application->MayTakeInput(this)) Activate();
}

void TForm::Hide() {
  if (!visible_) return;
  if (modal_) {
    // Hiding a modal form ends its loop as a cancel would.
    if (modalResult_ == mrNone) SetModalResult(mrCancel);
    return;
  }
  Deactivate();
  visible_ = false;
  Application->Driver().HideForm(*this);
  if (OnHide) OnHide(this);
  // Activation goes to the main form, not to whichever form was active before; a visible main form
  // under a modal screen is left alone by the MayTakeInput test.
  if (TForm* next = Application->MainForm(); next && next != this && next->Visible() && Application->MayTakeInput(next))
    next->Activate();
}

// Blocks until the form has a result that its close handlers accept. The form joins the modal
// stack before it is shown, so input already belongs to it while OnShow runs.
TModalResult TForm::ShowModal() {
  AfterConstruction();
  if (visible_ || modal_) throw EInvalidOperation("Não é possível tornar modal uma janela visível");
  auto& a = *Application;
  // Read before this form is pushed on modal_; afterwards InputForm would return this form itself.
  previousInputForm_ = a.InputForm();
  if (previousInputForm_) previousInputForm_->Deactivate();
  modal_ = true;
  modalResult_ = mrNone;
  a.modal_.push_back(this);
  // Shared by the normal and the failing way out, so an exception from OnShow or the driver also
  // takes the form off the modal stack and restores the previous form.
  auto finish = [&] {
    Deactivate();
    visible_ = false;
    a.Driver().HideForm(*this);
    a.modal_.erase(std::remove(a.modal_.begin(), a.modal_.end(), this), a.modal_.end());
    modal_ = false;
    if (OnHide) a.Guard([&] { OnHide(this); });
    // Copied out and cleared first, because activating the previous form runs its handlers, and
    // one of them may show this form modally again and set the field anew.
    TForm* back = previousInputForm_;
    previousInputForm_ = nullptr;
    if (back && back->Visible() && a.MayTakeInput(back)) back->Activate();
  };
  try {
    visible_ = true;
    a.Driver().ShowForm(*this);
    if (OnShow) OnShow(this);
    // OnShow or OnActivate may already have set a result, so it is tested after each, and the
    // driver's loop is entered only if the form is still open.
    if (!ModalDone()) {
      Activate();
      if (!ModalDone()) a.Driver().RunModal(*this);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return modalResult_;
}

// Closes nothing by itself: ModalDone acts on the result when next asked.
void TForm::SetModalResult(TModalResult r) {
  modalResult_ = r;
  Application->Driver().Wake();
}

// Not a plain query: with a result pending it runs the close handlers. For example, mrCancel
// refused by OnCloseQuery goes back to mrNone and the answer is false, so the loop goes on.
// Termination skips the handlers and cannot be refused.
bool TForm::ModalDone() {
  if (Application->Terminated()) {
    modalResult_ = mrCancel;
    return true;
  }
  if (modalResult_ == mrNone) return false;
  CloseModal();
  return modalResult_ != mrNone;
}

bool TForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

// The action starts as caNone so that a refused CloseQuery and an OnClose answering caNone end the
// same way, with the result cleared and the form open. A handler that throws also keeps the form
// open, and its error is reported here instead of ending the modal loop.
void TForm::CloseModal() {
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      if (OnClose) OnClose(this, action);
    }
    if (action == caNone) modalResult_ = mrNone;
  } catch (const std::exception& e) {
    modalResult_ = mrNone;
    Application->HandleException(e);
  }
}

// A modal form only gets a cancel result here; its close handlers are asked later, through
// ModalDone. Otherwise they run at once, and closing the main form ends the program.
void TForm::Close() {
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  // A close handler that calls Close again returns here instead of asking the handlers a second
  // time. The Reset object lowers the flag on each way out, exceptions included.
  if (closing_) return;
  closing_ = true;
  struct Reset {
    bool& b;
    ~Reset() { b = false; }
  } reset{closing_};
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  if (Application->MainForm() == this) Application->Terminate();
  else Hide();
}

// On an inactive form this only remembers the control, and Activate focuses it later. The form
// itself counts as no control.
void TForm::SetActiveControl(TWinControl* c) {
  if (c == this) c = nullptr;
  if (c && (c->ParentForm() != this || !c->CanFocus()))
    throw EInvalidOperation("Não é possível focar uma janela desabilitada ou invisível");
  // Counted even when the control is the same one, since TKeyUse compares this number to learn
  // that a handler set the focus.
  ++focusSets_;
  activeControl_ = c;
  if (active_) SetFocusedControl(c);
}

// Moves the focus by leaving controls upward to the common container, then entering downward. From
// an edit in panel A to an edit in panel B, the order is: leave the edit, leave A, enter B, enter
// the new edit. False means a handler started another focus change, which then stands.
bool TForm::SetFocusedControl(TWinControl* c) {
  if (c == this) c = nullptr;
  auto& a = *Application;
  // Each call takes a new number. If this call holds 5 and an OnExit handler sets the focus, the
  // inner call takes 6; on return 5 no longer matches and this call stops, leaving the inner
  // choice in place.
  int mine = ++a.focusCount_;
  activeControl_ = c;
  a.Driver().Invalidate();
  // Leave the old control and its containers that do not hold the new one. A control whose
  // OnExit is running (a handler there moves the focus elsewhere) is not left a second time.
  while (focusedControl_ && !focusedControl_->ContainsControl(c)) {
    TWinControl* leaving = focusedControl_;
    if (leaving != leaving_) {
      struct Restore {
        TWinControl*& ref;
        TWinControl* old;
        ~Restore() { ref = old; }
      } restore{leaving_, leaving_};
      leaving_ = leaving;
      leaving->DoExit();
      if (mine != a.focusCount_) return false;
    }
    TWinControl* up = leaving->Parent();
    // The form itself is kept as null, which ends the loop at the top level.
    focusedControl_ = up == this ? nullptr : up;
  }
  if (!c) return true;
  // Enter the containers below the common one, then the control.
  std::vector<TWinControl*> path;
  // Collected from the control outward and walked in reverse below, so containers are entered
  // before what they hold.
  for (TWinControl* w = c; w && w != this && w != focusedControl_; w = w->Parent()) path.push_back(w);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    // Advanced before DoEnter, so a focus change made by that handler leaves the containers
    // entered so far and no others.
    focusedControl_ = *it;
    (*it)->DoEnter();
    if (mine != a.focusCount_) return false;
  }
  focusedControl_ = c;
  return true;
}

// Drops the focus from a control and its children without running exit or enter handlers: the
// focus mark moves to the parent. With no active control left, the next Activate looks for a first
// one.
void TForm::DefocusControl(TWinControl* c) {
  if (!c || c == this) return;
  if (focusedControl_ && c->ContainsControl(focusedControl_)) {
    TWinControl* up = c->Parent();
    focusedControl_ = (up == this || !up) ? nullptr : up;
  }
  if (activeControl_ && c->ContainsControl(activeControl_)) activeControl_ = nullptr;
}

void TForm::SelectFirst() {
  if (TWinControl* c = FindNextControl(nullptr, true, true, false)) c->SetFocus();
}

// The flag is raised before OnActivate, so a nested call returns at once.
void TForm::Activate() {
  auto& a = *Application;
  if (active_) return;
  if (a.activeForm_ && a.activeForm_ != this) a.activeForm_->Deactivate();
  active_ = true;
  a.activeForm_ = this;
  if (OnActivate) OnActivate(this);
  // OnActivate may have opened or activated another form, which deactivates this one; setting the
  // focus here would then be wrong.
  if (!active_) return;
  TWinControl* target = activeControl_;
  if (!target || !target->CanFocus()) target = FindNextControl(nullptr, true, true, false);
  if (target) SetFocusedControl(target);
  a.Driver().Invalidate();
}

// The focused control stays recorded and is not exited, so coming back to the same control runs
// neither its exit nor its enter handlers.
void TForm::Deactivate() {
  if (!active_) return;
  active_ = false;
  if (Application->activeForm_ == this) Application->activeForm_ = nullptr;
  if (OnDeactivate) OnDeactivate(this);
}

bool TForm::IsShortCut(WORD key, TShiftState shift) { return Menu && Menu->IsShortCut(key, shift); }

// True means the form used the key and the caller should stop. Tab walks the form's tab order,
// backwards with Shift; Alt combinations and Ctrl+Tab are left to others.
bool TForm::DialogKey(WORD key, TShiftState shift) {
  if (shift.Contains(ssAlt)) return false;
  switch (key) {
    case VK_TAB:
      if (shift.Contains(ssCtrl)) return false;
      SelectNext(activeControl_, !shift.Contains(ssShift), true);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (!activeControl_) return false;
      // Arrows move among the siblings within the active control's parent: right and down go
      // forward, left and up back.
      if (TWinControl* p = activeControl_->Parent())
        p->SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN, false);
      return true;
    case VK_RETURN:
    case VK_ESCAPE: {
      // The form's buttons, in their order on the form: the active one takes Enter, a
      // cancel button Esc.
      std::vector<TWinControl*> all;
      GetTabOrderList(all);
      for (TWinControl* w : all)
        if (auto* b = dynamic_cast<TButton*>(w))
          if (b->DialogKey(key, shift)) return true;
      return false;
    }
    default: return false;
  }
}

void TForm::BeginMoveDrag() { Application->Driver().BeginMoveDrag(*this); }

void TForm::Resized(int w, int h) {
  Width = w;
  Height = h;
  if (OnResize) OnResize(this);
}

// ---- TKeyUse ------------------------------------------------------------------------------
TKeyUse::TKeyUse(TForm* f) : form_(f), input_(Application->InputForm()), sets_(f ? f->FocusSets() : 0) {}

// True once a handler has set the focus or input has passed to another form since construction.
// With no form it is always false.
bool TKeyUse::UsedUp() const {
  return form_ && (form_->FocusSets() != sets_ || Application->InputForm() != input_);
}

// ---- TApplication -------------------------------------------------------------------------
TApplication::TApplication() : TComponent(nullptr) {}
TApplication::~TApplication() { driver_ = nullptr; }

UIDriver& TApplication::Driver() const { return driver_ ? *driver_ : Null(); }
void TApplication::SetDriver(UIDriver* d) { driver_ = d; }

// Forms, timers and the driver stay registered; only the session state goes back to its start.
void TApplication::Reset() {
  pressedOn_.clear();
  terminated_ = false;
  mainForm_ = nullptr;
  activeForm_ = nullptr;
  modal_.clear();
  progressPace_ = TProgressPace();
  NoteInput();
}

void TApplication::Run() {
  if (mainForm_ && !terminated_) mainForm_->Show();
  // Tested again because the main form's OnCreate or OnShow may have called Terminate.
  if (!terminated_) Driver().RunMainLoop();
}

void TApplication::Terminate() {
  terminated_ = true;
  Driver().Wake();
}

void TApplication::ProcessMessages() { Driver().ProcessMessages(); }

void TApplication::ShowProgress(int pos, int max) {
  if (progressPace_.Due(pos, max)) ProcessMessages();
}

// Both ends are due at once, so Due(100, 100) shows the last step however soon it follows the one
// before. With max 0, each call is due, as pos is then either at most 0 or at least max.
bool TProgressPace::Due(int pos, int max) {
  const uint64_t now = GetTickCount();
  // A clock set back (tests set it) counts as time passed.
  const bool due = pos <= 0 || pos >= max || !shown_ || now < last_ || now - last_ >= kIntervalMs;
  // The time moves only when a step is shown; noting it on each call would let a fast series
  // postpone the next step for ever.
  if (due) {
    shown_ = true;
    last_ = now;
  }
  return due;
}

// Chooses what the clerk reads. A database error with code 208 and message 'x' becomes the
// Portuguese sentence followed by 'x (erro 208)'.
std::string ExceptionText(const std::exception& e) {
  if (auto* db = dynamic_cast<const EDatabaseError*>(&e)) {
    // The data layer's own texts and the record-in-use refusal are written for the clerk; what
    // the server says is not, so it comes as the detail of a Portuguese sentence.
    if (db->ErrorCode == 0 || db->ErrorCode == 1205) return db->Message();
    return "Erro no banco de dados; a operação não foi concluída.\n\n" + db->Message() + " (erro " +
           std::to_string(db->ErrorCode) + ")";
  }
  if (dynamic_cast<const Exception*>(&e)) return e.what();
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "Memória insuficiente; a operação não foi concluída.";
  // Any other failure's text is the library's ("vector::_M_range_check", "std::bad_cast"), which
  // tells the clerk nothing: it goes to the log (HandleException), the clerk gets the sentence.
  return "Erro interno do programa; a operação não foi concluída.";
}

// Swallows whatever the log handler throws, so that a failing log does not keep HandleException
// from showing the dialog.
void TApplication::LogException(const std::exception& e) {
  try {
    if (OnLogException) OnLogException(e);
    else std::fprintf(stderr, "quirel: erro num tratador de evento: %s\n", e.what());
  } catch (...) {
  }
}

void TApplication::HandleException(const std::exception& e) {
  // Logged first, so that a failure is on record even when no dialog can show it.
  LogException(e);
  try {
    TDialogRequest r;
    r.type = TMsgDlgType::mtError;
    r.caption = Title;
    r.text = ExceptionText(e);
    Driver().ShowDialog(r);
  } catch (const std::exception& inner) {
    std::fprintf(stderr, "quirel: %s\n", ExceptionText(e).c_str());
  }
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return ::MessageBox(text, caption, flags);
}

// The topmost modal form owns the input even before it is activated.
TForm* TApplication::InputForm() const {
  if (!modal_.empty()) return modal_.back();
  return activeForm_;
}

void TApplication::NoteInput() { ::NoteInput(); }
uint64_t TApplication::LastInputTick() const { return ::LastInputTick(); }
void TApplication::SetLastInputTick(uint64_t tick) { ::SetLastInputTick(tick); }

// A key is offered in turn to the form's shortcuts, the main form's shortcuts, the form's
// navigation, and then the focused control's KeyDown and KeyPress. Whoever uses it ends the chain.
void TApplication::DispatchKey(WORD key, TShiftState shift, TChar ch) {
  NoteInput();
  TForm* f = InputForm();
  if (!f) return;
  TWinControl* t = f->FocusedControl() ? f->FocusedControl() : f;
  // Noted before any handler runs, so that DispatchKeyUp can tell whether the release still
  // belongs to the control that got the press.
  if (key != 0) pressedOn_[key] = t;
  bool handled = false;
  Guard([&] {
    if (key != 0 && key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) {
      if (f->IsShortCut(key, shift)) return;
      // The main form's menu answers its shortcuts while no modal screen is open.
      if (modal_.empty() && mainForm_ && mainForm_ != f && mainForm_->IsShortCut(key, shift)) return;
      bool nav = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || (key >= VK_LEFT && key <= VK_DOWN);
      // An unmodified navigation key the control does not want for itself, but whose handler asks
      // to see it: KeyDown runs first and DialogKey after it. Without such a handler, DialogKey
      // comes first on the next line.
      handled = nav && shift.NoKeys() && !t->WantsKey(key, shift) && t->HandlesKey(key);
      if (nav && !handled && !t->WantsKey(key, shift) && f->DialogKey(key, shift)) return;
    }
    // A copy, because KeyDown can set it to 0 to cancel the key, while the original is still
    // needed for DialogKey.
    WORD k = key;
    const TKeyUse use(f);
    t->KeyDown(k, shift);
    // After the focus was set or another form took over, the character is not typed and the old
    // target is not touched again.
    if (use.UsedUp()) return;
    // The screen's handler saw a navigation key it declares first: one it cleared (or that
    // took its control away) is gone whole, no tab typed; one it left moves the focus as it
    // would have.
    if (handled && (k == 0 || f->FocusedControl() != t || f->DialogKey(key, shift))) return;
    // The character was already on its way to the same control, as with the toolkit's
    // message queue: clearing the key in OnKeyDown does not stop OnKeyPress.
    if (ch != 0) {
      TChar c = ch;
      t->KeyPress(c);
    }
  });
}

void TApplication::DispatchKeyUp(WORD key, TShiftState shift) {
  auto pressed = pressedOn_.find(key);
  if (pressed == pressedOn_.end()) return;   // pressed elsewhere (a dialog, another program)
  TWinControl* pressedOn = pressed->second;
  // Removed before the other tests, so one press answers at most one release even when that
  // release is dropped. The saved pointer is only compared, never followed.
  pressedOn_.erase(pressed);
  TForm* f = InputForm();
  if (!f) return;
  TWinControl* t = f->FocusedControl() ? f->FocusedControl() : f;
  if (t != pressedOn) return;   // the press moved the focus: the release is not the new control's
  Guard([&] {
    WORD k = key;
    t->KeyUp(k, shift);
  });
}

void TApplication::MouseDown(TControl& c, TMouseButton b, TShiftState s, int x, int y, int caretPos) {
  NoteInput();
  TForm* f = c.ParentForm();
  if (!f || !MayTakeInput(f) || !f->Visible()) return;   // under a modal screen: no input
  Guard([&] {
    // The form is activated before the control takes the focus, because an inactive form would
    // only remember the control.
    if (!f->Active()) f->Activate();
    bool gained = false;
    auto* w = dynamic_cast<TWinControl*>(&c);
    if (b == TMouseButton::mbLeft && w && w->FocusOnClick() && !w->Focused() && w->CanFocus()) {
      // Raised only while SetFocus runs, and lowered on an exception too, so it marks a focus
      // change caused by the click.
      w->lButtonDown_ = true;
      try {
        w->SetFocus();
      } catch (...) {
        w->lButtonDown_ = false;
        throw;
      }
      w->lButtonDown_ = false;
      // Read back instead of assumed: an enter or exit handler may have sent the focus elsewhere.
      gained = w->Focused();
    }
    bool enabled = true;
    // One disabled container is enough to stop the click: an enabled edit in a disabled panel gets
    // no MouseDown.
    for (TControl* p = &c; p; p = p->Parent()) enabled = enabled && p->Enabled();
    if (enabled) c.MouseDown(b, s, x, y, caretPos, gained);
  });
}

void TApplication::MouseUp(TControl& c, TMouseButton b, TShiftState s, int x, int y) {
  NoteInput();
  TForm* f = c.ParentForm();
  if (!f || !MayTakeInput(f) || !f->Visible()) return;
  Guard([&] {
    c.MouseUp(b, s, x, y);
    // A right click opens the pop-up menu of the control, or of the nearest parent with one.
    if (b != TMouseButton::mbRight) return;
    for (TControl* p = &c; p; p = p->Parent())
      if (p->PopupMenu) {
        // The nearest menu ends the search even with AutoPopup off, so a parent's menu does not
        // open in its place.
        if (p->PopupMenu->AutoPopup) p->PopupMenu->Popup(x, y, &c);
        return;
      }
  });
}

void TApplication::FireTimers() {
  uint64_t now = GetTickCount();
  // Gathered first, because handlers may create or destroy timers and so change timers_ during the
  // walk.
  std::vector<TTimer*> due;
  for (TTimer* t : timers_)
    if (t->enabled_ && t->interval_ > 0 && t->OnTimer && !t->firing_ && now >= t->due_) due.push_back(t);
  auto alive = [&](TTimer* t) { return std::find(timers_.begin(), timers_.end(), t) != timers_.end(); };
  for (TTimer* t : due) {
    // An earlier handler in this round may have destroyed, disabled or started this timer. The
    // alive test must come first, as it alone does not follow the pointer.
    if (!alive(t) || !t->enabled_ || t->firing_) continue;
    // Counted from now, not from the missed time: with interval 100, due at 1000 and fired at
    // 1350, the next is 1450 and the missed ones are dropped.
    t->due_ = now + uint64_t(t->interval_);
    // Keeps the timer from firing inside its own handler, for instance when that handler opens a
    // modal form whose loop calls FireTimers.
    t->firing_ = true;
    Guard([&] { t->OnTimer(t); });
    if (alive(t)) t->firing_ = false;
  }
}

// Gives -1 when no timer is waiting and 0 when one is overdue: at 1000, timers due at 1250 and 900
// give 0. It skips the timers FireTimers would skip; otherwise a caller would be told 0 again and
// again for a timer that does not fire.
int64_t TApplication::MsToNextTimer() const {
  uint64_t now = GetTickCount();
  int64_t best = -1;
  for (const TTimer* t : timers_) {
    if (!t->enabled_ || t->interval_ <= 0 || !t->OnTimer || t->firing_) continue;
    int64_t wait = t->due_ > now ? int64_t(t->due_ - now) : 0;
    if (best < 0 || wait < best) best = wait;
  }
  return best;
}

// ---- TScreen ------------------------------------------------------------------------------
TWinControl* TScreen::ActiveControl() const {
  // The form that takes input, so under a modal screen this is the modal form's control.
  TForm* f = Application->InputForm();
  return f ? f->ActiveControl() : nullptr;
}
int TScreen::Width() const { return Application->Driver().ScreenRect().Width(); }
int TScreen::Height() const { return Application->Driver().ScreenRect().Height(); }

// ---- TTimer -------------------------------------------------------------------------------
TTimer::TTimer(TComponent* owner, std::string_view name) : TComponent(owner, name) {
  Application->timers_.push_back(this);
  Rearm();
}

TTimer::~TTimer() {
  auto& v = Application->timers_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Restarts the whole wait, even when a setter passes the value already held. A negative interval
// counts as 0 here, since converting it to unsigned would give a huge time; FireTimers ignores
// intervals of 0 or less. The due time is set before the driver is told, so it can ask
// MsToNextTimer at once.
void TTimer::Rearm() {
  due_ = GetTickCount() + uint64_t(std::max(interval_, 0));
  Application->Driver().TimersChanged();
}

void TTimer::SetInterval(int ms) {
  interval_ = ms;
  Rearm();
}

void TTimer::SetEnabled(bool e) {
  enabled_ = e;
  Rearm();
}
