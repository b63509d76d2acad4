/*
 * Shows one product, chosen by the code in the barcode edit. Typing, moving in the list and the
 * letter picker all put a code there; CarregaProduto turns it into the product's own barcode,
 * loads its row into cdsCba and has Preenche fill the page, the branch stocks and the monthly
 * sales. Later actions take the product from that row through Codigo(), not from the edit. Two
 * flags keep events raised by the code itself from acting as the operator's: preenchendo_ for the
 * active box, seguindo_ for moves of the list.
 */
#include "products/controle/ucntprd.h"

#include <cmath>

#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "core/menu/instancia.h"
#include "core/forms/filiais.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/busca/upreman.h"
#include "products/cadastro/ativacao.h"
#include "products/cadastro/estatistica.h"
#include "products/cadastro/uprecad.h"
#include "products/comum/telas.h"
#include "products/estoque/umovest.h"
#include "fcntprd.form.h"

TfCntPrd* fCntPrd = nullptr;

namespace {

std::string Moeda(double v) { return FormatFloat("###,##0.00", v); }

// The list's "Estoque" is the stock of the branch the operator works in (the data module's
// statement names branch 1 only as a placeholder): every product with a stock row there.
std::string Lista(int fil) {
  return "select p.PreCod,p.PreCba,p.PreDsc,p.PreVnd,p.PreVnP,p.PreDer,p.PreFor,e.PreQtd,p.PreUnd,e.PreMax "
         "from cdpre000 p, cdpre00e e where e.PreCod=p.PreCod and e.PreFil=" +
         std::to_string(fil) + " order by p.PreDsc";
}

}  // namespace

std::string TfCntPrd::TextoEstoque(double qtd, const std::string& und) {
  if (qtd == 0) return "";
  // 12 equals its floor and is written as a whole number, 12.5 does not and gets three decimals;
  // the test holds for negative stock too.
  const bool inteiro = qtd == std::floor(qtd);
  return FormatFloat(inteiro ? "###,###,##,#0" : "###,###,##0.000", qtd) + " " + und;
}

TfCntPrd::TfCntPrd(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::fcntprd, formfiles::fcntprd_file,
               {{"cdsCba", cdsCba}, {"cdsEstxFil", cdsEstxFil}, {"cdsUltCmp", cdsUltCmp}, {"cdsProd", cdsProd}});
  cdsCba.Provider = &DM->qrProd;
  cdsEstxFil.Provider = &DM->qrEstxFil;
  cdsUltCmp.Provider = &DM->qrPrdxEnt;
  cdsProd.Provider = &DM->qrPreBsc;
  // PreEst is not a column of the statement: it is worked out per row from PreQtd and PreUnd, so
  // the list's statement must keep selecting both.
  cdsProd.AddCalculatedField("PreEst", TFieldType::String, 30);
  cdsProd.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("PreEst").SetAsString(
        TextoEstoque(d.FieldByName("PreQtd").AsFloat(), Trim(d.FieldByName("PreUnd").AsString())));
  };

  OnShow = Method(this, &TfCntPrd::FormShow);
  OnClose = Method(this, &TfCntPrd::FormClose);
  edtCba.OnExit = Method(this, &TfCntPrd::edtCbaExit);
  edtCba.OnKeyDown = Method(this, &TfCntPrd::edtCbaKeyDown);
  edtCba.HandlesKeys({VK_TAB});   // Tab loads the product and goes to the list
  edtCba.OnKeyPress = Method(this, &TfCntPrd::edtCbaKeyPress);
  dbgProd.OnKeyDown = Method(this, &TfCntPrd::dbgProdKeyDown);
  dbgProd.HandlesKeys({VK_TAB});  // Tab in the list goes back to the barcode
  dbgProd.OnKeyPress = [this](TObject*, TChar& Key) { LetraDigitada(Key); };
  // Moving in the list while it has the focus loads the row's product.
  cdsProd.AfterScroll = [this](TDataSet& d) {
    // Without the focus test, opening the list while the operator is elsewhere could replace the
    // code in the edit with that of the row it lands on.
    if (seguindo_ || ActiveControl() != &dbgProd || !d.Active() || d.IsEmpty()) return;
    edtCba.SetText(std::to_string(d.FieldByName("PreCba").AsInteger()));
    CarregaProduto();
  };
  dbgEst.OnKeyDown = Method(this, &TfCntPrd::dbgEstKeyDown);
  dbgEst.OnCellClick = [this](TColumn* c) { dbgEstCellClick(c); };
  cdsEstxFil.AfterScroll = [this](TDataSet&) { FiguraFilial(); };
  ckbAtv.OnClick = Method(this, &TfCntPrd::ckbAtvClick);
  mnuMinMax.OnClick = Method(this, &TfCntPrd::mnuMinMaxClick);
  pgc.OnChange = Method(this, &TfCntPrd::pgcChange);
}

