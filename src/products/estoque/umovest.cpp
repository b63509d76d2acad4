#include "products/estoque/umovest.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/urecurso.h"
#include "core/menu/instancia.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "products/comum/telas.h"
#include "products/estoque/estoque.h"
#include "products/estoque/produto.h"

using namespace prd;

TFMovEst* FMovEst = nullptr;
TfMovEstInd* fMovEstInd = nullptr;
TFPrdAltProp* FPrdAltProp = nullptr;

// ---- TfMovEstInd ----------------------------------------------------------------------------

TfMovEstInd::TfMovEstInd(TComponent* owner) : TcsEZForm(owner) {
  Name = "fMovEstInd";
  Caption = "Movimento de Estoque";
  BorderStyle = bsNone;
  Position = poMainFormCenter;
  Width = 420;
  Height = 190;
  KeyPreview = true;
  cdsCba.Name = "cdsCba";

  imgFundo.SetParent(this);
  imgFundo.Align = alClient;
  imgFundo.Stretch = true;
  Campo(labTipMov, "Tipo movimento", cmbTipMov, this, 16, 12, 240);
  cmbTipMov.Style = csDropDownList;
  Campo(labCba, "CODIGO", edtCba, this, 16, 56, 130);
  edtCba.SetDecimals(0);
  edtCba.SetShowSeparator(false);
  edtCba.MaxLength = 14;
  edtCba.SetAlignment(taLeftJustify);
  Poe(edtNom, this, 152, 72, 250);
  edtNom.SetEnabled(false);
  Campo(labQtd, "QUANTIDADE", edtQtd, this, 16, 100, 130);
  edtQtd.SetDecimals(3);
  edtQtd.MaxLength = 14;
  Campo(labSldAnt, "Saldo Anterior", edtSldAnt, this, 152, 100, 130);
  edtSldAnt.SetDecimals(3);
  edtSldAnt.SetEnabled(false);
  edtSldAnt.TabStop = false;
  Poe(cmbOK, this, 300, 140, 100, 28);
  cmbOK.Caption = "OK";
  cmbOK.TabStop = true;

  edtCba.OnExit = Method(this, &TfMovEstInd::edtCbaExit);
  edtCba.OnKeyPress = Method(this, &TfMovEstInd::edtCbaKeyPress);
  cmbOK.OnClick = Method(this, &TfMovEstInd::cmbOKClick);
  OnShow = Method(this, &TfMovEstInd::FormShow);
  OnKeyDown = Method(this, &TfMovEstInd::FormKeyDown);
}

void TfMovEstInd::FormShow(TObject*) {
  CarregaImagem("IMG_MOLDURA", imgFundo.Picture);
  std::string sql = "select TipCod,TipDsc from tbtip009 ";
  if (E_S == "S") sql += " where TipSai=" + QuotedStr("S");
  else if (E_S == "E") sql += " where TipEnt=" + QuotedStr("S");
  else sql += " where TipEnt=" + QuotedStr("A");
  sql += " order by TipDsc";
  cmbTipMov.Clear();
  if (DM->FazGeral(sql, 'A'))
    for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next())
      cmbTipMov.Items.Add(udm::Txt(DM->qrGeral, "TipCod") + " " + udm::Txt(DM->qrGeral, "TipDsc"));
  cmbTipMov.SetItemIndex(cmbTipMov.Items.Count() ? 0 : -1);
  edtCba.SetFocus();
}

void TfMovEstInd::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

// The picked product is loaded at once, as leaving the code would.
void TfMovEstInd::edtCbaKeyPress(TObject*, TChar& Key) {
  if (estoque::EscolheNoCodigo(Key, edtCba)) edtCbaExit(nullptr);
}

