#include "core/login/uususen.h"

#include "core/dm/udm.h"
#include "core/login/ucaixa.h"
#include "core/login/usenha.h"
#include "core/login/uusuman.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

TfUsuSen* fUsuSen = nullptr;

TfUsuSen::TfUsuSen(TComponent* owner) : TcsEZForm(owner) {
  Name = "fUsuSen";
  Caption = "Senha de Usuário";
  BorderStyle = bsToolWindow;
  Position = poScreenCenter;
  Width = 220;
  Height = 170;

  PoeCaixa(*this, labSenAnt, edtSenAnt, "SenAnt", "Senha Anterior", 12, 120);
  PoeCaixa(*this, labSenNov, edtSenNov, "SenNov", "Nova Senha", 52, 120);
  PoeCaixa(*this, labSenCnf, edtSenCnf, "SenCnf", "Confirme Senha", 92, 120);
  for (TEdit* e : {&edtSenAnt, &edtSenNov, &edtSenCnf}) e->PasswordChar = U'*';
  edtSenCnf.OnExit = Method(this, &TfUsuSen::edtSenCnfExit);

  OnShow = Method(this, &TfUsuSen::FormShow);
  OnKeyDown = Method(this, &TfUsuSen::FormKeyDown);
}

void TfUsuSen::FormShow(TObject*) {
  grava_ = true;
  edtSenAnt.Clear();
  edtSenNov.Clear();
  edtSenCnf.Clear();
  if (oque == "I") {
    edtSenAnt.SetEnabled(false);
    edtSenNov.SetFocus();
  } else {
    edtSenAnt.SetEnabled(true);
    edtSenAnt.SetFocus();
  }
}

void TfUsuSen::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  grava_ = false;
  SetModalResult(mrCancel);
}

void TfUsuSen::edtSenCnfExit(TObject*) {
  if (!grava_) return;
  std::string gravada = fUsuMan ? fUsuMan->Atual("UsuSen") : "";
  std::string codigo = fUsuMan ? fUsuMan->Atual("UsuCod") : "";
  if (oque == "A") {
    // An empty box stands for no password at all.
    bool confere = edtSenAnt.Text().empty() ? gravada.empty() : SenhaConfere(gravada, edtSenAnt.Text());
    if (!confere) {
      ShowMessage("Senha Anterior não confere");
      edtSenAnt.SetFocus();
      return;
    }
  }
  if (edtSenNov.Text() != edtSenCnf.Text()) {
    ShowMessage("Senhas não conferem, reentre nova senha !!!");
    edtSenNov.SetFocus();
    return;
  }
  grava_ = false;
  DM->FazGeral("update cdusu000 set UsuSen=" + QuotedStr(FormaGravada(edtSenNov.Text())) +
                   " where UsuCod=" + QuotedStr(codigo),
               'E');
  SetModalResult(mrOk);
}
