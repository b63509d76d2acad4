// The item dialog of an imported entry and its pack popup.
#include "purchases/entrada/uentestdet.h"

#include <cctype>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/ustructs.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "purchases/entrada/uentprd.h"
#include "purchases/entrada/uentregras.h"
#include "products/busca/upreman.h"
#include "fentestdet.form.h"
#include "fentestind.form.h"

TFEntEstDet* FEntEstDet = nullptr;

namespace {

constexpr TColor kMarrom = RGB(128, 64, 0);

// A pack typed as text: its whole number, 1 when it is no number.
int Embalagem(const std::string& t) {
  std::string s = Trim(t);
  if (s.empty()) return 1;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return 1;
  try {
    return std::stoi(s);
  } catch (const std::exception&) {
    return 1;
  }
}

std::string Taxa(double v) { return FormatFloat("##0.00", v) + "%"; }

}  // namespace

// ---------------------------------------------------------------- pack popup

TFEntEstInd::TFEntEstInd(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fentestind, formfiles::fentestind_file);
  edtInd.OnExit = Method(this, &TFEntEstInd::edtIndExit);
  edtQtd.OnKeyDown = Method(this, &TFEntEstInd::EditKeyDown);
  edtInd.OnKeyDown = Method(this, &TFEntEstInd::EditKeyDown);
}

void TFEntEstInd::edtIndExit(TObject*) {
  if (ModalResult() == mrNone) SetModalResult(mrOk);
}

void TFEntEstInd::EditKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

// ---------------------------------------------------------------- item dialog

TFEntEstDet::TFEntEstDet(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fentestdet, formfiles::fentestdet_file);
  edtoEntNCM.OnDblClick = Method(this, &TFEntEstDet::edtoEntNCMDblClick);
  edtpCba.OnExit = Method(this, &TFEntEstDet::edtpCbaExit);
  edtpCba.OnKeyPress = Method(this, &TFEntEstDet::edtpCbaKeyPress);
  edtpDsc.OnExit = Method(this, &TFEntEstDet::edtpDscExit);
  cmdAltVnc.OnClick = Method(this, &TFEntEstDet::cmdAltVncClick);
  cmbpIcm.OnExit = Method(this, &TFEntEstDet::cmbpIcmExit);
  edtpNCM.OnDblClick = Method(this, &TFEntEstDet::edtpNCMDblClick);
  edtQtd.OnExit = Method(this, &TFEntEstDet::edtQtdExit);
  cmbUnd.OnExit = Method(this, &TFEntEstDet::cmbUndExit);
  edtEmb.OnExit = Method(this, &TFEntEstDet::edtEmbExit);
  edtEmb.OnKeyPress = Method(this, &TFEntEstDet::edtEmbKeyPress);
  edtLcr.OnExit = Method(this, &TFEntEstDet::edtLcrExit);
  edtVndEfe.OnKeyPress = Method(this, &TFEntEstDet::edtVndEfeKeyPress);
  edtVndEfe.OnExit = Method(this, &TFEntEstDet::edtVndEfeExit);
  // The hint box follows the mouse over the fields that explain a code.
  for (TControl* c : std::initializer_list<TControl*>{&edtoEntNCM, &edtpNCM, &edtoEntCEST, &edtpCEST, &edtoIcmDsc,
                                                      &edtCstVnd, &edtEmb}) {
    c->OnMouseEnter = Method(this, &TFEntEstDet::DicaEntra);
    c->OnMouseLeave = Method(this, &TFEntEstDet::DicaSai);
  }
  OnShow = Method(this, &TFEntEstDet::FormShow);
  OnKeyDown = Method(this, &TFEntEstDet::FormKeyDown);
}

TFEntEstDet::~TFEntEstDet() = default;

TLabel* TFEntEstDet::LinhaDica(int i) {
  TLabel* l[] = {&labNcm01, &labNcm02, &labNcm03, &labNcm04, &labNcm05, &labNcm06, &labNcm07, &labNCM08};
  return l[i];
}

