#include "purchases/entrada/upegnfechv.h"

#include "platform/ui/dialogs.h"
#include "purchases/entrada/urecebidos.h"

TFPegNfeChv* FPegNfeChv = nullptr;

TFPegNfeChv::TFPegNfeChv(TComponent* owner) : TcsEZForm(owner) {
  Name = "FPegNfeChv";
  Caption = "Recuperação de XML";
  BorderStyle = bsToolWindow;
  Position = poScreenCenter;
  Width = 420;
  Height = 90;
  labChaveNFe.Name = "labChaveNFe";
  labChaveNFe.SetParent(this);
  labChaveNFe.Caption = "Chave de acesso da nota fiscal: ";
  labChaveNFe.SetBounds(12, 12, 390, 13);
  labChaveNFe.FocusControl = &edtChaveNFe;
  edtChaveNFe.Name = "edtChaveNFe";
  edtChaveNFe.SetParent(this);
  edtChaveNFe.SetBounds(12, 28, 390, 21);
  edtChaveNFe.MaxLength = 60;
  edtChaveNFe.TabStop = true;
  edtChaveNFe.OnKeyDown = Method(this, &TFPegNfeChv::edtChaveNFeKeyDown);
  OnShow = Method(this, &TFPegNfeChv::FormShow);
}

void TFPegNfeChv::FormShow(TObject*) {
  FPath.clear();
  edtChaveNFe.SetFocus();
}

void TFPegNfeChv::edtChaveNFeKeyDown(TObject*, WORD& Key, TShiftState) {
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
    SetModalResult(FPath.empty() ? mrCancel : mrOk);
  } catch (const std::exception& e) {
    // Refused: the message, and the dialog stays for another key.
    MessageDlg(e.what(), TMsgDlgType::mtError, mbOK);
    edtChaveNFe.SetFocus();
  }
}
