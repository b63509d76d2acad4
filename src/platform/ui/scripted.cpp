/*
 * Stands in for the window: it feeds keys and clicks to the application and answers the dialogs,
 * pop-up menus and modal forms the program opens. Answers wait in queues that must be filled
 * before the action that needs them, and each is used once. A missing answer for a question, file
 * dialog or modal form raises a script failure. Time comes from a date and a millisecond tick kept
 * here, which move only when a script moves them. Direct actions such as a menu click count as
 * input first, are dropped while the program is busy, and otherwise run inside the application's
 * Guard.
 */
#include "platform/ui/scripted.h"

#include <cstdio>

#include "platform/rtl/sysutils.h"
#include "platform/ui/busy.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

TScriptedDriver::TScriptedDriver() {
  now_ = EncodeDate(2024, 3, 15) + EncodeTime(10, 0, 0, 0);
  tick_ = 100000000;
  SetClock([this] { return now_; });
  SetTickSource([this] { return tick_; });
  Application->SetDriver(this);
  Application->Reset();
}

TScriptedDriver::~TScriptedDriver() {
  // Detaches only if this driver is still the installed one. The clock and tick sources capture
  // this object, so they are cleared before it goes.
  if (&Application->Driver() == this) Application->SetDriver(nullptr);
  SetClock(nullptr);
  SetTickSource(nullptr);
}

void TScriptedDriver::Fail(const std::string& msg) {
  // Recorded and printed before the throw, so the message remains even if something on the way
  // catches the exception.
  Failures.push_back(msg);
  std::fprintf(stderr, "scripted driver: %s\n", msg.c_str());
  throw ScriptFailure{msg};
}

void TScriptedDriver::SetNow(TDateTime t) { now_ = t; }

void TScriptedDriver::Advance(double seconds) {
  // Seconds become milliseconds rounded to the nearest: 0.0016 s is 2 ms.
  uint64_t target = tick_ + uint64_t(seconds * 1000.0 + 0.5);
  // Once the application terminated its loops end: no timer fires any more.
  while (!Application->Terminated()) {
    int64_t wait = Application->MsToNextTimer();
    // Time moves in hops to the next due timer, so each handler reads the clock at its own due
    // time. With a timer every 400 ms, one second stops at 400 and 800 and then covers the last
    // 200 after the loop. A negative wait means no timer is pending.
    if (wait < 0 || tick_ + uint64_t(wait) > target) break;
    tick_ += uint64_t(wait);
    now_ += double(wait) / 86400000.0;
    Application->FireTimers();
  }
  now_ += double(target - tick_) / 86400000.0;
  tick_ = target;
}

void TScriptedDriver::SetIdleSeconds(int64_t seconds) {
  uint64_t ms = uint64_t(seconds) * 1000;
  // The tick is unsigned: if the idle time were longer than the tick count, the subtraction would
  // wrap, so the tick is raised first.
  if (ms > tick_) tick_ = ms;
  Application->SetLastInputTick(tick_ - ms);
}

int64_t TScriptedDriver::IdleSeconds() const {
  return int64_t((tick_ - Application->LastInputTick()) / 1000);
}

TChar TScriptedDriver::KeyChar(WORD key, TShiftState shift) {
  if (shift.Contains(ssAlt)) return 0;
  // Ctrl with a letter gives its control code: Ctrl+C is 'C' - 'A' + 1 = 3, the value the edit's
  // key press handler switches on.
  if (shift.Contains(ssCtrl)) return (key >= 'A' && key <= 'Z') ? TChar(key - 'A' + 1) : 0;
  if (key >= 'A' && key <= 'Z') return shift.Contains(ssShift) ? TChar(key) : TChar(key + 32);
  if (key >= '0' && key <= '9' && !shift.Contains(ssShift)) return TChar(key);
  switch (key) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_OEM_COMMA: return ',';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_MINUS:
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return ',';
    default: return 0;
  }
}

void TScriptedDriver::Key(WORD key, TShiftState shift) {
  Application->DispatchKey(key, shift, KeyChar(key, shift));
  Application->DispatchKeyUp(key, shift);
}

