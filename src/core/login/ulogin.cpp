#include "core/login/ulogin.h"

#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "core/login/usenha.h"
#include "core/main/umain.h"
#include "core/menu/instancia.h"
#include "platform/rtl/sysutils.h"

TFLogin* FLogin = nullptr;

TFLogin::TFLogin(TComponent* owner) : TcsEZForm(owner) {
  Name = "FLogin";
  Caption = "Login";
  BorderStyle = bsNone;
  BorderIcons = 0;
  Position = poScreenCenter;
  FormStyle = fsStayOnTop;
  AlphaBlend = true;
  AlphaBlendValue = 210;
  Width = 300;
  Height = 210;
  Color = clWhite;
  Font.Name = "Tahoma";
  Font.Size = 8;

  panTit.Name = "panTit";
  panTit.SetParent(this);
  panTit.Align = alTop;
  panTit.Height = 44;
  panTit.BevelOuter = bvNone;
  panTit.Color = clNavy;
  panTit.ParentBackground = false;
  labTit.Name = "labTit";
  labTit.SetParent(&panTit);
  labTit.Caption = "Q U I R E L";
  labTit.Align = alClient;
  labTit.Alignment = taCenter;
  labTit.Transparent = true;
  labTit.Font.Name = "Tahoma";
  labTit.Font.Size = 16;
  labTit.Font.Style = fsBold;
  labTit.Font.Color = clWhite;

  labUsu.Name = "labUsu";
  labUsu.SetParent(this);
  labUsu.Caption = "USUÁRIO";
  labUsu.SetBounds(60, 56, 60, 13);
  labUsu.Font.Style = fsBold;
  labUsu.FocusControl = &edtUsu;

  edtAux.Name = "edtAux";
  edtAux.SetParent(this);
  edtAux.SetBounds(150, 72, 90, 21);
  edtAux.TabStop = true;
  cmdOK.Name = "cmdOK";
  cmdOK.SetParent(this);
  cmdOK.Caption = "OK";
  cmdOK.SetBounds(60, 72, 90, 21);
  cmdOK.TabStop = true;

  edtUsu.Name = "edtUsu";
  edtUsu.SetParent(this);
  edtUsu.SetBounds(60, 72, 180, 21);
  edtUsu.CharCase = ecUpperCase;
  edtUsu.TabStop = true;
  edtUsu.OnEnter = Method(this, &TFLogin::edtUsuEnter);
  edtUsu.OnKeyDown = Method(this, &TFLogin::edtUsuKeyDown);

  labSen.Name = "labSen";
  labSen.SetParent(this);
  labSen.Caption = "SENHA";
  labSen.SetBounds(60, 104, 60, 13);
  labSen.Font.Style = fsBold;
  labSen.FocusControl = &edtSen;

  edtSen.Name = "edtSen";
  edtSen.SetParent(this);
  edtSen.SetBounds(60, 120, 180, 21);
  edtSen.PasswordChar = U'*';
  edtSen.TabStop = true;
  edtSen.OnEnter = Method(this, &TFLogin::edtSenEnter);
  edtSen.OnKeyDown = Method(this, &TFLogin::edtSenKeyDown);
  edtSen.OnExit = Method(this, &TFLogin::edtSenExit);

  edtUsu.SetTabOrder(0);
  edtSen.SetTabOrder(1);
  cmdOK.SetTabOrder(2);
  edtAux.SetTabOrder(3);

  panRod.Name = "panRod";
  panRod.SetParent(this);
  panRod.Align = alBottom;
  panRod.Height = 22;
  panRod.BevelOuter = bvNone;
  panRod.Color = clNavy;
  panRod.ParentBackground = false;
  labVrs.Name = "labVrs";
  labVrs.SetParent(&panRod);
  labVrs.SetBounds(8, 4, 200, 13);
  labVrs.Transparent = true;
  labVrs.Font.Color = clWhite;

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
  checa_ = false;
  edtUsu.SetFocus();
}

void TFLogin::edtSenExit(TObject*) {
  if (!checa_) return;
  if (edtSen.TextLength() < 4) {
    edtSen.SetFocus();
    return;
  }
  const std::string senha = edtSen.Text();
  edtSen.SetText(FormaGravada(senha));
  // The name goes to the database quoted; the password is compared here with the stored bytes
  // of each user of that name, so nothing typed in either box becomes part of the statement.
  bool achou = DM->FazInterno("select * from cdusu000 where UsuNom=" + QuotedStr(edtUsu.Text()), 'A') &&
               DM->qrInterno.Active();
  if (achou) {
    achou = false;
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
