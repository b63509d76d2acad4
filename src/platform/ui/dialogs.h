#pragma once
// The one dialog service: message boxes, warnings, errors and Yes/No questions all end in
// the driver's ShowDialog, so the window shows them and tests answer them.
#include <string>

#include "platform/ui/controls.h"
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

// File and folder choices, through the same driver: the window shows the desktop's dialogs,
// the scripted driver answers from its queue.
struct TFileDialogRequest {
  enum class Kind { Open, Save, Folder } kind = Kind::Open;
  std::string title;
  std::string filter;        // the toolkit's "Description|*.ext;*.ex2|Other|*.*"
  int filterIndex = 1;
  std::string initialDir;
  std::string fileName;      // proposed name; the chosen path on return
  std::string defaultExt;    // added to a chosen name without an extension (Save)
  bool overwritePrompt = false;
  bool fileMustExist = false;
};

enum TOpenOption : unsigned { ofOverwritePrompt = 1, ofFileMustExist = 2, ofPathMustExist = 4, ofHideReadOnly = 8 };

class TOpenDialog : public TComponent {
public:
  using TComponent::TComponent;
  std::string Title, Filter, InitialDir, FileName, DefaultExt;
  int FilterIndex = 1;
  unsigned Options = ofHideReadOnly;
  // Shows the dialog; true with FileName set when the operator chose a file.
  virtual bool Execute();

protected:
  virtual TFileDialogRequest::Kind Kind() const { return TFileDialogRequest::Kind::Open; }
};

class TSaveDialog : public TOpenDialog {
public:
  using TOpenDialog::TOpenDialog;

protected:
  TFileDialogRequest::Kind Kind() const override { return TFileDialogRequest::Kind::Save; }
};

// A folder chosen by the operator: true with `directory` set; false when cancelled.
bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory);