void TfCntPrd::FormShow(TObject*) {
  pgc.SetActivePage(&tabBsc);
  // Read before a product is loaded, because Estatistica uses these five months; the labels below
  // pair with them by position.
  Meses = produtos::LeMesesEstatistica(Date());
  const TAAMM* m[] = {&Meses.AAMM1, &Meses.AAMM2, &Meses.AAMM3, &Meses.AAMM4, &Meses.AAMM5};
  TLabel* rotulos[] = {&labMes1, &labMes2, &labMes3, &labMes4, &labMes5};
  for (int i = 0; i < 5; ++i) rotulos[i]->Caption = UpperCase(produtos::RotuloMes(*m[i]));
  AbreLista();
  // Raised so that a click event fired by enabling the box is not taken for the operator's.
  preenchendo_ = true;
  ckbAtv.SetEnabled(DM->UsuPode("PREATV") == 1);
  preenchendo_ = false;
  edtCba.SetFocus();
}

void TfCntPrd::FormClose(TObject*, TCloseAction&) {
  // AbreLista keeps a list that is already open, so closing here is what makes the next showing
  // read the stock again.
  for (TClientDataSet* c : {&cdsCba, &cdsEstxFil, &cdsUltCmp, &cdsProd}) c->Close();
}

void TfCntPrd::AbreLista() {
  if (cdsProd.Active()) return;
  cdsProd.CommandText = Lista(DM->mLoja);
  prd::AbreLista(cdsProd);
}

int TfCntPrd::Codigo() {
  return cdsCba.Active() && !cdsCba.IsEmpty() ? static_cast<int>(cdsCba.FieldByName("PreCod").AsInteger()) : 0;
}

void TfCntPrd::CarregaProduto() {
  // An empty code (or 0) is no lookup: leaving it for the list, or clicking the list, says
  // nothing and leaves the product shown as it was.
  const std::string codigo = Trim(edtCba.Text());
  if (codigo.empty() || StrToIntDef(codigo, -1) == 0) return;
  grpEst.SetEnabled(false);
  try {
    const int cod = DM->SeekProd(Trim(edtCba.Text()));
    DM->FazConsult("select PreCba,PreCod,PreDsc,PreVnd,PreVnP,PreFor from cdpre000 where PreCod=" + std::to_string(cod));
    // An alternative or derived code gives way to the product's own barcode.
    if (!DM->qrConsult.IsEmpty())
      edtCba.SetText(std::to_string(DM->qrConsult.FieldByName("PreCba").AsInteger()));
    cdsCba.Close();
    // The parameter takes the edit's text, so the product's own barcode must be in place before
    // this point.
    DM->qrProd.ParamByName("cod").SetAsInteger(StrToIntDef(Trim(edtCba.Text()), 0));
    cdsCba.Open();
  } catch (const std::exception&) {
    // The 0 lets the operator leave the edit again, as CarregaProduto returns at once for it.
    edtCba.SetText("0");
    edtCba.SetFocus();
    return;
  }
  if (cdsCba.IsEmpty()) {
    ShowMessage("Produto não cadastrado...");
    edtCba.SetFocus();
  }
  // Runs for an unknown code as well: cdsCba is then empty, and the previous product's data is
  // blanked.
  Preenche();
  grpEst.SetEnabled(true);
  SegueLista();
}

