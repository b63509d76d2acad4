#include "purchases/entrada/umanspdfscacm.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/ui/dialogs.h"
#include "purchases/entrada/urecebidos.h"

TFManSpdFscAcm* FManSpdFscAcm = nullptr;

namespace {

void Poe(TWinControl& pai, TLabel* lab, TCustomEdit& edt, const std::string& nome, const char* caption, int left,
         int top, int width) {
  if (lab) {
    lab->Name = "lab" + nome.substr(3);
    lab->SetParent(&pai);
    lab->Caption = caption;
    lab->SetBounds(left, top, width, 13);
    lab->FocusControl = &edt;
  }
  edt.Name = nome;
  edt.SetParent(&pai);
  edt.SetBounds(left, top + 16, width, 21);
  edt.TabStop = true;
}

}  // namespace

TFManSpdFscAcm::TFManSpdFscAcm(TComponent* owner) : TcsEZForm(owner) {
  Name = "FManSpdFscAcm";
  Caption = "Manutenção Acumuladores SPED";
  BorderStyle = bsToolWindow;
  Position = poScreenCenter;
  Width = 460;
  Height = 210;
  Poe(*this, &labIcmCST, edtIcmCST, "edtIcmCST", "CST - ICMS", 12, 10, 60);
  Poe(*this, nullptr, edtCstMsk, "edtCstMsk", "", 80, 10, 360);
  Poe(*this, &labIcmCFOP, edtIcmCFOP, "edtIcmCFOP", "CFOP - ICMS", 12, 52, 60);
  Poe(*this, nullptr, edtCFOPMsk, "edtCFOPMsk", "", 80, 52, 360);
  Poe(*this, &labIcmVco, edtIcmVco, "edtIcmVco", "Valor da Operação", 12, 94, 100);
  Poe(*this, &labIcmBas, edtIcmBas, "edtIcmBas", "Base de Cálculo", 120, 94, 100);
  Poe(*this, &labIcmAlq, edtIcmAlq, "edtIcmAlq", "Aliq ICMS", 228, 94, 70);
  Poe(*this, &labIcmVal, edtIcmVal, "edtIcmVal", "Valor do ICMS", 306, 94, 100);
  Poe(*this, &labIcmIse, edtIcmIse, "edtIcmIse", "Valor Isento", 12, 136, 100);
  Poe(*this, &labIpiVal, edtIpiVal, "edtIpiVal", "Valor do IPI", 120, 136, 100);
  for (TEdit* e : {&edtIcmCST, &edtIcmCFOP}) {
    e->CharCase = ecUpperCase;
    e->MaxLength = 40;
  }
  edtCstMsk.SetEnabled(false);
  edtCFOPMsk.SetEnabled(false);
  edtCstMsk.TabStop = edtCFOPMsk.TabStop = false;
  // The rate keeps the three decimals the accumulators store.
  edtIcmAlq.SetDecimals(3);
  edtIcmVco.SetShowSeparator(true);
  edtIpiVal.OnExit = Method(this, &TFManSpdFscAcm::edtIpiValExit);
  OnShow = Method(this, &TFManSpdFscAcm::FormShow);
  OnKeyDown = Method(this, &TFManSpdFscAcm::FormKeyDown);
  KeyPreview = true;
}

std::string TFManSpdFscAcm::Valores() const {
  std::string s = edtIcmCST.Text() + "|" + edtIcmCFOP.Text();
  for (const TNumEdit* e : {&edtIcmVco, &edtIcmBas, &edtIcmAlq, &edtIcmVal, &edtIcmIse, &edtIpiVal})
    s += "|" + FormatFloat("0.000", e->Value());
  return s;
}

void TFManSpdFscAcm::FormShow(TObject*) {
  grava_ = true;
  alqOld = edtIcmAlq.Value();
  CSTOld = edtIcmCST.Text();
  CFOPOld = edtIcmCFOP.Text();
  mostrados_ = Valores();
  DM->FazConsult("select * from tbtip032 where TipCod=" + QuotedStr(CSTOld));
  edtCstMsk.SetText(udm::TemLinha(DM->qrConsult) ? udm::Txt(DM->qrConsult, "TipDsc") : "");
  // The CFOP code is a number in its table: only digits go into the statement.
  std::string desc;
  if (udm::SoDigitos(Trim(CFOPOld))) {
    DM->FazConsult("select * from tbtip026 where TipCod=" + Trim(CFOPOld));
    if (udm::TemLinha(DM->qrConsult)) desc = udm::Txt(DM->qrConsult, "TipDsc");
  }
  edtCFOPMsk.SetText(desc);
  edtIcmCST.SetFocus();
}

void TFManSpdFscAcm::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  grava_ = false;
  SetModalResult(mrCancel);
}

void TFManSpdFscAcm::edtIpiValExit(TObject*) {
  if (!grava_) return;
  grava_ = false;
  if (Valores() != mostrados_) {
    TAcumulador a;
    a.cst = edtIcmCST.Text();
    a.cfop = edtIcmCFOP.Text();
    a.alq = edtIcmAlq.Value();
    a.tot = edtIcmVco.Value();
    a.bas = edtIcmBas.Value();
    a.val = edtIcmVal.Value();
    a.ise = edtIcmIse.Value();
    a.ipi = edtIpiVal.Value();
    int r = AlteraAcumulador(fil, ide, CSTOld, CFOPOld, alqOld, a);
    if (r < 0) ShowMessage("Alterações não puderam ser executadas, tente mais tarde !!!");
    if (r > 0) ShowMessage("Acumulador alterado em outra estação, nada foi gravado !!!");
  }
  SetModalResult(mrOk);
}
