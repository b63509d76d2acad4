#include "products/relatorios/urelprealt.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/forms/relatorio.h"
#include "core/menu/instancia.h"
#include "platform/rtl/sysutils.h"
#include "products/comum/telas.h"
#include "products/etiquetas/uimpetq.h"
#include "products/relatorios/comum.h"

using namespace prd;
using namespace prd::rel;

TFRelPreAlt* FRelPreAlt = nullptr;

TFRelPreAlt::TFRelPreAlt(TComponent* owner) : TcsEZForm(owner) {
  Name = "FRelPreAlt";
  Caption = "Relatório de Alteração de Preços";
  Position = poScreenCenter;
  Width = 860;
  Height = 520;
  KeyPreview = true;
  Poe(panTop, this, 0, 0, 860, 56);
  panTop.Align = alTop;
  Campo(labDat, "Data", edtDat, &panTop, 8, 6, 95);
  Poe(labDia, &panTop, 108, 26, 110, 16);
  Campo(labOrd, "Ordem", cmbOrd, &panTop, 224, 6, 120);
  cmbOrd.Style = csDropDownList;
  cmbOrd.Items.Add("Cronológica");
  cmbOrd.Items.Add("Alfabética");
  cmbOrd.SetItemIndex(0);
  Poe(ckbCnf, &panTop, 356, 24, 170, 18);
  ckbCnf.Caption = "Conferência de gondola";
  ckbCnf.TabStop = true;
  Poe(btnImp, &panTop, 540, 18, 100, 26);
  btnImp.Caption = "IMPRIMIR";
  btnImp.TabStop = true;
  Poe(labF2, &panTop, 660, 24, 100, 16);
  labF2.Caption = "F2-Etiqueta";
  edtDat.OnExit = Method(this, &TFRelPreAlt::Abre);
  cmbOrd.OnClick = Method(this, &TFRelPreAlt::Abre);
  ckbCnf.OnClick = Method(this, &TFRelPreAlt::Abre);
  btnImp.OnClick = Method(this, &TFRelPreAlt::btnImpClick);

  Poe(dbg, this, 0, 56, 860, 440);
  dbg.Align = alClient;
  Grade(dbg, ds, cds,
        {{"PreHor", "HORA", 45}, {"TipDsc", "MOTIVO", 130}, {"PreCba", "BARRAS", 105},
         {"PreDsc", "Descrição do Produto", 260}, {"Pre", "ANTES", 70, true}, {"Pos", "DEPOIS", 70, true},
         {"PreVnd", "ATUAL", 70, true}, {"PreUsu", "RESP", 40}});
  cds.Name = "cds";
  // Before and after: the prices, or the two tax codes of a tax-code change ("M").
  cds.AddCalculatedField("Pre", TFieldType::String, 20);
  cds.AddCalculatedField("Pos", TFieldType::String, 20);
  cds.OnCalcFields = [](TDataSet& d) {
    const bool icms = udm::Txt(d, "PreMot") == "M";
    d.FieldByName("Pre").SetAsString(icms ? std::to_string(udm::Int(d, "PreAPr"))
                                          : FormatFloat("###,##0.00", udm::Flt(d, "PrePre")));
    d.FieldByName("Pos").SetAsString(icms ? std::to_string(udm::Int(d, "PreAPo"))
                                          : FormatFloat("###,##0.00", udm::Flt(d, "PrePos")));
  };
  cds.AfterOpen = [](TDataSet& d) { Formata(d, {{"PreVnd", "###,##0.00"}}); };
  OnShow = Method(this, &TFRelPreAlt::FormShow);
  OnKeyDown = Method(this, &TFRelPreAlt::FormKeyDown);
}

void TFRelPreAlt::FormShow(TObject*) {
  edtDat.SetDate(Date());
  Abre(nullptr);
  edtDat.SetFocus();
}

void TFRelPreAlt::Abre(TObject*) {
  if (!edtDat.ValidDate()) return;
  labDia.Caption = UpperCase(FormatDateTime("dddd", edtDat.Date()));
  cds.Close();
  cds.Provider = ckbCnf.Checked() ? &DM->qrPreCnfGnd : &DM->qrAltPre;
  // Changes of the same second follow the order they were written in.
  cds.SetIndexFieldNames(cmbOrd.ItemIndex() == 1 ? "PreDsc;PreHor;PreSeq" : "PreHor;PreSeq");
  cds.ParamByName("dat").SetAsDate(edtDat.Date());
  cds.Open();
  if (TField* h = cds.FindField("PreHor")) h->DisplayFormat = "hh:nn";
}

void TFRelPreAlt::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Key == VK_F2 && Shift.NoKeys()) {
    Key = 0;
    if (!udm::TemLinha(cds)) return;
    TInstancia<TFImpEtq> etq(FImpEtq);
    etq->dsc = udm::Txt(cds, "PreDsc");
    etq->val = udm::Flt(cds, "PrePos");
    etq->cba = udm::Txt(cds, "PreCba");
    etq->cod = udm::Int(cds, "PreCod");
    etq->ShowModal();
    return;
  }
  if (Key != VK_ESCAPE) return;
  Key = 0;
  // Esc in the list goes back to the date; anywhere else it closes.
  if (ActiveControl() == &dbg) {
    edtDat.SetFocus();
    return;
  }
  SetModalResult(mrCancel);
}

void TFRelPreAlt::btnImpClick(TObject*) {
  if (!DM->UsuPode("RELALTPRE")) return;
  if (!cds.Active()) Abre(nullptr);
  MostraRelatorio("AltPre", &cds,
                  {{"NomRel", "Relatório de Alteração de Preços"},
                   {"NomCli", DM->CliPel.nomFan},
                   {"NomUsu", DM->Usuario.nom},
                   {"dti", "Alterações de " + FormatDateTime("dd/mm/yyyy", edtDat.Date()) + " - " + labDia.Caption},
                   {"dtf", ckbCnf.Checked() ? "Conferência de gôndola" : "Ordem " + cmbOrd.Text()}});
}