void TfCntPrd::SegueLista() {
  // The list points at the product on the page, so what is done in it (Space opens the
  // register) is done to the product shown, never to the row it pointed at before.
  const int cod = Codigo();
  if (cod == 0 || !cdsProd.Active() || cdsProd.IsEmpty() || cdsProd.FieldByName("PreCod").AsInteger() == cod) return;
  // Locate scrolls the list, and with the focus in it AfterScroll would load the product again
  // from inside this load.
  seguindo_ = true;
  cdsProd.Locate("PreCod", {Variant(cod)});
  seguindo_ = false;
}

// Fills the page from cdsCba's row, or blanks it when there is none. It also reopens the branch
// stocks and ends with the sales of all branches, so a branch clicked earlier no longer narrows
// them.
void TfCntPrd::Preenche() {
  const bool tem = cdsCba.Active() && !cdsCba.IsEmpty();
  auto txt = [&](const char* campo) { return tem ? Trim(cdsCba.FieldByName(campo).AsString()) : std::string(); };
  auto num = [&](const char* campo) { return tem ? cdsCba.FieldByName(campo).AsFloat() : 0.0; };
  edtDsc.SetText(txt("PreDsc"));
  edtGrp.SetText(txt("GrpDsc"));
  edtSbg.SetText(txt("SbgDsc"));
  edtMar.SetText(txt("MarDsc"));
  edtUnd.SetText(txt("TipDsc"));
  edtNcm.SetText(txt("PreNcm"));
  edtImp.SetText(txt("IcmDsc"));
  edtUltCst.SetText(tem ? Moeda(num("PreCst")) : "");
  edtVnd.SetText(tem ? Moeda(num("PreVnd")) : "");
  edtSec.SetText(txt("PreSec"));
  edtRef.SetText(txt("PreRef"));
  edtMkp.SetText(tem ? FormatFloat("###,##0.000", num("PreLcr")) : "");
  // Setting the box can fire ckbAtvClick, which would ask to switch the product just loaded.
  preenchendo_ = true;
  ckbAtv.SetChecked(txt("PreAtv") == "S");
  preenchendo_ = false;
  const int cod = Codigo();
  cdsEstxFil.Close();
  DM->qrEstxFil.ParamByName("cod").SetAsInteger(cod);
  prd::AbreLista(cdsEstxFil);
  // Called directly because a failed or empty stock list may not scroll, and the last product's
  // costs must not remain.
  FiguraFilial();
  const int fornecedor = tem ? static_cast<int>(cdsCba.FieldByName("PreFor").AsInteger()) : 0;
  edtForNom.SetText(fornecedor != 0 ? Trim(DM->PegaDadosFor(fornecedor).nom) : "");
  edtCnj.Clear();
  if (cod != 0 && DM->FazGeral("select c.CnjDsc from cdpre00c p,cdcnj000 c where p.PreCod=" + std::to_string(cod) +
                                   "   and c.CnjCod=p.PreCnj",
                               'A') &&
      !DM->qrGeral.IsEmpty())
    edtCnj.SetText(Trim(DM->qrGeral.FieldByName("CnjDsc").AsString()));
  Estatistica(0);
}

void TfCntPrd::FiguraFilial() {
  for (TEdit* e : {&edtUltCst, &edtCsm, &edtCsv, &edtRealUlt, &edtRealCsv, &edtRealCsm}) e->Clear();
  if (!cdsEstxFil.Active() || cdsEstxFil.IsEmpty()) return;
  const double venda = cdsCba.Active() && !cdsCba.IsEmpty() ? cdsCba.FieldByName("PreVnd").AsFloat() : 0;
  // Pairs each cost column with its cost edit and its mark-up edit. The costs come from the
  // branch's row, while the sale price is the product's and the same for every branch.
  struct {
    const char* campo;
    TEdit* custo;
    TEdit* real;
  } const linhas[] = {{"PreCst", &edtUltCst, &edtRealUlt}, {"PreCsv", &edtCsv, &edtRealCsv},
                      {"PreCsm", &edtCsm, &edtRealCsm}};
  for (const auto& l : linhas) {
    const double custo = cdsEstxFil.FieldByName(l.campo).AsFloat();
    l.custo->SetText(Moeda(custo));
    // A cost of 0 is shown, but its mark-up stays empty, since there is no base for the
    // percentage.
    if (custo > 0) l.real->SetText(FormatFloat("###,##0.000", produtos::MarkupReal(venda, custo)));
  }
}

