// The weekly stock finance report screen.
#include "purchases/relatorios/urelmovfinest.h"

#include <algorithm>
#include <memory>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "platform/db/db.h"
#include "platform/report/report.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "purchases/relatorios/semanal.h"
#include "urelmovfinest.form.h"

using namespace udm;

// Asks for a start day, a report type and a group, then shows the seven days' figures through a
// report template. cmdImpClick does the work: it names a work table, has MontaSemana create and
// fill it, reads it into a dataset and hands that to the report. The type decides both the
// template and whether a group may be chosen.
TfRelMovFinEst* fRelMovFinEst = nullptr;

TfRelMovFinEst::TfRelMovFinEst(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::urelmovfinest, formfiles::urelmovfinest_file);
  edtDti.OnExit = Method(this, &TfRelMovFinEst::edtDtiExit);
  cmbTip.OnChange = Method(this, &TfRelMovFinEst::cmbTipChange);
  cmdImp.OnClick = Method(this, &TfRelMovFinEst::cmdImpClick);
  OnShow = Method(this, &TfRelMovFinEst::FormShow);
  OnKeyDown = Method(this, &TfRelMovFinEst::FormKeyDown);
}

void TfRelMovFinEst::FormShow(TObject*) {
  cmbGrp.Clear();
  cmbGrp.Items.Add("TODOS");
  // Each item carries its group code; this one carries 0, which MontaSemana takes as all groups.
  cmbGrp.Items.SetObject(0, std::make_shared<TGener>(0, ""));
  if (DM->FazInterno("select GrpCod,GrpDsc from cdgrp000 order by GrpDsc", 'A'))
    for (DM->qrInterno.First(); !DM->qrInterno.Eof(); DM->qrInterno.Next()) {
      int i = cmbGrp.Items.Add(Txt(DM->qrInterno, "GrpDsc"));
      cmbGrp.Items.SetObject(i, std::make_shared<TGener>(Int(DM->qrInterno, "GrpCod"), ""));
    }
  cmbGrp.SetItemIndex(0);
  // A valid date already in the field is kept.
  if (!edtDti.ValidDate()) edtDti.SetDate(Date());
  edtDtiExit(nullptr);
  if (edtDti.CanFocus()) edtDti.SetFocus();
}

void TfRelMovFinEst::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TfRelMovFinEst::edtDtiExit(TObject*) {
  if (!edtDti.ValidDate()) return;
  const TDateTime d = edtDti.Date();
  // The period is seven days with both ends included: a start on the 10th ends on the 16th.
  labSem.Caption = " De " + FormatDateTime("dd-mm-yy (ddd)", d) + " a " + FormatDateTime("dd-mm-yy (ddd)", d + 6);
}

void TfRelMovFinEst::cmbTipChange(TObject*) {
  const bool sub = cmbTip.ItemIndex() == 0;
  // The choice returns to all groups before it is disabled, so cmdImpClick cannot pick up a group
  // chosen earlier.
  if (!sub) cmbGrp.SetItemIndex(0);
  cmbGrp.SetEnabled(sub);
}

void TfRelMovFinEst::cmdImpClick(TObject*) {
  if (!edtDti.ValidDate()) {
    ShowMessage("Dados não Compatíveis com o relatório");
    return;
  }
  const TDateTime inicio = edtDti.Date();
  const bool soGrupos = cmbTip.ItemIndex() == 1;
  int grupo = 0;
  if (cmbGrp.ItemIndex() > 0)
    if (auto g = cmbGrp.Items.Object<TGener>(cmbGrp.ItemIndex())) grupo = g->ipar();
  tabela = DM->NomeArq(0, 9);
  // The name goes into the SQL without quotes, so it must hold no spaces.
  tabela.erase(std::remove(tabela.begin(), tabela.end(), ' '), tabela.end());
  // A temporary table of this connection: other workstations never see it, and it is dropped
  // below whatever happens (or with the connection).
  struct Larga {
    std::string t;
    // The guard exists before MontaSemana runs, so a table left half filled is dropped too; "if
    // exists" covers one never created. It runs after the dataset inside the try block is gone.
    ~Larga() { DM->FazGeral("drop temporary table if exists " + t, 'E'); }
  } larga{tabela};
  if (!MontaSemana(tabela, inicio, soGrupos, grupo)) {
    ShowMessage("Erro na composição do relatório");
    return;
  }
  const std::string nome = soGrupos ? "MovFinEstGrp" : "MovFinEstGsB";
  try {
    std::string arq = DM->CarregaReport(nome);
    TReport rep;
    rep.LoadFromFile(arq);
    TClientDataSet dados;
    dados.Name = "fdsTmp";
    dados.Provider = &DM->qrMovFinEstTmp;
    // Rows of a table have no order of their own, so the order by name is asked for here.
    dados.CommandText = " select * from " + tabela + " order by RelNGr,RelNSb";
    dados.Open();
    for (int n = 1; n <= 7; ++n) {
      // The four figures have one column per weekday, such as RelEv1 to RelEv7; a column that is
      // not found is skipped.
      for (const char* c : {"RelEv", "RelSv"})
        if (TField* f = dados.FindField(c + std::to_string(n))) f->DisplayFormat = "###,###,##0.00";
      if (TField* f = dados.FindField("RelEq" + std::to_string(n))) f->DisplayFormat = "###,##0.000";
      if (TField* f = dados.FindField("RelSq" + std::to_string(n))) f->DisplayFormat = "##,###,###0.000";
    }
    rep.SetDataSet(&dados);
    rep.SetVariable("NomCli", DM->CliPel.nom);
    rep.SetVariable("NomUsu", DM->Usuario.nom);
    // The dates go under weekday numbers, not positions: for a week starting on Wednesday 10/05,
    // D4 is "10/05" and D1, the Sunday, is "14/05".
    for (const auto& [k, v] : DiasSemana(inicio)) rep.SetVariable(k, v);
    rep.CsvSeparator = ';';
    rep.ShowReport();
  } catch (const std::exception& e) {
    MessageDlg(ExceptionText(e), TMsgDlgType::mtError, mbOK);
  }
  // Placed after the catch, so it runs whether or not the report could be shown.
  DM->ExcluiReport(nome);
}