void TFEntEstDet::FormShow(TObject*) {
  if (!Item) return;
  Icm = std::make_unique<TFillCmb>(Item->getAllICMS(), "IcmDsc", "IcmImp", "IcmCod", "D");
  Icm->Fill(cmbpIcm);
  Und = std::make_unique<TFillCmb>(Item->getAllUnd(), "TipDsc", "TipCod", "", "A");
  Und->Fill(cmbUnd);
  Atualiza();
  TWinControl& foco = Item->cCod() != 0 ? static_cast<TWinControl&>(edtQtd) : edtpCba;
  if (foco.CanFocus()) foco.SetFocus();
}

void TFEntEstDet::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFEntEstDet::Atualiza() {
  TEntPrd& it = *Item;
  if (Icm) cmbpIcm.SetItemIndex(Icm->AchaCmbObj(std::to_string(it.pIcmCod), "N"));
  if (Und) cmbUnd.SetItemIndex(Und->AchaCmbObj(it.cUnd, "A"));
  edtEntIte.SetText(std::to_string(it.ite));
  edtoEntCod.SetText(it.oCod);
  edtoEntDsc.SetText(it.oDsc());
  edtoEntQtd.SetText(FormatFloat("###,###,##0.000", it.oTQtd));
  edtoEntUnd.SetText(it.oTUnd);
  edtoEntUnt.SetText(FormatFloat("###,###,##0.00", it.oTUnt));
  edtoEntTot.SetText(FormatFloat("###,###,##0.00", it.oCTot()));
  edtoIcmDsc.SetText(it.EmitCrt == nfe::crtRegimeNormal ? it.BuscaICMSDsc() : "");
  edtoEntNCM.SetText(it.oNcm);
  edtoEntCEST.SetText(it.oCest);
  edtpCba.SetText(FormatFloat("#############0", static_cast<double>(it.pCba())));
  const bool ligado = it.cCod() != 0;
  edtpDsc.SetText(ligado ? Copy(UpperCase(it.pDsc), 1, 40) : "SEM VINCULAÇÃO");
  edtpDsc.Font.Color = ligado ? clWindowText : clRed;
  edtpDsc.Font.Style = ligado ? 0 : fsBold;
  edtpCba.ReadOnly = ligado;
  edtpCba.TabStop = !ligado;
  edtpNCM.SetText(it.pNCM);
  edtpCEST.SetText(it.pCEST);
  edtpEstAtu.SetValue(it.pEst());
  // The minimum and the quantity as the item holds them (more decimals than the boxes show):
  // what the clerk leaves as shown goes back as it was, never rounded.
  edtpEstMin.Carrega(it.pMin);
  edtEmb.TabStop = !it.JaVinc();
  // colours of the divergences
  const TColor ncm = it.pNCM != it.oNcm ? clRed : clWindowText;
  edtoEntNCM.Font.Color = edtpNCM.Font.Color = ncm;
  const TColor cest = it.pCEST != it.oCest ? clRed : clWindowText;
  edtoEntCEST.Font.Color = edtpCEST.Font.Color = cest;
  const TColor trb = it.SigTrb == 2 ? clGreen : (it.pIcmCod != it.oIcmCod ? clRed : clWindowText);
  edtoIcmDsc.Font.Color = cmbpIcm.Font.Color = trb;
  edtVnd.Font.Color = clNavy;
  edtVndSug.Font.Color = clWindowText;
  labVndMenor.SetVisible(false);
  if (it.sigVnd == 2) {
    edtVnd.Font.Color = edtVndSug.Font.Color = clGreen;
  } else if (it.cVndEfe < it.cVndSug) {
    edtVnd.Font.Color = edtVndSug.Font.Color = clRed;
    labVndMenor.SetVisible(true);
  }
  edtCstVnd.Font.Color = it.cIcmDeson != 0 ? clGreen : clNavy;
  edtCstVnd.ShowHint = it.cIcmDeson != 0;
  // values
  edtQtd.Carrega(it.cQtd);
  edtEmb.SetText(FormatFloat("#########0", it.cEmb));
  edtCst.SetValue(it.cCstUnt);
  edtOutCst.SetValue(it.cOut());
  edtDescontos.SetValue(it.cDes());
  edtCstVnd.SetValue(it.cCstVnd);
  edtMrg.SetValue(it.mrg);
  edtVndSug.SetValue(it.cVndSug);
  if (edtLcr.Value() != it.pLcr) edtLcr.SetValue(it.pLcr);
  edtVnd.SetValue(it.pVnd);
  edtVndEfe.SetValue(it.cVndEfe);
}