void TfCntPrd::Estatistica(int filial) {
  const TAAMM* m[] = {&Meses.AAMM1, &Meses.AAMM2, &Meses.AAMM3, &Meses.AAMM4, &Meses.AAMM5};
  TNumEdit* qtds[] = {&edtQtd1, &edtQtd2, &edtQtd3, &edtQtd4, &edtQtd5};
  for (TNumEdit* q : qtds) q->Clear();
  const int cod = Codigo();
  if (cod == 0) return;
  for (int i = 0; i < 5; ++i) qtds[i]->SetValue(produtos::VendasDoMes(*DM, cod, *m[i], filial));
}

// Narrows the sales to the clicked branch when PodeTrocarFilial allows it; the next Preenche goes
// back to all branches.
void TfCntPrd::dbgEstCellClick(TColumn*) {
  if (!cdsEstxFil.Active() || cdsEstxFil.IsEmpty() || !PodeTrocarFilial()) return;
  Estatistica(static_cast<int>(cdsEstxFil.FieldByName("PreFil").AsInteger()));
}

void TfCntPrd::edtCbaExit(TObject*) { CarregaProduto(); }

void TfCntPrd::edtCbaKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
  } else if (Key == VK_RETURN || Key == VK_TAB) {
    const bool tab = Key == VK_TAB;
    Key = 0;
    CarregaProduto();
    edtCba.SelectAll();
    if (tab) {
      // The list takes the focus without loading the edit's product a second time.
      auto saida = edtCba.OnExit;
      edtCba.OnExit = nullptr;
      dbgProd.SetFocus();
      edtCba.OnExit = saida;
    }
  }
}

void TfCntPrd::LetraDigitada(TChar& Key) {
  // A key that opens no picker is left untouched for the control that received it; the edit and
  // the list share this handler.
  if (!LetraAbreSeletor(Key)) return;
  TChar letra = Key;
  Key = 0;
  TProdutoEscolhido p = EscolheProduto(letra);
  edtCba.SetText(std::to_string(p.cba));
  if (p.cba != 0) {
    // AbreLista does nothing for an open list, hence the Refresh to bring in current rows.
    AbreLista();
    cdsProd.Refresh();
  }
  edtCba.SetFocus();
}

void TfCntPrd::edtCbaKeyPress(TObject*, TChar& Key) { LetraDigitada(Key); }

void TfCntPrd::AbreCadastro(bool novo) {
  // The product on the page (a product the list does not hold, one without a stock row in this
  // branch, is shown but cannot be pointed at); the list's row when the page shows none.
  int cod = novo ? 0 : Codigo();
  if (!novo && cod == 0) {
    if (!cdsProd.Active() || cdsProd.IsEmpty()) return;
    cod = static_cast<int>(cdsProd.FieldByName("PreCod").AsInteger());
  }
  bool ok = false;
  int64_t cba = 0;
  {
    TInstancia<TFPreCad> cad(FPreCad);
    cad->acao = novo ? 1 : 2;
    cad->cod = cod;
    cad->vndUnt = Currency(0);
    cad->ShowModal();
    // Both results are copied out before `cad` goes out of scope.
    ok = cad->cmdOK.ModalResult == mrOk;
    cba = static_cast<int64_t>(cad->edtCba.Value());
  }
  if (!ok) return;
  edtCba.SetText(std::to_string(cba));
  // Closed first, or AbreLista would keep the old rows and a new product would be missing.
  cdsProd.Close();
  AbreLista();
  CarregaProduto();
}

