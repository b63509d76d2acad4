/*
 * Both Browse methods refuse when disabled or read-only, start from the current text, and on a
 * choice set the text before calling OnAfterDialog, so the handler sees the new name.
 */
#include "platform/ui/fileedits.h"

bool TDirectoryEdit::Browse() {
  if (!Enabled() || ReadOnly) return false;
  std::string dir = Text();
  if (!SelectDirectory(DialogTitle, "", dir)) return false;
  SetText(dir);
  if (OnAfterDialog) OnAfterDialog(this);
  return true;
}

bool TFilenameEdit::Browse() {
  if (!Enabled() || ReadOnly) return false;
  TOpenDialog dlg(nullptr);
  dlg.Title = DialogTitle;
  dlg.Filter = Filter;
  dlg.DefaultExt = DefaultExt;
  dlg.FileName = Text();
  if (!dlg.Execute()) return false;
  SetText(dlg.FileName);
  if (OnAfterDialog) OnAfterDialog(this);
  return true;
}