void TFEntEstDet::Recalcula() {
  Item->CalcQtd();
  Item->CalcCstVenda();
  Item->CalcSugVenda();
  Item->VerificaSig();
  Atualiza();
}

void TFEntEstDet::edtpCbaExit(TObject*) {
  if (edtpCba.ReadOnly) return;
  std::string cba = Trim(edtpCba.Text());
  Item->SetcCod(Item->BuscaPorCba(cba.empty() ? "0" : cba));
  if (Item->sigCad == 1) {
    if (edtpCba.CanFocus()) edtpCba.SetFocus();
    return;
  }
  Recalcula();
}

void TFEntEstDet::edtpCbaKeyPress(TObject*, TChar& Key) {
  if (edtpCba.ReadOnly) return;
  const bool letra = (Key >= 'A' && Key <= 'Z') || (Key >= 'a' && Key <= 'z');
  if (!letra) return;
  const TChar c = Key;
  Key = 0;
  edtpCba.SetText("");
  TProdutoEscolhido p = EscolheProduto(c);
  if (p.cba != 0) {
    Item->SetcCod(p.cod);
    Item->CalcQtd();
    Item->CalcCstVenda();
    Item->CalcSugVenda();
    Item->VerificaSig();
  }
  Atualiza();
  if (edtpCba.CanFocus()) edtpCba.SetFocus();
}

void TFEntEstDet::cmdAltVncClick(TObject*) {
  // The item lets go of its product and waits for the clerk's choice (barcode or picker), also
  // when the supplier's barcode is one of ours: matching it again would only bring the same
  // product back. Nothing is written here: the saved link and the item stay as they are until
  // the sale price is left with the new product, and a dialog left with Esc changes nothing.
  Item->SoltaProduto();
  Atualiza();
  edtEmb.TabStop = true;
  if (edtpCba.CanFocus()) edtpCba.SetFocus();
}

void TFEntEstDet::TomaDigitado() {
  Item->pMin = edtpEstMin.ValorAGravar();
  Item->pNCM = Trim(edtpNCM.Text());
  Item->pCEST = Trim(edtpCEST.Text());
}

void TFEntEstDet::edtoEntNCMDblClick(TObject*) {
  TomaDigitado();   // the CEST and the minimum typed stay; the NCM becomes the supplier's
  Item->pNCM = Item->oNcm;
  Atualiza();
}

void TFEntEstDet::edtpNCMDblClick(TObject*) {
  TomaDigitado();   // the difference accepted is the one the box shows
  if (Item->pNCM != Item->oNcm) Item->sigNcm = 2;
  Atualiza();
}

void TFEntEstDet::edtVndEfeKeyPress(TObject*, TChar& Key) {
  if (Key != '*') return;
  Key = 0;
  TEntPrd& it = *Item;
  it.cVndEfe = edtVndEfe.Value();
  if (!(it.cVndEfe < it.cVndSug)) return;
  if (it.sigVnd == 1)
    it.sigVnd = 2;
  else if (it.sigVnd == 2)
    it.sigVnd = 1;
  const bool aceito = it.sigVnd == 2;
  edtVnd.Font.Color = edtVndSug.Font.Color = aceito ? clGreen : clRed;
  labVndMenor.SetVisible(!aceito);
}

