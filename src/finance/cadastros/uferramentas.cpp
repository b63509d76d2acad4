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

TFVerLncCC* FVerLncCC = nullptr;
TFImpRecAvu* FImpRecAvu = nullptr;

// ---- current-account check

TFVerLncCC::TFVerLncCC(TComponent* owner) : TcsEZForm(owner) {
  Name = "FVerLncCC";
  Caption = "Verifica Lançamentos em C/C";
  Position = poScreenCenter;
  Width = 520;
  Height = 400;
  edtDat.Name = "edtDat";
  Campo(lblDat, "Data", edtDat, this, 8, 6, 90);
  edtDat.OnExit = Method(this, &TFVerLncCC::edtDatExit);
  btnIni.Name = "btnIni";
  btnIni.Caption = "Iniciar";
  Poe(btnIni, this, 110, 20, 90, 25);
  btnIni.TabStop = true;
  btnIni.OnClick = Method(this, &TFVerLncCC::btnIniClick);
  cds.Name = "cds";
  Grade(dbg, ds, cds, "dbg");
  Poe(dbg, this, 8, 54, 500, 310);
  Colunas(dbg, {{"PagDHA", "Autenticação", 130}, {"CliNom", "Nome do Cliente", 250}, {"PagVal", "Valor", 90, aDir}});
  cds.AfterOpen = [](TDataSet& d) { FormatoMoeda(d, {"PagVal"}); };
  OnShow = Method(this, &TFVerLncCC::FormShow);
}

void TFVerLncCC::FormShow(TObject*) {
  edtDat.SetDate(Date());
  edtDat.SetFocus();
}

void TFVerLncCC::edtDatExit(TObject*) {
  if (!edtDat.ValidDate()) return;
  AbreSql(cds,
          "select p.PagCli,p.PagFil,c.CupDHT,c.CupPdv,c.CupTip,c.CupTrn,c.CupDat,c.CupHor,p.PagDHA,p.PagSeq,p.PagEsp,"
          "p.PagVal,p.PagDtv,p.PagDev,p.PagDoc,t.TipDsc,p.PagNom as CliNom from cdcup00p p,cdcup000 c,tbtip000 t "
          "where p.PagDHA>=" + QuotedStr(FormatDateTime("yyyymmdd", edtDat.Date())) +
              " and p.PagEsp='COR' and p.PagDev='N' and c.CupPdv=p.PagPdv and c.CupDHA=p.PagDHA and c.CupTrn=p.PagTrn"
              " and t.TipCod=p.PagEsp order by p.PagDHA,p.PagCli");
}

void TFVerLncCC::btnIniClick(TObject*) {
  Faltando = 0;
  if (!cds.Active()) return;
  for (cds.First(); !cds.Eof(); cds.Next()) {
    DM->FazConsult("select CliVal from cdcli00r where CliCod=" + udm::Txt(cds, "PagCli") +
                   "   and CliFil=" + udm::Txt(cds, "PagFil") + "   and CliTrn=" + udm::Txt(cds, "CupTrn") +
                   "   and CliTSq=" + udm::Txt(cds, "PagSeq"));
    if (udm::TemLinha(DM->qrConsult)) continue;
    ++Faltando;
    ShowMessage(udm::Txt(cds, "CliNom") + "\nData : " + FormatDateTime("dd/mm/yyyy", udm::Dat(cds, "CupDat")) +
                "\nValor: " + FormatFloat("###,##0.00", udm::Flt(cds, "PagVal")));
  }
  cds.First();
}

// ---- one-off receipt

TFImpRecAvu::TFImpRecAvu(TComponent* owner) : TcsEZForm(owner) {
  Name = "FImpRecAvu";
  Caption = "Impressão Avulsa de Recibo";
  Position = poScreenCenter;
  Width = 640;
  Height = 400;
  KeyPreview = true;
  rgTip.Name = "rgTip";
  rgTip.Caption = "Tipo de Recibo";
  Poe(rgTip, this, 8, 8, 230, 64);
  rgTip.Items.Add("Pagando a terceiros");
  rgTip.Items.Add("Recebendo de terceiros");
  rgTip.SetItemIndex(1);
  rgTip.OnClick = Method(this, &TFImpRecAvu::rgTipClick);
  edtVal.Name = "edtVal";
  Campo(lblVal, "Valor do Recibo", edtVal, this, 250, 20, 120);
  edtObj1.Name = "edtObj1";
  Campo(lblObj, "Objeto do Recibo", edtObj1, this, 8, 80, 610);
  int y = 124;
  for (TEdit* e : {&edtObj2, &edtObj3, &edtObj4}) {
    Poe(*e, this, 8, y, 610);
    e->TabStop = true;
    y += 26;
  }
  for (TEdit* e : {&edtObj1, &edtObj2, &edtObj3, &edtObj4}) e->MaxLength = 80;
  grbPar.Name = "grbPar";
  grbPar.Caption = "Caracterização da Outra Parte";
  Poe(grbPar, this, 8, 206, 470, 70);
  edtNom.Name = "edtNom";
  Campo(lblNom, "Nome", edtNom, &grbPar, 8, 16, 300);
  edtNom.CharCase = ecUpperCase;
  edtCpf.Name = "edtCpf";
  Campo(lblCpf, "CPF / CNPJ", edtCpf, &grbPar, 316, 16, 140);
  edtCpf.NumbersOnly = true;
  edtCpf.MaxLength = 14;
  imgLogo.Name = "imgLogo";
  Poe(imgLogo, this, 490, 206, 128, 100);
  imgLogo.Stretch = true;
  imgLogo.Proportional = true;
  btnImp.Name = "btnImp";
  btnImp.Caption = "Imprimir";
  Poe(btnImp, this, 538, 320, 80, 27);
  btnImp.TabStop = true;
  btnImp.OnClick = Method(this, &TFImpRecAvu::btnImpClick);
  OnShow = Method(this, &TFImpRecAvu::FormShow);
  EscCancela(*this);
}

void TFImpRecAvu::FormShow(TObject*) {
  const std::string logo = MapPath("c:\\pelmo\\QUIREL\\ret\\dat\\logclirec.jpg");
  if (FileExists(logo)) {
    try {
      CarregaPicture(LoadFile(logo), imgLogo.Picture);
    } catch (const std::exception&) {
    }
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
  for (TEdit* e : {&edtObj1, &edtObj2, &edtObj3, &edtObj4})
    if (!Trim(e->Text()).empty()) objeto += (objeto.empty() ? "" : " ") + Trim(e->Text());
  const std::string loja = DM->CliPel.nom;
  const std::string outra = Trim(edtNom.Text());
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
