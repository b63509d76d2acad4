#pragma once
// The one dialog service: message boxes, warnings, errors and Yes/No questions all end in
// the driver's ShowDialog, so the window shows them and tests answer them.
#include <string>

#include "platform/ui/types.h"

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64 };
constexpr unsigned mbYesNo = mbYes | mbNo, mbYesNoCancel = mbYes | mbNo | mbCancel, mbOKCancel = mbOK | mbCancel;

struct TDialogRequest {
  TMsgDlgType type = TMsgDlgType::mtInformation;
  std::string caption;               // window title; empty: the application's title
  std::string text;
  unsigned buttons = mbOK;           // TMsgDlgBtn bits
  TModalResult defaultResult = mrOk; // the button Enter presses
};

// Message-box flags of MessageBox.
constexpr unsigned MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3, MB_YESNO = 4,
                   MB_RETRYCANCEL = 5, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
                   MB_ICONWARNING = 0x30, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40,
                   MB_DEFBUTTON1 = 0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200;

TModalResult ShowDialog(const TDialogRequest& r);
void ShowMessage(const std::string& text);
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, int helpCtx = 0);
// The Windows-style box: flags MB_*; the result is IDOK, IDYES, IDNO ...
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
// The short warning sound of refused keys.
void MessageBeep(unsigned type = 0);
void Beep();
