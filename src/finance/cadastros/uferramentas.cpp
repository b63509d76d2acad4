/*
 * Holds two forms that share no data. The first lists current-account payments from a chosen date
 * on when the focus leaves the date field; its button then walks that list and looks up, payment
 * by payment, the matching move in the customers' accounts, so the date has to be left before the
 * button has anything to check. The second turns the typed value, purpose and other party into one
 * receipt sentence and passes it with the signature fields to the report.
 */
#include "finance/cadastros/uferramentas.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/extenso.h"
#include "core/forms/relatorio.h"
#include "finance/comum/telas.h"
#include "platform/os/imagem.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fimprecavu.form.h"
#include "fverlnccc.form.h"

TFVerLncCC* FVerLncCC = nullptr;
TFImpRecAvu* FImpRecAvu = nullptr;

// ---- current-account check

TFVerLncCC::TFVerLncCC(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fverlnccc, formfiles::fverlnccc_file, {{"cds", cds}});
  edtDat.OnExit = Method(this, &TFVerLncCC::edtDatExit);
  btnIni.OnClick = Method(this, &TFVerLncCC::btnIniClick);
  OnShow = Method(this, &TFVerLncCC::FormShow);
}

void TFVerLncCC::FormShow(TObject*) {
  edtDat.SetDate(Date());
  edtDat.SetFocus();
}

// PagDHA is compared as text that begins with the date: 5 March 2024 becomes '20240305', and later
// days are listed too because there is no upper bound. An invalid date leaves the earlier list as
// it was. PagCli, PagFil, CupTrn and PagSeq have to stay in the select, since btnIniClick builds
// its lookup from them.
void TFVerLncCC::edtDatExit(TObject*) {
  if (!edtDat.ValidDate()) return;
  AbreSql(cds,
          "select p.PagCli,p.PagFil,c.CupDHT,c.CupPdv,c.CupTip,c.CupTrn,c.CupDat,c.CupHor,p.PagDHA,p.PagSeq,p.PagEsp,"
          "p.PagVal,p.PagDtv,p.PagDev,p.PagDoc,t.TipDsc,p.PagNom as CliNom from cdcup00p p,cdcup000 c,tbtip000 t "
          "where p.PagDHA>=" + QuotedStr(FormatDateTime("yyyymmdd", edtDat.Date())) +
              " and p.PagEsp='COR' and p.PagDev='N' and c.CupPdv=p.PagPdv and c.CupDHA=p.PagDHA and c.CupTrn=p.PagTrn"
              " and t.TipCod=p.PagEsp order by p.PagDHA,p.PagCli");
}

// Counts again from zero on each run and does nothing more while the list is closed. Each payment
// without a move stops the loop with its own message until the operator closes it.
void TFVerLncCC::btnIniClick(TObject*) {
  Faltando = 0;
  if (!cds.Active()) return;
  for (cds.First(); !cds.Eof(); cds.Next()) {
    // A move belongs to the payment only when customer, branch, transaction and payment sequence
    // agree, so two payments in one transaction are told apart by PagSeq.
    DM->FazConsult("select CliVal from cdcli00r where CliCod=" + udm::Txt(cds, "PagCli") +
                   "   and CliFil=" + udm::Txt(cds, "PagFil") + "   and CliTrn=" + udm::Txt(cds, "CupTrn") +
                   "   and CliTSq=" + udm::Txt(cds, "PagSeq"));
    if (udm::TemLinha(DM->qrConsult)) continue;
    ++Faltando;
    ShowMessage(udm::Txt(cds, "CliNom") + "\nData : " + FormatDateTime("dd/mm/yyyy", udm::Dat(cds, "CupDat")) +
                "\nValor: " + FormatFloat("###,##0.00", udm::Flt(cds, "PagVal")));
  }
  // The loop leaves the cursor past the last row; the grid goes back to the top.
  cds.First();
}

// ---- one-off receipt

TFImpRecAvu::TFImpRecAvu(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fimprecavu, formfiles::fimprecavu_file);
  rgTip.OnClick = Method(this, &TFImpRecAvu::rgTipClick);
  btnImp.OnClick = Method(this, &TFImpRecAvu::btnImpClick);
  OnShow = Method(this, &TFImpRecAvu::FormShow);
  EscCancela(*this);
}

void TFImpRecAvu::FormShow(TObject*) {
  // A logo file that does not exist is passed over without a message; only one that exists and
  // cannot be read is reported.
  const std::string logo = MapPath("c:\\pelmo\\QUIREL\\ret\\dat\\logclirec.jpg");
  if (FileExists(logo)) {
    // Read as every picture the installation holds is, and brought down to what the small box
    // can show (128 x 100: at least twice that for a dense screen, at most four times), upright;
    // one that cannot be read is left out, the clerk told why.
    TImagemRGB img;
    if (const std::string erro = LeArquivoDeImagem(logo, img, 512, 256); !erro.empty())
      ShowMessage("O logotipo do recibo não será mostrado:\r\n" + erro);
    else
      imgLogo.Picture.LoadFromPng(CodificaPng(img));
  }
  edtVal.SetFocus();
}


void TFImpRecAvu::rgTipClick(TObject*) {
  if (rgTip.ItemIndex() == 0) edtCpf.SetText("");
}

void TFImpRecAvu::btnImpClick(TObject*) {
  const Currency valor(edtVal.Value());
  if (valor <= Currency()) {
    ShowMessage("Informe o valor do recibo");
    return edtVal.SetFocus();
  }
  std::string objeto;
  // Blank lines are skipped and the rest joined by one space: "aluguel", "", "maio" gives "aluguel
  // maio".
  for (TEdit* e : {&edtObj1, &edtObj2, &edtObj3, &edtObj4})
    if (!Trim(e->Text()).empty()) objeto += (objeto.empty() ? "" : " ") + Trim(e->Text());
  const std::string loja = DM->CliPel.nom;
  const std::string outra = Trim(edtNom.Text());
  // The comma is part of this piece, so a receipt without a number has no stray punctuation. Only
  // the receiving text uses it; when paying, the number goes under the signature through
  // AssinaDoc.
  const std::string doc = Trim(edtCpf.Text()).empty() ? "" : ", CPF/CNPJ " + Trim(edtCpf.Text());
  const std::string quantia = "a importância de R$ " + FormatCurr("###,###,##0.00", valor) + " (" +
                              ValorPorExtenso(valor) + ")";
  // Paying a third party, the third party signs that it received from the shop; receiving, the
  // shop signs that it received from the third party.
  const bool pagando = rgTip.ItemIndex() == 0;
  const std::string texto = pagando ? "Recebi de " + loja + " " + quantia
                                    : "Recebemos de " + outra + doc + " " + quantia;
  MostraRelatorio("RecAvu", nullptr,
                  {{"NomCli", loja},
                   {"NomUsu", DM->Usuario.nom},
                   {"Valor", FormatCurr("###,###,##0.00", valor)},
                   {"Texto", texto + (objeto.empty() ? "." : ", referente a " + objeto + ".")},
                   {"Data", FormatDateTime("dd/mm/yyyy", Date())},
                   {"Assina", pagando ? outra : loja},
                   {"AssinaDoc", pagando ? Trim(edtCpf.Text()) : ""}});
}