void TfCntPrd::dbgProdKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_DELETE:
      Key = 0;
      return;
    case VK_ESCAPE:
      Key = 0;
      SetModalResult(mrCancel);
      return;
    case VK_TAB:
      Key = 0;
      edtCba.SetFocus();
      return;
    case VK_INSERT:
    case VK_SPACE: {
      const bool novo = Key == VK_INSERT;
      Key = 0;
      AbreCadastro(novo);
      return;
    }
    default:
      return;
  }
}

void TfCntPrd::dbgEstKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_DELETE) Key = 0;
}

// Switches the product according to the stored PreAtv, not the box, which the click has already
// changed. "S" leads to deactivation, refused while the listed branch stocks add up to something;
// other values lead to reactivation. Both ask for confirmation first.
void TfCntPrd::ckbAtvClick(TObject*) {
  if (preenchendo_) return;
  const int cod = Codigo();
  if (cod == 0) {
    // With no product there is nothing to switch, and refilling the page clears the box again.
    Preenche();
    return;
  }
  if (Trim(cdsCba.FieldByName("PreAtv").AsString()) == "S") {
    double soma = 0;
    if (cdsEstxFil.Active()) {
      // The sum walks the branch grid's own data set, so the row is marked and restored to keep
      // the operator's branch selected.
      TBookmark marca = cdsEstxFil.IsEmpty() ? 0 : cdsEstxFil.GetBookmark();
      cdsEstxFil.DisableControls();
      for (cdsEstxFil.First(); !cdsEstxFil.Eof(); cdsEstxFil.Next()) soma += cdsEstxFil.FieldByName("PreQtd").AsFloat();
      if (!cdsEstxFil.IsEmpty()) cdsEstxFil.GotoBookmark(marca);
      cdsEstxFil.EnableControls();
    }
    // Stock has three decimals: what is left below that is the rounding of the sum.
    if (std::fabs(soma) >= 0.0005) {
      // A sum such as 0.1 + 0.2 - 0.3, which leaves a tiny binary remainder, does not get here;
      // 0.001 does.
      ShowMessage("Produto somente poderá ser desativado se não possuir estoque!!!");
      preenchendo_ = true;
      ckbAtv.SetChecked(true);
      preenchendo_ = false;
      return;
    }
    if (MessageDlg("Este Produto sairá do rol de produtos ativos, Confirma", TMsgDlgType::mtConfirmation, mbYesNo) ==
        mrYes)
      if (std::string erro = produtos::MudaAtivo(cod, false); !erro.empty()) ShowMessage(erro);
  } else {
    if (MessageDlg("Este Produto retornará ao rol de produtos ativos, Confirma", TMsgDlgType::mtConfirmation, mbYesNo) ==
        mrYes)
      if (std::string erro = produtos::MudaAtivo(cod, true); !erro.empty()) ShowMessage(erro);
  }
  // The box ends showing the stored flag.
  cdsCba.Refresh();
  // Reached after a No or an error as well, when the clicked box disagrees with the stored flag.
  Preenche();
}

void TfCntPrd::mnuMinMaxClick(TObject*) {
  if (!cdsEstxFil.Active() || cdsEstxFil.IsEmpty()) return;
  {
    TInstancia<TFPrdAltProp> p(FPrdAltProp);
    p->edtDsc.SetText(edtDsc.Text());
    p->edtFil.SetText(Trim(cdsEstxFil.FieldByName("FilRed").AsString()));
    p->fil = static_cast<int>(cdsEstxFil.FieldByName("PreFil").AsInteger());
    p->cod = Codigo();
    p->edtEstMin.Carrega(cdsEstxFil.FieldByName("PreMin").AsFloat());
    p->edtEstMax.Carrega(cdsEstxFil.FieldByName("PreMax").AsFloat());
    p->ShowModal();
  }
  cdsEstxFil.Refresh();
}

void TfCntPrd::pgcChange(TObject*) {
  if (pgc.ActivePage() != &tabCmp) return;
  // Purchases are read on opening their tab, not with each product; closing first makes the query
  // run with the current code.
  cdsUltCmp.Close();
  DM->qrPrdxEnt.ParamByName("cod").SetAsInteger(Codigo());
  prd::AbreLista(cdsUltCmp);
}
