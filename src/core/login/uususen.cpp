/*
 * Checks the typed passwords when the confirmation box loses focus and writes the new one to the
 * current row of the user list. The flag grava_ links the handlers: showing the window sets it,
 * Esc or a save clears it, and the exit handler does nothing while it is clear. The caller sets
 * oque before the window is shown, because FormShow uses it to choose the first box.
 */
#include "core/login/uususen.h"

#include "core/dm/udm.h"
#include "core/login/usenha.h"
#include "core/login/uusuman.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "uususen.form.h"

TfUsuSen* fUsuSen = nullptr;

TfUsuSen::TfUsuSen(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::uususen, formfiles::uususen_file);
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
  // Cleared first, so an exit event raised while the window closes saves nothing.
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
  // From here a second exit event returns at once.
  grava_ = false;
  DM->FazGeral("update cdusu000 set UsuSen=" + QuotedStr(FormaGravada(edtSenNov.Text())) +
                   " where UsuCod=" + QuotedStr(codigo),
               'E');
  SetModalResult(mrOk);
}