void TFEntEstDet::cmbpIcmExit(TObject*) {
  if (Icm && cmbpIcm.ItemIndex() >= 0) Item->pIcmCod = Icm->getInt(cmbpIcm.ItemIndex());
}

void TFEntEstDet::cmbUndExit(TObject*) {
  if (Und && cmbUnd.ItemIndex() >= 0) Item->cUnd = Und->getStr(cmbUnd.ItemIndex());
}

void TFEntEstDet::edtpDscExit(TObject*) {
  const std::string t = edtpDsc.Text();
  Item->pDsc = t;
  const bool sem = t == "SEM VINCULAÇÃO";
  edtpDsc.Font.Color = sem ? clRed : clWindowText;
  edtpDsc.Font.Style = sem ? fsBold : 0;
}

void TFEntEstDet::edtQtdExit(TObject*) { Item->cQtd = edtQtd.ValorAGravar(); }

void TFEntEstDet::edtLcrExit(TObject*) {
  if (Item->pLcr == edtLcr.Value()) return;
  TomaDigitado();
  Item->pLcr = edtLcr.Value();
  Item->CalcSugVenda();
  Item->VerificaSig();
  Atualiza();
}

void TFEntEstDet::edtEmbExit(TObject*) {
  TomaDigitado();
  Item->cEmb = Embalagem(edtEmb.Text());
  if (Item->CalcCstVenda() == 0) {
    Item->CalcSugVenda();
    Item->VerificaSig();
    Atualiza();
  }
}

void TFEntEstDet::edtEmbKeyPress(TObject*, TChar& Key) {
  if (Key != '*') {
    if (Key >= 32 && !(Key >= '0' && Key <= '9')) Key = 0;
    return;
  }
  Key = 0;
  TEntPrd& it = *Item;
  auto ind = std::make_unique<TFEntEstInd>(this);
  ind->edtQtd.SetValue(Embalagem(edtEmb.Text()));
  ind->edtInd.SetValue(it.cnvInd);
  if (ind->ShowModal() != mrOk) return;
  it.SetcnvEmb(static_cast<int>(ind->edtQtd.Value()));
  it.cEmb = it.cnvEmb();
  it.cnvInd = ind->edtInd.Value();
  ind.reset();
  edtEmb.SetText(FormatFloat("#########0", it.cEmb));
  it.CalcQtd();
  it.CalcCstVenda();
  it.CalcSugVenda();
  if (it.cnvInd != 1) it.oCQtd = it.oCQtd;   // stored as it is
  edtQtd.Carrega(it.cQtd);
  edtCst.SetValue(it.cCstUnt);
  edtOutCst.SetValue(it.cFrt() + it.cIpi() + it.cOut());
  edtDescontos.SetValue(it.cDes());
  edtCstVnd.SetValue(it.cCstVnd);
  edtMrg.SetValue(it.mrg);
  edtVndSug.SetValue(it.cVndSug);
}

