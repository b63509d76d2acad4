/*
 * Runs the login as a chain of focus events. Entering the user box drops the current operator and
 * empties both boxes, entering the password box arms the check, and leaving it compares the
 * password with the users' table. A match fills DM->Usuario and ends the window with mrOk; a
 * failure sends the focus back to the user box, which starts the chain again. The handlers share
 * `checa_`, which decides whether leaving the password box checks anything.
 */
#include "core/login/ulogin.h"

#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "core/login/usenha.h"
#include "core/main/umain.h"
#include "core/menu/instancia.h"
#include "platform/ui/formfile.h"
#include "platform/rtl/sysutils.h"
#include "ulogin.form.h"

TFLogin* FLogin = nullptr;

TFLogin::TFLogin(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::ulogin, formfiles::ulogin_file);
  edtUsu.OnEnter = Method(this, &TFLogin::edtUsuEnter);
  edtUsu.OnKeyDown = Method(this, &TFLogin::edtUsuKeyDown);
  edtSen.OnEnter = Method(this, &TFLogin::edtSenEnter);
  edtSen.OnKeyDown = Method(this, &TFLogin::edtSenKeyDown);
  edtSen.OnExit = Method(this, &TFLogin::edtSenExit);
  OnShow = Method(this, &TFLogin::FormShow);
}

void TFLogin::FormShow(TObject*) {
  labVrs.Caption = "V. " + VersaoExe();
  edtUsu.SetFocus();
}

void TFLogin::edtUsuEnter(TObject*) {
  if (FMain) {
    FMain->stMain.Panels[4].Text = "";
    FMain->stMain.Repaint();
  }
  if (DM) DM->Usuario = TIdOper{};
  edtUsu.Clear();
  edtSen.Clear();
}

void TFLogin::edtUsuKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  // The first Esc empties the box; Esc on an empty box gives up the login.
  if (!edtUsu.Text().empty()) edtUsu.Clear();
  else SetModalResult(mrAbort);
}

void TFLogin::edtSenEnter(TObject*) {
  edtSen.Clear();
  checa_ = true;
}

void TFLogin::edtSenKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  // Cleared before the focus moves, since SetFocus makes edtSenExit run.
  checa_ = false;
  edtUsu.SetFocus();
}

void TFLogin::edtSenExit(TObject*) {
  if (!checa_) return;
  // Under four characters no query is made; the focus goes back and edtSenEnter empties the box.
  if (edtSen.TextLength() < 4) {
    edtSen.SetFocus();
    return;
  }
  // The typed text is taken first, because the next line overwrites the box with the stored form.
  const std::string senha = edtSen.Text();
  edtSen.SetText(FormaGravada(senha));
  // The name goes to the database quoted; the password is compared here with the stored bytes
  // of each user of that name, so nothing typed in either box becomes part of the statement.
  bool achou = DM->FazInterno("select * from cdusu000 where UsuNom=" + QuotedStr(edtUsu.Text()), 'A') &&
               DM->qrInterno.Active();
  if (achou) {
    achou = false;
    // Several users may share a name, so rows are tried until a password fits. The break leaves
    // the query on that row, from which the code, name and level are read below.
    for (DM->qrInterno.First(); !DM->qrInterno.Eof(); DM->qrInterno.Next())
      if (SenhaConfere(DM->qrInterno.FieldByName("UsuSen").AsString(), senha)) {
        achou = true;
        break;
      }
  }
  if (!achou) {
    edtUsu.Clear();
    edtSen.Clear();
    edtUsu.SetFocus();
    return;
  }
  TSQLQuery& q = DM->qrInterno;
  DM->Usuario.cod = q.FieldByName("UsuCod").AsString();
  DM->Usuario.nom = q.FieldByName("UsuNom").AsString();
  DM->Usuario.niv = static_cast<int>(q.FieldByName("UsuNiv").AsInteger());
  if (FMain) {
    FMain->stMain.Panels[4].Text = DM->Usuario.nom;
    FMain->stMain.Repaint();
  }
  SetModalResult(mrOk);
}

void ExecutaLogin() {
  TInstancia<TFLogin> janela(FLogin);
  janela->ShowModal();
}
