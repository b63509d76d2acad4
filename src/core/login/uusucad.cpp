/*
 * Edits a user by focus events: leaving the code box checks that the code is filled in and free,
 * leaving the name box checks the name, and leaving the level box writes the record and closes the
 * window. `oque` chooses between insert and update, so it must be set before the window is shown.
 * The handlers share `checa_`, which turns the checks off once the record is being saved or Esc
 * has cancelled.
 */
#include "core/login/uusucad.h"

#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "uusucad.form.h"

TfUsuCad* fUsuCad = nullptr;

TfUsuCad::TfUsuCad(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::uusucad, formfiles::uusucad_file);
  edtUsuCod.OnExit = Method(this, &TfUsuCad::edtUsuCodExit);
  edtUsuNom.OnExit = Method(this, &TfUsuCad::edtUsuNomExit);
  edtUsuNiv.OnExit = Method(this, &TfUsuCad::edtUsuNivExit);
  OnShow = Method(this, &TfUsuCad::FormShow);
  OnKeyDown = Method(this, &TfUsuCad::FormKeyDown);
}

void TfUsuCad::FormShow(TObject*) {
  checa_ = true;
  if (oque == "A") {
    // The code stays fixed in a change: the update finds its row by it, and the check for a used
    // code would stop at the user's own record. The boxes keep what the caller put in them.
    edtUsuCod.SetEnabled(false);
    edtUsuNom.SetFocus();
  } else {
    edtUsuCod.SetEnabled(true);
    edtUsuCod.Clear();
    edtUsuNom.Clear();
    edtUsuNiv.SetText("0");
    edtUsuCod.SetFocus();
  }
}

void TfUsuCad::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  // Cleared before closing, so that a box losing the focus meanwhile neither complains nor saves.
  checa_ = false;
  SetModalResult(mrCancel);
}

void TfUsuCad::edtUsuCodExit(TObject*) {
  if (!checa_) return;
  if (edtUsuCod.Text().empty()) {
    ShowMessage("Código não pode ser em branco");
    edtUsuCod.SetFocus();
    return;
  }
  if (DM->FazGeral("select UsuNom from cdusu000 where UsuCod=" + QuotedStr(edtUsuCod.Text()), 'A') &&
      DM->qrGeral.Active() && !DM->qrGeral.IsEmpty()) {
    ShowMessage("Código já utilizado");
    edtUsuCod.SetFocus();
  }
}

void TfUsuCad::edtUsuNomExit(TObject*) {
  if (!checa_) return;
  if (edtUsuNom.Text().empty()) {
    ShowMessage("Nome não pode ser em branco");
    edtUsuNom.SetFocus();
  }
}

void TfUsuCad::edtUsuNivExit(TObject*) {
  if (!checa_) return;
  // Cleared before saving, so that a second exit event while the window closes does not write
  // again.
  checa_ = false;
  // Only digits are left, so the level can stand unquoted in the statement: "9a9" gives 99, an
  // empty box 0.
  std::string niv = SoNumeros(edtUsuNiv.Text());
  if (niv.empty()) niv = "0";
  std::string sql = oque == "I" ? "insert into cdusu000 set" : "update cdusu000 set";
  // UsuSen is not among the columns, so a change leaves the password as it was.
  sql += " UsuCod=" + QuotedStr(edtUsuCod.Text()) + ",UsuNom=" + QuotedStr(edtUsuNom.Text()) + ",UsuNiv=" + niv;
  if (oque == "A") sql += " where UsuCod=" + QuotedStr(edtUsuCod.Text());
  DM->FazGeral(sql, 'E');
  SetModalResult(mrOk);
}