void TfMovEstInd::edtCbaExit(TObject*) {
  if (ModalResult() != mrNone) return;
  // What was loaded before belongs to another code.
  CodInt = 0;
  edtNom.SetText("");
  if (!estoque::CarregaProduto(edtCba, cdsCba)) return;
  vnd = udm::Flt(cdsCba, "PreVnd");
  DM->FazConsult("select PreCod,PreFil,PreQtd,PreCst,PreCsm,PreCsv from cdpre00e where PreCod=" +
                 std::to_string(udm::Int(cdsCba, "PreCod")) + "   and PreFil=" + std::to_string(fil));
  const bool tem = udm::TemLinha(DM->qrConsult);
  edtSldAnt.SetValue(tem ? udm::Flt(DM->qrConsult, "PreQtd") : 0);
  cst = tem ? udm::Flt(DM->qrConsult, "PreCst") : 0;
  csm = tem ? udm::Flt(DM->qrConsult, "PreCsm") : 0;
  csv = tem ? udm::Flt(DM->qrConsult, "PreCsv") : 0;
  edtNom.SetText(udm::Txt(cdsCba, "PreDsc"));
  CodInt = udm::Int(cdsCba, "PreCod");
}

void TfMovEstInd::cmbOKClick(TObject*) {
  const double q = edtQtd.Value();
  if (q < 0) {
    ShowMessage("Quantidade não pode ser menor que ZERO");
    return;
  }
  if (q == 0 && E_S != "A") {
    ShowMessage("Quantidade igual a ZERO somente em acerto de estoque");
    return;
  }
  // A movement belongs to a product.
  if (CodInt == 0) {
    ShowMessage("Produto não cadastrado...");
    edtCba.SetFocus();
    return;
  }
  estoque::TMovimento m;
  m.cod = CodInt;
  m.fil = fil;
  m.dat = dat;
  m.E_S = E_S;
  m.mov = Copy(cmbTipMov.Text(), 1, 1);
  m.qtd = q;
  m.cst = cst;
  m.csm = csm;
  m.csv = csv;
  m.vnd = vnd;
  m.usu = DM->Usuario.cod;
  switch (estoque::GravaMovimento(*DM, m)) {
    case estoque::TGravacao::SemAcerto:
      ShowMessage("Estoque não necessita de acerto");
      return;
    case estoque::TGravacao::Falhou:
      ShowMessage("Movimento não gravado, tente novamente !!!");
      return;
    case estoque::TGravacao::Gravado:
      break;
  }
  SetModalResult(mrOk);
}

// ---- TFMovEst -------------------------------------------------------------------------------

TFMovEst::TFMovEst(TComponent* owner) : TcsEZForm(owner) {
  Name = "FMovEst";
  Caption = "Movimentação de Estoque";
  Position = poScreenCenter;
  Width = 640;
  Height = 440;
  cds.Name = "cds";

  Poe(panDat, this, 0, 0, 140, 50);
  Campo(labDat, "DATA", edtDat, &panDat, 8, 4, 100);
  Poe(panFil, this, 140, 0, 200, 50);
  Campo(labFil, "FILIAL", cmbFil, &panFil, 8, 4, 180);
  cmbFil.Style = csDropDownList;
  Poe(panMov, this, 340, 0, 200, 50);
  Campo(labMov, "MOVIMENTO", cmbE_S, &panMov, 8, 4, 180);
  cmbE_S.Style = csDropDownList;
  for (const char* s : {"ENTRADA", "SAIDA", "ACERTO"}) cmbE_S.Items.Add(s);

  Poe(dbg, this, 0, 56, 640, 384);
  dbg.Align = alBottom;
  Grade(dbg, ds, cds,
        {{"PreCba", "Barras", 95}, {"PreDsc", "Descrição do Ítem", 221}, {"PreQtd", "Quantidade", 77, true},
         {"TipDsc", "Movimento", 105}, {"UsuNom", "Usuário", 100}});
  cds.AfterOpen = [](TDataSet& d) { Formata(d, {{"PreQtd", "###,##0.000"}}); };

  edtDat.OnExit = Method(this, &TFMovEst::Carrega);
  cmbFil.OnClick = Method(this, &TFMovEst::Carrega);
  cmbE_S.OnClick = Method(this, &TFMovEst::Carrega);
  dbg.OnKeyDown = Method(this, &TFMovEst::dbgKeyDown);
  cmbFil.OnKeyDown = Method(this, &TFMovEst::cmbKeyDown);
  cmbE_S.OnKeyDown = Method(this, &TFMovEst::cmbKeyDown);
  edtDat.OnKeyDown = Method(this, &TFMovEst::edtDatKeyDown);
  OnShow = Method(this, &TFMovEst::FormShow);
}

