/*
 * Lists the price and tax-code changes of one day and prints them, or prints a shelf label for one
 * row. Abre does each read: it runs when the form shows, when the date is left, and when the order
 * or the shelf check box is clicked. The check box swaps the query behind cds, while the
 * calculated fields Pre and Pos give both kinds of change the same two columns. btnImpClick has
 * escolhas_ repeat the read if the choices have moved on since.
 */
#include "products/relatorios/urelprealt.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/forms/relatorio.h"
#include "core/menu/instancia.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/formfile.h"
#include "products/etiquetas/uimpetq.h"
#include "products/relatorios/comum.h"
#include "frelprealt.form.h"

using namespace prd::rel;

TFRelPreAlt* FRelPreAlt = nullptr;

TFRelPreAlt::TFRelPreAlt(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::frelprealt, formfiles::frelprealt_file, {{"cds", cds}});
  edtDat.OnExit = Method(this, &TFRelPreAlt::Abre);
  cmbOrd.OnClick = Method(this, &TFRelPreAlt::Abre);
  ckbCnf.OnClick = Method(this, &TFRelPreAlt::Abre);
  btnImp.OnClick = Method(this, &TFRelPreAlt::btnImpClick);
  // Before and after: the prices, or the two tax codes of a tax-code change ("M").
  cds.AddCalculatedField("Pre", TFieldType::String, 20);
  cds.AddCalculatedField("Pos", TFieldType::String, 20);
  // A row with PreMot "M" shows its codes as whole numbers, such as 1 and 3; any other row shows
  // prices with two decimals, so 12.5 becomes 12.50.
  cds.OnCalcFields = [](TDataSet& d) {
    const bool icms = udm::Txt(d, "PreMot") == "M";
    d.FieldByName("Pre").SetAsString(icms ? std::to_string(udm::Int(d, "PreAPr"))
                                          : FormatFloat("###,##0.00", udm::Flt(d, "PrePre")));
    d.FieldByName("Pos").SetAsString(icms ? std::to_string(udm::Int(d, "PreAPo"))
                                          : FormatFloat("###,##0.00", udm::Flt(d, "PrePos")));
  };
  OnShow = Method(this, &TFRelPreAlt::FormShow);
  OnKeyDown = Method(this, &TFRelPreAlt::FormKeyDown);
  escolhas_.Acompanha({&edtDat, &cmbOrd, &ckbCnf});
}

void TFRelPreAlt::FormShow(TObject*) {
  edtDat.SetDate(Date());
  Abre(nullptr);
  edtDat.SetFocus();
}

// An invalid date keeps the list and weekday already shown. Both queries take the day as the
// parameter "dat", so the steps after the choice of provider serve either one.
void TFRelPreAlt::Abre(TObject*) {
  if (!edtDat.ValidDate()) return;
  labDia.Caption = UpperCase(FormatDateTime("dddd", edtDat.Date()));
  cds.Close();
  cds.Provider = ckbCnf.Checked() ? &DM->qrPreCnfGnd : &DM->qrAltPre;
  // Changes of the same second follow the order they were written in.
  cds.SetIndexFieldNames(cmbOrd.ItemIndex() == 1 ? "PreDsc;PreHor;PreSeq" : "PreHor;PreSeq");
  cds.ParamByName("dat").SetAsDate(edtDat.Date());
  cds.Open();
  escolhas_.Carregou();
}

void TFRelPreAlt::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // F2 counts only without Shift, Ctrl or Alt, and is consumed even when there is no row to label.
  if (Key == VK_F2 && Shift.NoKeys()) {
    Key = 0;
    if (!udm::TemLinha(cds)) return;
    TInstancia<TFImpEtq> etq(FImpEtq);
    etq->dsc = udm::Txt(cds, "PreDsc");
    // The label takes the numeric PrePos, not the calculated Pos, which is text and holds a tax
    // code on "M" rows.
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
  // The heading is made of the choices: a day typed and not yet left is read first.
  if (!escolhas_.EmDia(cds, [this] { Abre(nullptr); })) return;
  // Abre sets labDia from the same date it reads, so after EmDia the weekday printed here belongs
  // to the date beside it.
  MostraRelatorio("AltPre", &cds,
                  {{"NomRel", "Relatório de Alteração de Preços"},
                   {"NomCli", DM->CliPel.nomFan},
                   {"NomUsu", DM->Usuario.nom},
                   {"dti", "Alterações de " + FormatDateTime("dd/mm/yyyy", edtDat.Date()) + " - " + labDia.Caption},
                   {"dtf", ckbCnf.Checked() ? "Conferência de gôndola" : "Ordem " + cmbOrd.Text()}});
}
