#pragma once
// Forms, the application object and the screen: showing (modal or not), closing, focus
// order with OnEnter/OnExit, keyboard routing with KeyPreview, menu shortcuts, timers.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/driver.h"

class TMainMenu;
class TTimer;

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm : public TWinControl {
public:
  explicit TForm(TComponent* owner = nullptr);
  ~TForm() override;

  // Runs the steps a form takes once it is fully built (Loaded, then OnCreate). Called by
  // CreateForm/NewForm, and at the latest when the form is first shown.
  void AfterConstruction();

  bool KeyPreview = false;
  TFormBorderStyle BorderStyle = bsSizeable;
  unsigned BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition Position = poDesigned;
  TFormStyle FormStyle = fsNormal;
  TWindowState WindowState = wsNormal;
  bool AlphaBlend = false;
  int AlphaBlendValue = 255;
  bool TransparentColor = false;
  TColor TransparentColorValue = clNone;
  TMainMenu* Menu = nullptr;

  TNotifyEvent OnCreate, OnShow, OnHide, OnActivate, OnDeactivate, OnResize;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void SetVisible(bool v) override;
  void Show();
  void Hide();
  // Shows the form and returns when its ModalResult is set (or the application ends, which
  // gives mrCancel).
  TModalResult ShowModal();
  // Modal: ModalResult := mrCancel. Otherwise asks OnCloseQuery and OnClose; closing the main
  // form ends the application.
  void Close();
  bool Modal() const { return modal_; }
  // A modal form's: the form that took input before it showed and takes it again once it goes.
  TForm* PreviousInputForm() const { return previousInputForm_; }

  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r);
  // For the drivers' modal loops: true once the modal form may close (runs OnCloseQuery and
  // OnClose when a result was set; either may keep it open).
  bool ModalDone();

  // The control that has (or will have, when the form is activated) the focus.
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* c);
  // The control whose OnEnter ran last (the form itself when none).
  TWinControl* FocusedControl() const { return focusedControl_; }
  // Grows every time the focus is set on this form (SetFocus, ActiveControl, SelectNext, a
  // click), also onto the control that has it already: TKeyUse reads it.
  int FocusSets() const { return focusSets_; }
  // Moves the focus: OnExit of the old control and its containers, then OnEnter of the new
  // one's. False when a handler moved the focus elsewhere meanwhile.
  bool SetFocusedControl(TWinControl* c);
  // Takes the focus away from c (being hidden, disabled or removed) without events.
  void DefocusControl(TWinControl* c);
  void SelectFirst();
  bool Active() const { return active_; }
  void Activate();     // becomes the form that receives input
  void Deactivate();

  // Menu shortcut of this form's menu; true when one ran.
  bool IsShortCut(WORD key, TShiftState shift);
  // The form's own handling of navigation keys the control did not want: Tab, arrows,
  // Enter (default button) and Esc (cancel button).
  virtual bool DialogKey(WORD key, TShiftState shift);

  // Lets the operator drag the window with the mouse button that is down now.
  void BeginMoveDrag();

  // The window size changed (the driver tells); runs OnResize.
  void Resized(int w, int h);

protected:
  // Design is in place: the place for base forms to look at what the screen declared.
  virtual void Loaded() {}

private:
  friend class TApplication;
  bool constructed_ = false;
  bool modal_ = false;
  bool active_ = false;
  bool closing_ = false;
  TModalResult modalResult_ = mrNone;
  TWinControl* activeControl_ = nullptr;
  TWinControl* focusedControl_ = nullptr;
  TWinControl* leaving_ = nullptr;   // the control whose OnExit runs
  int focusSets_ = 0;
  TForm* previousInputForm_ = nullptr;
  void CloseModal();
  bool CloseQuery();
};

// One rule for every key: a key is used up once a handler of it has set the focus, whether it
// moved it on (the code looked up, the next field given the keyboard) or put it back where it
// stands (a refused entry keeps the clerk there). What would come after it is not run, neither
// where the keyboard went nor where it was: the control's own handler after the form's
// preview, the control's own behaviour, the form's navigation (Tab, arrows, Enter-as-Tab, the
// default button) and the key's character. A handler that opens a screen sets nothing by that
// alone (the screen's focus is its own), unless it leaves another form taking the input.
class TKeyUse {
public:
  // Watches the focus of form f (the form of the key's control) from now on.
  explicit TKeyUse(TForm* f);
  bool UsedUp() const;

private:
  TForm* form_;
  TForm* input_;
  int sets_;
};

// Creates a form of class T and runs its after-construction steps.
template <class T, class... A>
std::unique_ptr<T> NewForm(A&&... args) {
  auto f = std::make_unique<T>(std::forward<A>(args)...);
  f->AfterConstruction();
  return f;
}

