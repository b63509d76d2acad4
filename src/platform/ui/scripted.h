#pragma once
// The scripted driver: installed in place of the window so tests drive screens directly.
// It owns the program clock (date, time and tick counter) and the idle time, types keys,
// clicks, answers dialogs from a queue and runs a script for each modal screen.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/ui/driver.h"
#include "platform/ui/forms.h"

class TCustomEdit;

class TScriptedDriver : public UIDriver {
public:
  // Installs itself and a fixed clock (15/03/2024 10:00:00); the application starts afresh.
  TScriptedDriver();
  ~TScriptedDriver() override;

  // ---- clock and idle time ----
  void SetNow(TDateTime t);
  TDateTime NowValue() const { return now_; }
  uint64_t Tick() const { return tick_; }
  // Lets time pass without input: the clock moves and every timer fires when it is due
  // (also while a modal screen's script runs) until the application terminates.
  void Advance(double seconds);
  // The last keyboard or mouse input happened this many seconds ago.
  void SetIdleSeconds(int64_t seconds);
  int64_t IdleSeconds() const;

  // ---- input (each counts as activity) ----
  void Key(WORD key, TShiftState shift = {});   // down, the character it types, up
  void Type(std::string_view text);             // every character as its key
  void Focus(TWinControl& c);                   // moves the focus there as the operator would
  void Click(TControl& c);                      // a left click in the middle of the control
  void ClickAt(TCustomEdit& e, int caretPos);   // a left click at a character position
  void ClickMenu(class TMenuItem& item);
  TWinControl* Focused() const;
  // What the operator does while a handler pumps messages (the window system's input read by
  // ProcessMessages): run at every pump until cleared, not from within itself. Input is refused
  // while the program waits (platform/ui/busy.h), as in the window.
  std::function<void()> OnPump;

  // ---- dialogs ----
  struct Dialog {
    TDialogRequest request;
    TModalResult answer;
  };
  std::vector<Dialog> Dialogs;
  // Answers for the next questions, in order. A box with only OK needs none.
  void Answer(TModalResult r) { answers_.push_back(r); }
  // The next question is answered with Enter: its default button.
  void AnswerEnter() { answers_.push_back(kEnter); }
  std::string LastMessage() const { return Dialogs.empty() ? "" : Dialogs.back().request.text; }

  // ---- file and folder dialogs ----
  // The path the next file or folder dialog returns; an empty path cancels it.
  void AnswerFile(std::string path) { files_.push_back(std::move(path)); }
  std::vector<TFileDialogRequest> FileDialogs;   // what the program asked, in order

  // ---- pop-up menus ----
  // Right-clicks the control and picks the item of that name from the menu that opens
  // (after its OnPopup ran). False when no menu opened or the item is missing or disabled.
  bool Popup(TControl& c, const std::string& itemName);
  // The name of the item the next pop-up menu returns ("" closes it without a choice).
  void AnswerPopup(std::string itemName) { popups_.push_back(std::move(itemName)); }
  std::vector<std::string> PopupsShown;   // names of the menus that opened

  // ---- other input ----
  void RightClick(TControl& c);
  void DoubleClick(TControl& c);
  // The operator picks a tab, an item, a node or a cell, as a click does.
  void ClickTab(class TPageControl& pc, int index);
  void ClickTitle(class TCustomDBGrid& g, int col);

  // ---- modal screens ----
  // The script acts on the form while it is shown and must leave it closed (a ModalResult
  // set) or the application terminated. "*" matches any form without a script of its own.
  void OnModal(const std::string& formName, std::function<void(TForm&)> script);
  std::vector<std::string> ModalShown;   // names, in the order the forms were shown modally

  // ---- what the program did ----
  int Beeps = 0;
  std::vector<std::string> Moves;        // forms dragged by the operator
  std::vector<std::string> Failures;     // script errors (a test should expect none)
  TRect Screen{0, 0, 1366, 768};
  std::string Clipboard;

  // UIDriver
  void ShowForm(TForm& f) override;
  void HideForm(TForm& f) override;
  void FormDestroyed(TForm&) override {}
  void ControlDestroyed(TControl&) override {}
  void RunModal(TForm& f) override;
  void RunMainLoop() override {}
  void ProcessMessages() override;
  void Wake() override {}
  void Invalidate() override {}
  void TimersChanged() override {}
  TModalResult ShowDialog(const TDialogRequest& r) override;
  bool ShowFileDialog(TFileDialogRequest& r) override;
  TMenuItem* ShowPopupMenu(TPopupMenu& m, int x, int y) override;
  void Beep() override { ++Beeps; }
  void BeginMoveDrag(TForm& f) override { Moves.push_back(f.Name); }
  TRect ScreenRect() override { return Screen; }
  std::string ClipboardText() override { return Clipboard; }
  void SetClipboardText(const std::string& t) override { Clipboard = t; }

  // The character a key types with this shift state on a Brazilian keyboard (0: none).
  static TChar KeyChar(WORD key, TShiftState shift);

private:
  TDateTime now_ = 0;
  uint64_t tick_ = 0;
  bool inPump_ = false;
  static constexpr TModalResult kEnter = -1;
  std::deque<TModalResult> answers_;
  std::deque<std::string> files_;
  std::deque<std::string> popups_;
  std::map<std::string, std::deque<std::function<void(TForm&)>>> scripts_;
  [[noreturn]] void Fail(const std::string& msg);
};

// Thrown when a script cannot go on (no answer for a question, no script for a modal
// screen, a modal screen left open). Not a std::exception, so the application's error
// handler does not swallow it: it reaches the test.
struct ScriptFailure {
  std::string message;
};
