/*
 * Turns the various ways of asking the operator something into one request record and hands it to
 * the application's driver. Message boxes end in ShowDialog, which fills in a missing title. File
 * and folder choices go through the driver's ShowFileDialog, and the caller's name is changed only
 * after the driver reports a choice.
 */
#include "platform/ui/dialogs.h"

#include "platform/ui/forms.h"

TModalResult ShowDialog(const TDialogRequest& r) {
  // Works on a copy, because the caller's request is const and the title may have to be filled in.
  TDialogRequest req = r;
  if (req.caption.empty()) req.caption = Application->Title;
  return Application->Driver().ShowDialog(req);
}

void ShowMessage(const std::string& text) {
  TDialogRequest r;
  r.type = TMsgDlgType::mtCustom;
  r.text = text;
  ShowDialog(r);
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, int) {
  TDialogRequest r;
  r.type = type;
  r.text = text;
  r.buttons = buttons;
  r.caption = type == TMsgDlgType::mtWarning        ? "Aviso"
              : type == TMsgDlgType::mtError        ? "Erro"
              : type == TMsgDlgType::mtInformation  ? "Informação"
              : type == TMsgDlgType::mtConfirmation ? "Confirmação"
                                                    : "";
  // The first button in the toolkit's order is the default one.
  static const std::pair<unsigned, TModalResult> order[] = {
      {mbYes, mrYes}, {mbNo, mrNo}, {mbOK, mrOk}, {mbCancel, mrCancel},
      {mbAbort, mrAbort}, {mbRetry, mrRetry}, {mbIgnore, mrIgnore}};
  // With mbYesNoCancel (1 + 2 + 8 = 11) the first match is mbYes, so Enter means mrYes. If no
  // listed bit is set, the request keeps its mrOk.
  for (auto [b, m] : order)
    if (buttons & b) {
      r.defaultResult = m;
      break;
    }
  return ShowDialog(r);
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  TDialogRequest r;
  r.text = text;
  r.caption = caption;
  switch (flags & 0x0F) {
    case MB_OKCANCEL: r.buttons = mbOK | mbCancel; break;
    case MB_ABORTRETRYIGNORE: r.buttons = mbAbort | mbRetry | mbIgnore; break;
    case MB_YESNOCANCEL: r.buttons = mbYes | mbNo | mbCancel; break;
    case MB_YESNO: r.buttons = mbYes | mbNo; break;
    case MB_RETRYCANCEL: r.buttons = mbRetry | mbCancel; break;
    // MB_OK and unlisted values get a lone OK, so the order list below has at least one entry.
    default: r.buttons = mbOK; break;
  }
  switch (flags & 0xF0) {
    case MB_ICONERROR: r.type = TMsgDlgType::mtError; break;
    case MB_ICONQUESTION: r.type = TMsgDlgType::mtConfirmation; break;
    case MB_ICONWARNING: r.type = TMsgDlgType::mtWarning; break;
    case MB_ICONINFORMATION: r.type = TMsgDlgType::mtInformation; break;
    default: r.type = TMsgDlgType::mtCustom; break;
  }
  // Buttons in the box's order; MB_DEFBUTTONn picks the n-th as default.
  std::vector<TModalResult> order;
  for (auto [b, m] : {std::pair{mbOK, mrOk}, {mbYes, mrYes}, {mbNo, mrNo}, {mbAbort, mrAbort},
                      {mbRetry, mrRetry}, {mbIgnore, mrIgnore}, {mbCancel, mrCancel}})
    if (r.buttons & b) order.push_back(m);
  // MB_YESNOCANCEL with MB_DEFBUTTON2 (0x100) gives index 1 and so mrNo. MB_YESNO with
  // MB_DEFBUTTON3 gives index 2, past its two buttons, and falls back to the first.
  size_t def = (flags & 0xF00) >> 8;
  r.defaultResult = order[def < order.size() ? def : 0];
  return ShowDialog(r);
}

void MessageBeep(unsigned) { Application->Driver().Beep(); }
void Beep() { Application->Driver().Beep(); }

bool UIDriver::ShowFileDialog(TFileDialogRequest& r) {
  // Throws instead of returning false, which a caller would take for a cancelled dialog.
  throw EInvalidOperation("Sem interface para escolher " +
                          std::string(r.kind == TFileDialogRequest::Kind::Folder ? "a pasta" : "o arquivo") +
                          (r.title.empty() ? "" : ": " + r.title));
}

bool TOpenDialog::Execute() {
  TFileDialogRequest r;
  r.kind = Kind();
  r.title = Title;
  r.filter = Filter;
  r.filterIndex = FilterIndex;
  r.initialDir = InitialDir;
  r.fileName = FileName;
  r.defaultExt = DefaultExt;
  r.overwritePrompt = Options & ofOverwritePrompt;
  r.fileMustExist = Options & ofFileMustExist;
  if (!Application->Driver().ShowFileDialog(r)) return false;
  FileName = r.fileName;
  // A name typed without an extension takes the default one, as the desktop dialog adds it.
  if (r.kind == TFileDialogRequest::Kind::Save && !DefaultExt.empty()) {
    auto slash = FileName.find_last_of("/\\");
    auto dot = FileName.find_last_of('.');
    // A dot before the last slash belongs to a folder: data.v2/report with default csv becomes
    // data.v2/report.csv. The default may be written csv or .csv.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
      FileName += "." + (DefaultExt[0] == '.' ? DefaultExt.substr(1) : DefaultExt);
  }
  return true;
}

bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory) {
  TFileDialogRequest r;
  r.kind = TFileDialogRequest::Kind::Folder;
  r.title = caption;
  // The root is where the dialog starts only when no directory is given yet.
  r.initialDir = directory.empty() ? root : directory;
  r.fileName = directory;
  if (!Application->Driver().ShowFileDialog(r)) return false;
  directory = r.fileName;
  return true;
}
