/*
 * Drives two current-account reports, each from its own form. The position form fills a local
 * dataset row by row from PosicaoContas and later prints that dataset, so printing shows whatever
 * the last listing left there. The movement form has no separate listing step: its button queries
 * the period, narrows the rows by branch in a client-side filter and opens the report at once.
 */
#include "finance/clientes/ucliposcco.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "finance/clientes/posicao.h"
#include "finance/comum/filiais.h"
#include "core/forms/relatorio.h"
#include "finance/comum/telas.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fcliposcco.form.h"
#include "frelmovctacor.form.h"

TfCliPosCco* fCliPosCco = nullptr;
TfRelMovCtaCor* fRelMovCtaCor = nullptr;

namespace {

std::string Moeda(Currency c) { return FormatCurr("###,###,##0.00", c); }

}  // namespace

// ---- position

TfCliPosCco::TfCliPosCco(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fcliposcco, formfiles::fcliposcco_file, {{"cds", cds}});
  btnLis.OnClick = Method(this, &TfCliPosCco::btnLisClick);
  btnImp.OnClick = Method(this, &TfCliPosCco::btnImpClick);
  // Every column is text, filled already formatted, so a missing code, date or limit can simply be
  // blank.
  cds.CreateDataSet({{"Marca", TFieldType::String}, {"CliCod", TFieldType::String}, {"CliNom", TFieldType::String},
                     {"FilRed", TFieldType::String}, {"UltOpe", TFieldType::String}, {"Saldo", TFieldType::String},
                     {"Limite", TFieldType::String}});
  EscCancela(*this);
}

void TfCliPosCco::btnLisClick(TObject*) {
  pgb.SetPosition(0);
  pgb.SetVisible(true);
  std::vector<TLinhaPosicao> linhas = PosicaoContas(*DM, Date(), Total, [this](int feito, int total) {
    // A maximum of at least 1 keeps the bar's range from being empty when there is nothing to
    // process.
    pgb.SetMax(std::max(total, 1));
    pgb.SetPosition(feito);
    Application->ShowProgress(feito, total);
  });
  cds.EmptyDataSet();
  for (const TLinhaPosicao& l : linhas) {
    cds.Append();
    cds.FieldByName("CliCod").SetAsString(l.cod > 0 ? std::to_string(l.cod) : "");
    cds.FieldByName("CliNom").SetAsString(l.nom);
    cds.FieldByName("FilRed").SetAsString(l.filial);
    // Day 0 is 30/12/1899, so values up to 1 count as no operation and stay blank.
    cds.FieldByName("UltOpe").SetAsString(l.ult > 1 ? FormatDateTime("dd/mm/yyyy", l.ult) : "");
    // The sign is dropped in the text only: balances of -80 and 30 show as 80 and 30, while Total
    // is -50 and its label shows 50.
    cds.FieldByName("Saldo").SetAsString(Moeda(l.saldo < Currency() ? -l.saldo : l.saldo));
    cds.FieldByName("Limite").SetAsString(l.limite == Currency() ? "" : Moeda(l.limite));
    cds.Post();
  }
  cds.First();
  lblTotVal.Caption = Moeda(Total < Currency() ? -Total : Total);
  pgb.SetVisible(false);
}

void TfCliPosCco::btnImpClick(TObject*) {
  if (DM->UsuPode("RELPOSCCO") != 1) return;
  const int recno = cds.RecNo();
  MostraRelatorio("PosCtaCor", &cds,
                  {{"NomRel", "Posição do Contas Correntes"},
                   {"NomCli", DM->CliPel.nom},
                   {"NomUsu", DM->Usuario.nom},
                   {"dti", "Saldos anteriores a " + FormatDateTime("dd/mm/yyyy", Date())},
                   {"Total", lblTotVal.Caption}});
  if (recno > 0) cds.SetRecNo(recno);
}

// ---- movement

TfRelMovCtaCor::TfRelMovCtaCor(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::frelmovctacor, formfiles::frelmovctacor_file, {{"cds", cds}});
  btnOK.OnClick = Method(this, &TfRelMovCtaCor::btnOKClick);
  cds.Provider = &DM->qrMovCtaCor;
  cds.OnFilterRecord = [this](TDataSet& d) { return fil_ == 0 || udm::Int(d, "CliFil") == fil_; };
  OnShow = Method(this, &TfRelMovCtaCor::FormShow);
  EscCancela(*this);
}

void TfRelMovCtaCor::FormShow(TObject*) {
  ListaFiliais(*DM, cmbFil, "TODAS");
  LimitaFilial(cmbFil);
  edtDti.SetDate(Date());
  edtDtf.SetDate(Date());
  edtDti.SetFocus();
}


void TfRelMovCtaCor::btnOKClick(TObject*) {
  // A bad date in either box stops here, before the dataset is closed, so the previous rows stay
  // loaded.
  if (!edtDti.ValidDate() || !edtDtf.ValidDate()) return edtDti.SetFocus();
  cds.Close();
  DM->qrMovCtaCor.ParamByName("dti").SetAsDate(edtDti.Date());
  // The query receives the day after the final one: for 10/03 it gets 11/03 at midnight, which
  // puts the hours of the 10th within reach.
  DM->qrMovCtaCor.ParamByName("dtf").SetAsDate(edtDtf.Date() + 1);
  cds.Open();
  // By the branch's code: two branches may share a short name.
  fil_ = FilialDoItem(cmbFil);
  // The reopening above still filtered by the previous fil_, so the filter goes off and on again
  // to test the rows against the new branch. With "TODAS" it stays off.
  cds.SetFiltered(false);
  cds.SetFiltered(fil_ > 0);
  cds.First();
  MostraRelatorio("MovCtaCor", &cds,
                  {{"NomRel", "Movimentação de Contas Correntes"},
                   {"NomCli", DM->CliPel.nom},
                   {"NomUsu", DM->Usuario.nom},
                   {"dti", "De " + edtDti.Text() + " a " + edtDtf.Text() + " - Filial " + cmbFil.Text()}});
  edtDti.SetFocus();
}