int TFMovEst::Filial() const { return FilialEscolhida(cmbFil); }

std::string TFMovEst::Direcao() const { return Copy(cmbE_S.Text(), 1, 1); }

void TFMovEst::FormShow(TObject*) {
  cmbFil.SetItemIndex(ListaFiliais(cmbFil, DM->mLoja));
  cmbE_S.SetItemIndex(0);
  edtDat.SetDate(Date());
  if (!DM->UsuPode("TRCFIL")) cmbFil.SetEnabled(false);
  Carrega(nullptr);
  edtDat.SetFocus();
}

void TFMovEst::Carrega(TObject* Sender) {
  if (ModalResult() != mrNone) return;
  cds.Close();
  cds.Provider = &DM->qrMovEst;
  cds.ParamByName("dat").SetAsDate(edtDat.Date());
  cds.ParamByName("fil").SetAsInteger(Filial());
  cds.ParamByName("E_S").SetAsString(Direcao());
  cds.Open();
  if (Sender && dbg.CanFocus()) dbg.SetFocus();
}

void TFMovEst::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    edtDat.SetFocus();
    return;
  }
  if (Key != VK_INSERT) return;
  Key = 0;
  {
    TInstancia<TfMovEstInd> f(fMovEstInd);
    f->dat = edtDat.Date();
    f->fil = Filial();
    f->E_S = Direcao();
    f->ShowModal();
  }
  Carrega(nullptr);
  dbg.SetFocus();
}

void TFMovEst::cmbKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  edtDat.SetFocus();
}

void TFMovEst::edtDatKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

// ---- TFPrdAltProp ---------------------------------------------------------------------------

TFPrdAltProp::TFPrdAltProp(TComponent* owner) : TcsEZForm(owner) {
  Name = "FPrdAltProp";
  Caption = "Propriedades do Produto";
  Position = poScreenCenter;
  Width = 400;
  Height = 210;
  KeyPreview = true;
  Campo(labDsc, "Produto", edtDsc, this, 12, 8, 370);
  edtDsc.SetEnabled(false);
  Campo(labFil, "Filial", edtFil, this, 12, 48, 200);
  edtFil.SetEnabled(false);
  Poe(grpEstMinMax, this, 12, 90, 370, 64);
  grpEstMinMax.Caption = "grpEstMinMax";
  Campo(labMin, "Estoque Mínimo :", edtEstMin, &grpEstMinMax, 10, 16, 120);
  Campo(labMax, "Estoque Máximo :", edtEstMax, &grpEstMinMax, 180, 16, 120);
  Poe(btnOK, this, 282, 164, 100, 28);
  btnOK.Caption = "OK";
  btnOK.TabStop = true;
  btnOK.OnClick = Method(this, &TFPrdAltProp::btnOKClick);
  OnKeyDown = Method(this, &TFPrdAltProp::FormKeyDown);
}

void TFPrdAltProp::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE || (ActiveControl() != &edtEstMin && ActiveControl() != &edtEstMax)) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFPrdAltProp::btnOKClick(TObject*) {
  if (!DM->FazGeral("update cdpre00e set PreMin=" + udm::Num("######0.000", edtEstMin.Value()) +
                        ",PreMax=" + udm::Num("######0.000", edtEstMax.Value()) + " where PreFil=" + std::to_string(fil) +
                        "   and PreCod=" + std::to_string(cod),
                    'E')) {
    ShowMessage("Estoque mínimo e máximo não gravados, tente novamente !!!");
    return;
  }
  SetModalResult(mrOk);
}
