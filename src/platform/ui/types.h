#pragma once
// Basic types of the UI model: key codes, shift states, modal results and event signatures,
// with the values and meanings the screens were written against.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

using WORD = uint16_t;
using TChar = char32_t;   // a typed character (KeyPress); 0 means "no key"

// Characters that are no text: the C0 controls, DEL and the C1 controls. A key press carrying
// one is a command (Backspace, Ctrl+C) or nothing; no box ever keeps one in its text.
constexpr bool IsControlChar(TChar c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

class TObject {
public:
  virtual ~TObject() = default;
};

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
struct TShiftState {
  unsigned bits = 0;
  constexpr TShiftState() = default;
  constexpr TShiftState(unsigned b) : bits(b) {}  // NOLINT: ssShift | ssCtrl reads naturally
  constexpr bool Contains(TShiftFlag f) const { return (bits & f) != 0; }
  // No modifier key held (mouse buttons do not count).
  constexpr bool NoKeys() const { return (bits & (ssShift | ssAlt | ssCtrl)) == 0; }
  constexpr bool operator==(const TShiftState&) const = default;
};

// Virtual key codes.
constexpr WORD VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
               VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
               VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
               VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116, VK_F6 = 117,
               VK_F7 = 118, VK_F8 = 119, VK_F9 = 120, VK_F10 = 121, VK_F11 = 122, VK_F12 = 123,
               VK_SUBTRACT = 109, VK_DECIMAL = 110, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189,
               VK_OEM_PERIOD = 190;

// Modal results; the message-box answers use the same numbers (IDOK = mrOk ...).
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// Forms take any of these; edits only bsNone (no frame) and bsSingle.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, TChar& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// Binds a method of a screen to an event: edtCba.OnExit = Method(this, &TFPreAlt::edtCbaExit).
template <class C, class R, class... A>
auto Method(C* obj, R (C::*fn)(A...)) {
  return [obj, fn](A... a) { return (obj->*fn)(std::forward<A>(a)...); };
}

// Raised for operations the toolkit refuses (focusing a hidden control, showing a visible
// form modally); shown to the operator by the application's error handler.
#include "platform/rtl/sysutils.h"
class EInvalidOperation : public Exception { using Exception::Exception; };
