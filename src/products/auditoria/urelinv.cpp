/*
 * Shows the stock inventory of a chosen branch and date, with line values and a running total, and
 * prints it. btnExibirClick copies the controls into flt and arqTmp, and Abre has Separa write the
 * statement, which cds then runs through DM->qrRelInv. The running total lives in acumulado_ and
 * is built up while rows are calculated, so a reload has to go through Abre, which zeroes it.
 * escolhas_ follows the controls so that printing can tell whether the list still matches them.
 */
#include "products/auditoria/urelinv.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "core/forms/relatorio.h"
#include "core/forms/filiais.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/comum/telas.h"
#include "frelinv.form.h"

using namespace prd;

TfRelInv* fRelInv = nullptr;

TfRelInv::TfRelInv(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::frelinv, formfiles::frelinv_file, {{"cds", cds}, {"qrFilCmb", qrFilCmb}});
  // PreTot is the line's value; PreAcu the running total up to it (read by the page footer).
  cds.AddCalculatedField("PreTot", TFieldType::Float);
  cds.AddCalculatedField("PreAcu", TFieldType::Float);
  cds.OnCalcFields = [this](TDataSet& d) {
    // Each line is rounded to cents before it is added, so the running total equals the sum of the
    // values shown. Lines of 3 at 2.50 and 10 at 1.20 give PreTot 7.50 and 12.00, PreAcu 7.50 and
    // 19.50. This relies on rows being calculated once each, in list order.
    const double tot = RoundTo(udm::Flt(d, "PreCsm") * udm::Flt(d, "PreQtd"), 2);
    acumulado_ += tot;
    d.FieldByName("PreTot").SetAsFloat(tot);
    d.FieldByName("PreAcu").SetAsFloat(acumulado_);
  };
  btnExibir.OnClick = Method(this, &TfRelInv::btnExibirClick);
  ckbZer.OnClick = Method(this, &TfRelInv::ckbZerClick);
  btnImprimir.OnClick = Method(this, &TfRelInv::btnImprimirClick);
  OnShow = Method(this, &TfRelInv::FormShow);
  OnKeyDown = Method(this, &TfRelInv::FormKeyDown);

  qrFilCmb.Connection = &DM->dbQUIREL;
  DM->FillCmb(cmbFil, qrFilCmb, "FilRed", "FilRed", "FilCod", "N");
  // Item 0 stands before the branches. With a single branch there are two items, so item 1 is
  // selected and the combo is locked; from three items on the user can choose.
  cmbFil.SetItemIndex(cmbFil.Items.Count() > 1 ? 1 : 0);
  cmbFil.SetEnabled(cmbFil.Items.Count() > 2);
  edtDat.SetDate(Date());
  escolhas_.Acompanha({&cmbFil, &edtDat, &ckbZer, &ckbNeg, &ckbCst, &ckbOK});
}

// The scratch table goes with the screen.
TfRelInv::~TfRelInv() { arqTmp.fecha(); }

void TfRelInv::FormShow(TObject*) {
  // Closing the data makes the window open without the list of an earlier showing.
  cds.Close();
  LimitaFilial(cmbFil);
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
  // Must come before Open, since calculating the rows adds to it; otherwise a second listing would
  // continue from the previous total.
  acumulado_ = 0;
  cds.Open();
}

void TfRelInv::btnExibirClick(TObject*) {
  flt.Zer = ckbZer.Checked();
  flt.Neg = ckbNeg.Checked();
  flt.Cst = ckbCst.Checked();
  flt.OK = ckbOK.Checked();
  arqTmp.abre();
  // Set before Abre because Separa reads the branch from FFil, where 0 means all of them.
  arqTmp.FFil = FilialDoItem(cmbFil);
  Abre();
  escolhas_.Carregou();
  if (cds.IsEmpty()) AvisaSemPosicao();
}

// Explains an empty list only when there is no snapshot up to the date for the branch. If one
// exists, the boxes or the joins emptied the list and nothing is said.
void TfRelInv::AvisaSemPosicao() {
  const int fil = arqTmp.FFil;
  const std::string sql = "select PreDat from cdpre00ed where " +
                          (fil == 0 ? std::string() : "PreFil=" + std::to_string(fil) + " and ") +
                          "PreDat<=" + udm::Data(edtDat.Date()) + " limit 1";
  // A read that fails says nothing it does not know.
  if (!DM->FazInterno(sql, 'A') || udm::TemLinha(DM->qrInterno)) return;
  ShowMessage("Não há posição diária de estoque até " + FormatDateTime("dd/mm/yyyy", edtDat.Date()) +
              (fil == 0 ? std::string() : " na filial " + Trim(cmbFil.Text())) +
              ".\r\nO inventário lista as posições diárias do estoque (cdpre00ed), que os caixas (PDV) gravam "
              "a cada dia; enquanto eles não gravarem nenhuma, não há o que listar.");
}

void TfRelInv::ckbZerClick(TObject*) {
  // Only this box takes effect at once, and only if a list is open. The other three flags and the
  // branch stay as btnExibirClick last set them, while Abre reads the date from its control again.
  flt.Zer = ckbZer.Checked();
  if (cds.Active()) Abre();
}

void TfRelInv::btnImprimirClick(TObject*) {
  // The permission is tested first, so a user without it does not set off the reload below.
  if (!DM->UsuPode("RELINV")) return;
  // The heading is made of the choices: a list shown for another branch, day or boxes is shown
  // again first.
  if (!escolhas_.EmDia(cds, [this] { btnExibirClick(nullptr); })) return;
  MostraRelatorio("RelInv", &cds,
                  {{"dtf", "Estoques em " + FormatDateTime("dd/mm/yyyy", edtDat.Date())},
                   {"NomRel", "Inventário de Estoque"},
                   {"NomCli", NomeDasFiliais(FilialDoItem(cmbFil))},
                   {"NomUsu", DM->Usuario.nom}});
}
