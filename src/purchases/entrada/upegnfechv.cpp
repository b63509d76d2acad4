/*
 * Takes an access key, and on Enter has RecuperaXmlPorChave fetch the document into CAMINHO,
 * leaving its path in FPath. Showing the form clears the path, so the caller must read it after
 * the dialog closes.
 */
#include "purchases/entrada/upegnfechv.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "purchases/entrada/urecebidos.h"
#include "upegnfechv.form.h"

TFPegNfeChv* FPegNfeChv = nullptr;

TFPegNfeChv::TFPegNfeChv(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::upegnfechv, formfiles::upegnfechv_file);
  edtChaveNFe.OnKeyDown = Method(this, &TFPegNfeChv::edtChaveNFeKeyDown);
  OnShow = Method(this, &TFPegNfeChv::FormShow);
}

void TFPegNfeChv::FormShow(TObject*) {
  FPath.clear();
  edtChaveNFe.SetFocus();
}

void TFPegNfeChv::edtChaveNFeKeyDown(TObject*, WORD& Key, TShiftState) {
  // Any key drops the earlier path, so a refused key or Esc cannot leave an old file name for the
  // caller.
  FPath.clear();
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
    return;
  }
  if (Key != VK_RETURN) return;
  Key = 0;
  try {
    std::string aviso;
    FPath = RecuperaXmlPorChave(edtChaveNFe.Text(), CAMINHO, aviso);
    if (!aviso.empty()) ShowMessage(aviso);
    // A document that was not found comes back as an empty path and closes the dialog as
    // cancelled; only an exception keeps it open.
    SetModalResult(FPath.empty() ? mrCancel : mrOk);
  } catch (const std::exception& e) {
    // Refused: the message, and the dialog stays for another key.
    MessageDlg(ExceptionText(e), TMsgDlgType::mtError, mbOK);
    edtChaveNFe.SetFocus();
  }
}
