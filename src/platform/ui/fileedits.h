#pragma once
// Edits that hold a folder or a file name, with a button beside them that opens the
// desktop's dialog (through the dialog service) starting from what is typed.
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

class TDirectoryEdit : public TCustomEdit {
public:
  explicit TDirectoryEdit(TComponent* owner, std::string_view name = {}) : TCustomEdit(owner, name) {}
  std::string DialogTitle = "Selecione a pasta";
  TNotifyEvent OnAfterDialog;
  // The operator pressed the button: a chosen folder becomes the text (OnChange), then
  // OnAfterDialog. False when cancelled.
  bool Browse();
};

class TFilenameEdit : public TCustomEdit {
public:
  explicit TFilenameEdit(TComponent* owner, std::string_view name = {}) : TCustomEdit(owner, name) {}
  std::string DialogTitle = "Selecione o arquivo";
  std::string Filter;
  std::string DefaultExt;
  TNotifyEvent OnAfterDialog;
  bool Browse();
};