void TFEntEstDet::edtVndEfeExit(TObject*) {
  TEntPrd& it = *Item;
  const std::string und = Und && cmbUnd.ItemIndex() >= 0 ? Und->getStr(cmbUnd.ItemIndex()) : it.cUnd;
  const int emb = Embalagem(edtEmb.Text());
  // The link is stored unless the supplier's code is already linked the same way (or no product
  // is held: a link to nothing would only take the place of the saved one). It is stored with
  // the item, under the entry's lock: an entry processed meanwhile keeps the link it was
  // processed with.
  const bool vincula =
      it.cCod() != 0 && !(it.JaVinc() && it.cnvUnd() == und && it.cnvEmb() == emb && it.cnvInd == 1);
  if (vincula) {
    it.cUnd = und;
    it.cEmb = emb;
  }
  it.cVndEfe = edtVndEfe.Value();
  if (it.cVndEfe != it.pVnd) it.sigVnd = 2;
  TomaDigitado();
  it.VerificaSig();
  // The register and the item are written together.
  bool ok = false;
  std::string recusa;
  // The product's refusal: it could not be locked, or it is gone (`excluido`).
  std::string recusaProduto;
  bool excluido = false;
  // What storing the link marks in the item, put back when the transaction does not commit, so
  // that the next OK stores it again.
  const TEntPrd::TVinculo vinculoAntes = it.Vinculo();
  const TVigiaFalha vigia(*DM);
  try {
    TTransacao t(*DM);
    // The item is rewritten whole, with the state it was shown in: an item shown unprocessed is
    // written only while its entry still is, or a processed item would go back to unprocessed.
    if (it.cPrc == "N") recusa = TTravaEntrada(t, it.ide).Recusa();
    // The product chosen next, as every writer of a document's items takes it: one deleted on
    // another workstation since the clerk chose it takes neither the item, nor the supplier's
    // link (which would bring it back on the supplier's next note), nor register values.
    if (recusa.empty() && it.cCod() != 0) {
      const TTravaProduto produto(t, it.cCod());
      excluido = produto.Lida() && !produto.Existe();
      recusaProduto = excluido ? ProdutoExcluido(it.cCod(), it.pDsc) + "; escolha outro produto para o ítem."
                               : produto.Recusa();
    }
    ok = recusa.empty() && recusaProduto.empty() && (!vincula || it.VincularProduto() == 0) &&
         it.AtualizaCadastro() == 0 && t.Viva() && it.GravaEntrada(true) == 0;
    if (ok) t.Commit();
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) it.RestauraVinculo(vinculoAntes);
  if (!recusa.empty()) {
    ShowMessage(recusa);
    SetModalResult(mrCancel);
    return;
  }
  if (excluido) {
    // The rest of the item stays as typed; only another product is to be chosen.
    ShowMessage(recusaProduto);
    cmdAltVncClick(nullptr);
    return;
  }
  if (!recusaProduto.empty()) {
    ShowMessage(recusaProduto);
    return;
  }
  if (!ok) {
    ShowMessage(vigia.Mensagem("O ítem não pôde ser gravado, tente novamente !!!"));
    return;
  }
  TWinControl* para = ActiveControl();
  const TWinControl* ficam[] = {&edtoIcmDsc, &edtoEntNCM, &edtoEntCEST, &edtpCba, &edtpDsc, &edtpEstMin,
                                &cmbpIcm,    &edtpNCM,    &edtpCEST,    &cmbUnd,  &edtEmb,  &edtLcr};
  for (const TWinControl* c : ficam)
    if (para == c) return;
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------- hint box

void TFEntEstDet::Dica(int largura, int altura, TControl& junto, bool abaixo,
                       const std::vector<std::pair<std::string, TColor>>& linhas) {
  panNCM.Width = largura;
  panNCM.Height = altura;
  int x = 0, y = 0;
  for (TControl* c = &junto; c && c != this; c = c->Parent()) {
    x += c->Left;
    y += c->Top;
  }
  if (abaixo) {
    panNCM.Left = x + junto.Width - largura;
    panNCM.Top = y + junto.Height;
  } else {
    panNCM.Left = x - largura;
    panNCM.Top = y;
  }
  for (int i = 0; i < 8; ++i) {
    TLabel* l = LinhaDica(i);
    l->Caption = i < static_cast<int>(linhas.size()) ? linhas[i].first : "";
    l->Font.Color = i < static_cast<int>(linhas.size()) ? linhas[i].second : clWindowText;
  }
  panNCM.SetVisible(true);
}

void TFEntEstDet::DicaEntra(TObject* Sender) {
  TEntPrd& it = *Item;
  if (Sender == &edtoEntNCM || Sender == &edtpNCM) {
    const std::string ncm = Sender == &edtoEntNCM ? it.oNcm : it.pNCM;
    if (Trim(ncm).empty()) return;
    TNCM n;
    it.GetDadosNCM(ncm, 0, n);
    std::string aviso;
    if (it.pNCM != it.oNcm)
      aviso = Sender == &edtoEntNCM ? "Duplo Clique ATUALIZA o cadastro !!!" : "Duplo Clique ACEITA a diferença !!!";
    Dica(520, 68, *static_cast<TControl*>(Sender), true,
         {{n.seg, clWindowText}, {n.dsc, clWindowText}, {aviso, aviso.empty() ? kMarrom : clRed}});
  } else if (Sender == &edtoEntCEST || Sender == &edtpCEST) {
    const std::string cest = Sender == &edtoEntCEST ? it.oCest : it.pCEST;
    if (Trim(cest).empty()) return;
    TCEST c;
    it.GetDadosCEST(cest, c);
    Dica(520, 68, *static_cast<TControl*>(Sender), true, {{c.seg, clWindowText}, {c.dsc, clWindowText}});
  } else if (Sender == &edtoIcmDsc) {
    if (Trim(edtoIcmDsc.Text()).empty()) return;
    std::vector<std::pair<std::string, TColor>> l = {{"CFOP............:  " + it.oCFOP, clWindowText},
                                                     {"CST..............:  " + it.BuscaIcmsCSTDsc(), clWindowText},
                                                     {"Red Base Calc..:  " + Taxa(it.oIcmBaR()), clWindowText},
                                                     {"Alíquota ICMS..:  " + Taxa(it.oIcmAlq()), clWindowText}};
    const bool st = it.oIcmCST == "10" || it.oIcmCST == "30" || it.oIcmCST == "70";
    if (st) {
      l.push_back({"** SUBST TRIBUTARIA **", clWindowText});
      l.push_back({"M.V.A............:  " + Taxa(it.oMVA()), clWindowText});
      l.push_back({"Red Base Calc..:  " + Taxa(it.oIcmBaRST), clWindowText});
      l.push_back({"Alíquota ICMS..:  " + Taxa(it.oIcmAlqST), clWindowText});
    }
    Dica(380, st ? 150 : 85, edtoIcmDsc, false, l);
  } else if (Sender == &edtCstVnd) {
    if (it.cIcmDeson == 0) return;
    const double unidades = it.cEmb * it.cQtd * it.cnvInd;
    const double deson = unidades != 0 ? it.cIcmDeson / unidades : 0;
    Dica(220, 85, edtCstVnd, false,
         {{"Custo Unitário...:  " + FormatFloat("###,###,##0.0000", it.cCstUnt), clWindowText},
          {"Desoner. ICMS..:  " + FormatFloat("###,###,##0.0000", deson), clWindowText},
          {"Custo de Venda..:  " + FormatFloat("###,###,##0.00", it.cCstVnd), clWindowText}});
  } else if (Sender == &edtEmb) {
    if (it.cnvInd == 1) return;
    Dica(180, 50, edtEmb, true,
         {{"Ítens por Embalagem : " + FormatFloat("######0", it.cnvEmb()), clWindowText},
          {"Índice de Conversão : " + FormatFloat("#####0.0000", it.cnvInd), clWindowText}});
  }
}

void TFEntEstDet::DicaSai(TObject*) { panNCM.SetVisible(false); }

void InstalaEdicaoItem() {
  TEntPrd::EditaItemHook = [](TEntPrd& item) {
    FEntEstDet = new TFEntEstDet(nullptr);
    std::unique_ptr<TFEntEstDet> dono(FEntEstDet);
    FEntEstDet->Item = &item;
    FEntEstDet->ShowModal();
    dono.reset();
    FEntEstDet = nullptr;
  };
}