void TScriptedDriver::Type(std::string_view text) {
  for (TChar c : Utf8ToU32(text)) {
    WORD key = 0;
    TShiftState shift;
    if (c >= 'a' && c <= 'z') key = WORD(c - 32);
    else if (c >= 'A' && c <= 'Z') key = WORD(c), shift = ssShift;
    else if (c >= '0' && c <= '9') key = WORD(c);
    else if (c == ' ') key = VK_SPACE;
    else if (c == ',') key = VK_OEM_COMMA;
    else if (c == '.') key = VK_OEM_PERIOD;
    else if (c == '-') key = VK_OEM_MINUS;
    else {
      // A character of a dead-key sequence or another layout: the letter's key, its character.
      std::string base = UpperCase(RemoveAccents(U32ToUtf8(std::u32string(1, c))));
      if (base.size() == 1 && base[0] >= 'A' && base[0] <= 'Z') key = WORD(base[0]);
    }
    // The character is passed as typed, not derived through KeyChar, so accented letters and
    // symbols arrive intact. A symbol with no key of its own goes with key 0.
    Application->DispatchKey(key, shift, c);
    Application->DispatchKeyUp(key, shift);
  }
}

void TScriptedDriver::Focus(TWinControl& c) {
  Application->NoteInput();
  // Refused input has still been noted as activity, so it resets the idle time.
  if (TBusy::Now()) return;
  Application->Guard([&] { c.SetFocus(); });
}

void TScriptedDriver::Click(TControl& c) {
  int x = c.Width / 2, y = c.Height / 2;
  Application->MouseDown(c, TMouseButton::mbLeft, ssLeft, x, y);
  Application->MouseUp(c, TMouseButton::mbLeft, {}, x, y);
}

void TScriptedDriver::ClickAt(TCustomEdit& e, int caretPos) {
  Application->MouseDown(e, TMouseButton::mbLeft, ssLeft, 1, 1, caretPos);
  Application->MouseUp(e, TMouseButton::mbLeft, {}, 1, 1);
}

void TScriptedDriver::ClickMenu(TMenuItem& item) {
  Application->NoteInput();
  if (TBusy::Now()) return;
  Application->Guard([&] { item.Click(); });
}

TWinControl* TScriptedDriver::Focused() const {
  TForm* f = Application->InputForm();
  return f ? f->FocusedControl() : nullptr;
}

void TScriptedDriver::OnModal(const std::string& formName, std::function<void(TForm&)> script) {
  scripts_[formName].push_back(std::move(script));
}

void TScriptedDriver::ShowForm(TForm&) {}
void TScriptedDriver::HideForm(TForm&) {}

void TScriptedDriver::RunModal(TForm& f) {
  ModalShown.push_back(f.Name);
  auto it = scripts_.find(f.Name);
  // A form's own scripts are used up first; then the "*" queue serves it.
  if (it == scripts_.end() || it->second.empty()) it = scripts_.find("*");
  if (it == scripts_.end() || it->second.empty()) Fail("janela modal sem roteiro: " + f.Name);
  // Taken off the queue before it runs, so a script that opens the same form again gets the next
  // script, not itself.
  auto script = std::move(it->second.front());
  it->second.pop_front();
  script(f);
  if (!f.ModalDone()) Fail("a janela modal " + f.Name + " continua aberta depois do roteiro");
}

void TScriptedDriver::ProcessMessages() {
  // What the operator does while the handler pumps; not again from a pump of its own.
  if (OnPump && !inPump_) {
    inPump_ = true;
    // The destructor clears the flag even when OnPump throws, as a script failure does; otherwise
    // later pumps would skip OnPump.
    struct Done {
      bool& b;
      ~Done() { b = false; }
    } done{inPump_};
    OnPump();
  }
  Application->FireTimers();
}

