#include "products/auditoria/urelinv.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "core/forms/relatorio.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "products/comum/telas.h"

using namespace prd;

TfRelInv* fRelInv = nullptr;

TfRelInv::TfRelInv(TComponent* owner) : TcsEZForm(owner) {
  Name = "fRelInv";
  Caption = "Relatório de Inventário";
  Position = poScreenCenter;
  Width = 900;
  Height = 520;
  KeyPreview = true;
  cds.Name = "cds";
  Poe(panTop, this, 0, 0, 900, 96);
  panTop.Align = alTop;
  Campo(labFil, "Filial", cmbFil, &panTop, 8, 4, 160);
  cmbFil.Style = csDropDownList;
  Campo(labDat, "Data", edtDat, &panTop, 176, 4, 100);
  Poe(ckbZer, &panTop, 290, 8, 200, 18);
  ckbZer.Caption = "Incluir Estoque Zerado";
  Poe(ckbNeg, &panTop, 290, 28, 200, 18);
  ckbNeg.Caption = "Incluir Estoque Negativo";
  Poe(ckbCst, &panTop, 290, 48, 200, 18);
  ckbCst.Caption = "Incluir ítens sem custo";
  Poe(ckbOK, &panTop, 290, 68, 200, 18);
  ckbOK.Caption = "Incluir ítens sem problemas";
  for (TCheckBox* c : {&ckbZer, &ckbNeg, &ckbCst, &ckbOK}) c->TabStop = true;
  ckbOK.SetChecked(true);
  Poe(btnExibir, &panTop, 520, 20, 100, 28);
  btnExibir.Caption = "EXIBIR";
  Poe(btnImprimir, &panTop, 630, 20, 100, 28);
  btnImprimir.Caption = "IMPRIMIR";
  Poe(dbg, this, 0, 96, 900, 424);
  dbg.Align = alClient;
  Grade(dbg, ds, cds,
        {{"FilRed", "Filial", 70}, {"PreCba", "Barras", 99}, {"PreDsc", "Descrição", 341}, {"PreNcm", "NCM", 76},
         {"IcmDsc", "ICMS Saída", 80}, {"PreQtd", "Estoque", 54, true}, {"PreUnd", "UND", 38},
         {"PreCsm", "Custo Médio", 72, true}, {"PreTot", "TOTAL", 74, true}});
  // PreTot is the line's value; PreAcu the running total up to it (read by the page footer).
  cds.AddCalculatedField("PreTot", TFieldType::Float);
  cds.AddCalculatedField("PreAcu", TFieldType::Float);
  cds.OnCalcFields = [this](TDataSet& d) {
    const double tot = RoundTo(udm::Flt(d, "PreCsm") * udm::Flt(d, "PreQtd"), 2);
    acumulado_ += tot;
    d.FieldByName("PreTot").SetAsFloat(tot);
    d.FieldByName("PreAcu").SetAsFloat(acumulado_);
  };
  cds.AfterOpen = [](TDataSet& d) {
    Formata(d, {{"PreQtd", "###,###,##0.000"}, {"PreCsm", "###,###,##0.0000"}, {"PreCst", "###,###,##0.0000"},
                {"PreCsv", "###,###,##0.0000"}, {"PreVnd", "###,###,##0.00"}, {"IcmBas", "##0.00"},
                {"IcmAlq", "#0.00"}, {"PreTot", "###,###,##0.00"}});
  };

  qrFilCmb.SQL.Add("select FilCod,FilRed from cdfil000 order by FilCod");
  btnExibir.OnClick = Method(this, &TfRelInv::btnExibirClick);
  ckbZer.OnClick = Method(this, &TfRelInv::ckbZerClick);
  btnImprimir.OnClick = Method(this, &TfRelInv::btnImprimirClick);
  OnShow = Method(this, &TfRelInv::FormShow);
  OnKeyDown = Method(this, &TfRelInv::FormKeyDown);

  qrFilCmb.Connection = &DM->dbQUIREL;
  DM->FillCmb(cmbFil, qrFilCmb, "FilRed", "FilRed", "FilCod", "N");
  cmbFil.SetItemIndex(cmbFil.Items.Count() > 1 ? 1 : 0);
  cmbFil.SetEnabled(cmbFil.Items.Count() > 2);
  edtDat.SetDate(Date());
}

// The scratch table goes with the screen.
TfRelInv::~TfRelInv() { arqTmp.fecha(); }

void TfRelInv::FormShow(TObject*) {
  cds.Close();
  edtDat.SetFocus();
}

void TfRelInv::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

void TfRelInv::Abre() {
  arqTmp.Separa(flt, edtDat.Date());
  cds.Close();
  cds.Provider = &DM->qrRelInv;
  cds.CommandText = arqTmp.FLinCmd;
  acumulado_ = 0;
  cds.Open();
}

void TfRelInv::btnExibirClick(TObject*) {
  flt.Zer = ckbZer.Checked();
  flt.Neg = ckbNeg.Checked();
  flt.Cst = ckbCst.Checked();
  flt.OK = ckbOK.Checked();
  arqTmp.abre();
  arqTmp.FFil = FilialEscolhida(cmbFil);
  Abre();
}

void TfRelInv::ckbZerClick(TObject*) {
  flt.Zer = ckbZer.Checked();
  if (cds.Active()) Abre();
}

void TfRelInv::btnImprimirClick(TObject*) {
  if (!DM->UsuPode("RELINV")) return;
  MostraRelatorio("RelInv", &cds,
                  {{"dtf", "Estoques em " + FormatDateTime("dd/mm/yyyy", edtDat.Date())},
                   {"NomRel", "Inventário de Estoque"},
                   {"NomCli", DM->CliPel.nomFan},
                   {"NomUsu", DM->Usuario.nom}});
}