// The pace at which a long operation shows its progress. Its callback sets its bar on every
// step (model setters, cheap) and pumps messages only when the step is due: the first and the
// last always, any other when a 25th of a second has passed on the model's clock since the last
// one shown, so the window repaints at most that often whatever the number of items, and the
// work is not slowed by showing itself.
class TProgressPace {
public:
  static constexpr uint64_t kIntervalMs = 40;
  // Whether step `pos` of `max` is to be shown now (and, when it is, noted as shown).
  bool Due(int pos, int max);

private:
  bool shown_ = false;
  uint64_t last_ = 0;
};

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  std::string Title;
  bool MainFormOnTaskBar = false;
  TForm* MainForm() const { return mainForm_; }
  void SetMainForm(TForm* f) { mainForm_ = f; }
  // Creates a form owned by the application; the first one becomes the main form.
  template <class T>
  void CreateForm(T*& ref) {
    auto f = std::make_unique<T>(this);
    ref = f.get();
    Adopt(std::move(f));
    ref->AfterConstruction();
    if (!mainForm_) mainForm_ = ref;
  }
  void Initialize() {}
  // Shows the main form and runs the message loop until the application terminates.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();
  // The message pump of a long operation's progress callback, step `pos` of `max`: messages are
  // processed when the step is due (TProgressPace, one for the whole program, since one
  // operation runs at a time).
  void ShowProgress(int pos, int max);

  // The installed driver (a harmless one that refuses modal screens and dialogs when none is).
  UIDriver& Driver() const;
  void SetDriver(UIDriver* d);
  // Back to the state of a fresh process (for tests): not terminated, no main form.
  void Reset();

  // Error handling of event handlers: the failure is logged (OnLogException, else the error
  // output) and shown in the error dialog in Portuguese (ExceptionText), so no button fails
  // in silence.
  void HandleException(const std::exception& e);
  // The logging half of HandleException, for a screen that tells the clerk a failure in its own
  // words: OnLogException (else stderr); a failure of the log itself is swallowed.
  void LogException(const std::exception& e);
  std::function<void(const std::exception&)> OnLogException;
  template <class F>
  void Guard(F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      HandleException(e);
    }
  }
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

  // Input from the driver. Keys go to the focused control of the form that takes input:
  // menu shortcuts, then the form's navigation keys the control does not want, then
  // OnKeyDown (form first with KeyPreview) and, for keys that type a character, OnKeyPress.
  void DispatchKey(WORD key, TShiftState shift, TChar ch);
  // A key's release goes to the control that took its press, while that control still has
  // the focus: an Enter whose press moved the focus onto a button (or into a grid) does not
  // act there when it is let go, nor does the release of a key pressed in a dialog.
  void DispatchKeyUp(WORD key, TShiftState shift);
  // Mouse: a left click first gives the focus to a control that takes it.
  void MouseDown(TControl& c, TMouseButton b, TShiftState s, int x, int y, int caretPos = -1);
  void MouseUp(TControl& c, TMouseButton b, TShiftState s, int x, int y);
  // The tick of the last keyboard or mouse input this program received.
  // (Kept by the OS layer, which the idle time reads.)
  uint64_t LastInputTick() const;
  void SetLastInputTick(uint64_t tick);
  void NoteInput();

  // The form that receives input now: the top modal form, else the active one.
  TForm* InputForm() const;
  // Whether f may take input now: no modal screen is open, or f is the top one.
  bool MayTakeInput(const TForm* f) const { return modal_.empty() ? true : modal_.back() == f; }
  TForm* ActiveForm() const { return activeForm_; }
  const std::vector<TForm*>& Forms() const { return forms_; }
  const std::vector<TForm*>& ModalForms() const { return modal_; }

  // Timers: fires every enabled timer whose interval has passed on the tick clock.
  void FireTimers();
  // Milliseconds until the next timer is due; -1 without enabled timers.
  int64_t MsToNextTimer() const;

  // Focus bookkeeping: grows on every focus change, so a handler's move is noticed.
  int FocusCount() const { return focusCount_; }

private:
  friend class TForm;
  friend class TTimer;
  UIDriver* driver_ = nullptr;
  TProgressPace progressPace_;
  TForm* mainForm_ = nullptr;
  TForm* activeForm_ = nullptr;
  bool terminated_ = false;
  std::vector<TForm*> forms_;
  std::vector<TForm*> modal_;
  std::vector<TTimer*> timers_;
  int focusCount_ = 0;
  std::map<WORD, TWinControl*> pressedOn_;   // the control each key still down was pressed on
};

// The text the error dialog shows for a failure that escaped an event handler: the program's
// own messages as they are, a database error in Portuguese with the server's words as detail,
// anything else (no memory, an internal fault) as a Portuguese sentence, no library's text.
std::string ExceptionText(const std::exception& e);

extern TApplication* Application;

class TScreen {
public:
  int FormCount() const { return int(Application->Forms().size()); }
  TForm* Forms(int i) const { return Application->Forms().at(i); }
  TForm* ActiveForm() const { return Application->InputForm(); }
  TWinControl* ActiveControl() const;
  int Width() const;
  int Height() const;
};
extern TScreen* Screen;