TModalResult TScriptedDriver::ShowDialog(const TDialogRequest& r) {
  TModalResult answer;
  // A queued answer goes to the next box of any kind, even one with only OK. Without an answer,
  // only a box whose sole possible button is OK closes by itself.
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
    if (answer == kEnter) answer = r.defaultResult;
  } else if ((r.buttons & ~unsigned(mbOK)) == 0) {
    answer = mrOk;
  } else {
    // The unanswered question is recorded with mrNone before the failure, so LastMessage still
    // shows it.
    Dialogs.push_back({r, mrNone});
    Fail("pergunta sem resposta: " + r.text);
  }
  Dialogs.push_back({r, answer});
  return answer;
}

bool TScriptedDriver::ShowFileDialog(TFileDialogRequest& r) {
  FileDialogs.push_back(r);
  if (files_.empty())
    Fail("diálogo de " + std::string(r.kind == TFileDialogRequest::Kind::Folder ? "pasta" : "arquivo") +
         " sem resposta: " + r.title);
  std::string path = std::move(files_.front());
  files_.pop_front();
  if (path.empty()) return false;
  r.fileName = path;
  return true;
}

namespace {
TMenuItem* FindItem(TMenuItem& root, const std::string& name) {
  for (int i = 0; i < root.Count(); ++i) {
    TMenuItem* m = root.Items(i);
    if (SameText(m->Name, name)) return m;
    if (TMenuItem* sub = FindItem(*m, name)) return sub;
  }
  return nullptr;
}
}  // namespace

TMenuItem* TScriptedDriver::ShowPopupMenu(TPopupMenu& m, int, int) {
  PopupsShown.push_back(m.Name);
  if (popups_.empty()) return nullptr;
  std::string name = std::move(popups_.front());
  popups_.pop_front();
  if (name.empty()) return nullptr;
  TMenuItem* item = FindItem(m.Items, name);
  if (!item) Fail("item " + name + " não está no menu " + m.Name);
  // A hidden or disabled item cannot be chosen.
  for (TMenuItem* p = item; p && p != &m.Items; p = p->Parent())
    if (!p->Visible || !p->Enabled) return nullptr;
  return item;
}

bool TScriptedDriver::Popup(TControl& c, const std::string& itemName) {
  size_t shown = PopupsShown.size();
  popups_.push_back(itemName);
  RightClick(c);
  bool opened = PopupsShown.size() > shown;
  // If no menu opened, the name just queued is still last; left there it would answer some later
  // menu.
  if (!opened) popups_.pop_back();
  if (!opened) return false;
  TPopupMenu* menu = nullptr;
  for (TControl* p = &c; p && !menu; p = p->Parent()) menu = p->PopupMenu;
  TMenuItem* item = menu ? FindItem(menu->Items, itemName) : nullptr;
  return item && item->Enabled && item->Visible;
}

void TScriptedDriver::RightClick(TControl& c) {
  int x = c.Width / 2, y = c.Height / 2;
  Application->MouseDown(c, TMouseButton::mbRight, ssRight, x, y);
  Application->MouseUp(c, TMouseButton::mbRight, {}, x, y);
}

void TScriptedDriver::DoubleClick(TControl& c) {
  Click(c);
  Application->NoteInput();
  // Checked again here because the first click's handler may have started a wait.
  if (TBusy::Now()) return;
  if (c.OnDblClick) Application->Guard([&] { c.OnDblClick(&c); });
}

void TScriptedDriver::ClickTab(TPageControl& pc, int index) {
  if (TBusy::Now()) {
    Application->NoteInput();
    return;
  }
  Application->MouseDown(pc, TMouseButton::mbLeft, ssLeft, 1, 1);
  // The tab changes between press and release, so the page control has received the mouse press
  // before its page changes.
  Application->Guard([&] { pc.SelectByUser(index); });
  Application->MouseUp(pc, TMouseButton::mbLeft, {}, 1, 1);
}

void TScriptedDriver::ClickTitle(TCustomDBGrid& g, int col) {
  Application->NoteInput();
  if (TBusy::Now()) return;
  Application->Guard([&] { g.TitleClicked(col); });
}
