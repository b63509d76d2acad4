#include "fiscal/emissao/unotiteind.h"

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "core/funcs/libfuncs.h"
#include "fiscal/emissao/comuns.h"
#include "fiscal/emissao/devolucao.h"
#include "fiscal/emissao/documento.h"
#include "fiscal/emissao/regras.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/busca/upreman.h"
#include "unotiteind.form.h"

TfNotIteInd* fNotIteInd = nullptr;

TfNotIteInd::TfNotIteInd(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::unotiteind, formfiles::unotiteind_file);
  OnShow = Method(this, &TfNotIteInd::FormShow);
  edtCba.OnKeyDown = Method(this, &TfNotIteInd::edtCbaKeyDown);
  edtCba.HandlesKeys({VK_TAB});   // Tab looks the product up as Enter does
  edtCba.OnKeyPress = Method(this, &TfNotIteInd::edtCbaKeyPress);
  edtCba.OnExit = Method(this, &TfNotIteInd::edtCbaExit);
  edtEmb.OnExit = Method(this, &TfNotIteInd::edtEmbExit);
  edtQtd.OnExit = Method(this, &TfNotIteInd::edtQtdExit);
  edtVal.OnExit = Method(this, &TfNotIteInd::edtQtdExit);
  for (TWinControl* c : std::initializer_list<TWinControl*>{&edtQtd, &edtVal, &edtTot, &edtUnd, &edtEmb, &cmdOK})
    c->OnKeyDown = Method(this, &TfNotIteInd::CamposKeyDown);
  cmdOK.OnClick = Method(this, &TfNotIteInd::cmdOKClick);
}

void TfNotIteInd::FormShow(TObject*) {
  if (seq == 0) return;
  // A change looks its product up as a typed code does: the per-state group of an interstate
  // nature and the note's rate under Simples Nacional are in place before OK computes.
  double qtd = edtQtd.Value(), tot = edtTot.Value();
  Busca();
  edtQtd.SetValue(qtd);
  edtTot.SetValue(tot);
  if (edtQtd.CanFocus()) edtQtd.SetFocus();
}

bool TfNotIteInd::Busca() {
  buscado_ = SoNumeros(edtCba.Text());
  prod = DM->SeekProdIte(fil, buscado_);
  if (prod.cod != 0 && fNatOp.idDest == "2") prod = DM->PegaIUF(prod, fNatOp);
  // Inside the state: the rate and tax code of the note's branch's state, when the product has them.
  if (prod.cod != 0 && fNatOp.idDest == "1") prod = emissao::IntraEstadual(prod, fil);
  // Under Simples Nacional the note's credit rate stands for the product's: the regime is the
  // note's branch's, whichever branch the operator works in.
  if (prod.icmImp != "II" && prod.icmImp != "FF" && DM->PegaDadosEmi(fil).CRT == "1") prod.icmAlq = alqICM;
  if (prod.cod == 0) {
    ShowMessage("Ítem não cadastrado");
    return false;
  }
  if (Trim(prod.ncm).empty()) {
    prod.cod = 0;
    ShowMessage("O NCM é obrigatório para todos os ítens da NF-e");
    return false;
  }
  edtNom.SetText(prod.dsc);
  edtEmb.SetValue(prod.emb);
  edtUnd.SetText(prod.und);
  edtVal.SetValue(fNatOp.Pes == "C" ? prod.vnd : prod.cst);
  return true;
}

void TfNotIteInd::edtCbaKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
  } else if (Key == VK_RETURN) {
    Key = 0;
    Busca();
  } else if (Key == VK_TAB) {
    // A product found lets the Tab move on, as Enter moves on; one refused keeps the code.
    if (!Busca()) Key = 0;
  }
}

void TfNotIteInd::edtCbaKeyPress(TObject*, TChar& Key) {
  if (!LetraAbreSeletor(Key)) return;
  const TChar letra = Key;
  Key = 0;
  // The products' own picker, as every barcode edit opens it; nothing picked leaves 0.
  edtCba.SetValue(static_cast<double>(EscolheProduto(letra).cba));
  if (edtCba.CanFocus()) edtCba.SetFocus();
}

void TfNotIteInd::edtCbaExit(TObject*) {
  // A code left without Enter is looked up all the same; the dialog never goes on without one.
  if (SoNumeros(edtCba.Text()) != buscado_ && !SoNumeros(edtCba.Text()).empty()) Busca();
  if (prod.cod == 0 && edtCba.CanFocus()) edtCba.SetFocus();
}

void TfNotIteInd::edtEmbExit(TObject*) {
  if (edtEmb.Value() != 1) edtVal.Hint = "Para atualizar o valor (EMBALAGEM) pressione <ESPAÇO>";
}

void TfNotIteInd::edtQtdExit(TObject*) {
  if (edtQtd.Value() < 0) {
    ShowMessage("quantidade inválida");
    if (edtQtd.CanFocus()) edtQtd.SetFocus();
  }
  edtTot.SetValue(emissao::TotalItem(edtQtd.Value(), edtVal.Value()));
}

void TfNotIteInd::CamposKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
  } else if (Key == VK_SPACE) {
    Key = 0;
    edtVal.SetValue(edtVal.Value() * edtEmb.Value());
    edtTot.SetValue(emissao::TotalItem(edtQtd.Value(), edtVal.Value()));
  }
}

void TfNotIteInd::cmdOKClick(TObject*) {
  if (edtQtd.Value() <= 0) {
    ShowMessage("Quantidade Inválida");
    if (edtQtd.CanFocus()) edtQtd.SetFocus();
    return;
  }
  if (prod.cod == 0) {
    ShowMessage("Ítem não cadastrado");
    if (edtCba.CanFocus()) edtCba.SetFocus();
    return;
  }
  const double tot = edtTot.Value();
  emissao::TItemComum comum{fil, ord, prod.cod, SoNumeros(edtCba.Text()), edtUnd.Text(), int(edtEmb.Value()),
                            edtQtd.Value(), edtVal.Value(), tot, prod.cba};
  emissao::TItemDialogo e;
  const TCli emi = DM->PegaDadosEmi(fil);
  e.CRT = emi.CRT;
  e.industria = emi.ind == "S";
  e.nat = fNatOp;
  e.prod = prod;
  e.dPes = dPes;
  e.qtd = edtQtd.Value();
  e.emb = int(edtEmb.Value());
  e.tot = tot;
  if (std::string falta = emissao::RecusaDialogo(e); !falta.empty()) {
    ShowMessage(falta);
    return;
  }
  emissao::TColunas c = emissao::ColunasComuns(comum);
  for (const emissao::TColuna& x : emissao::ImpostosDialogo(e)) c.push_back(x);
  std::string sql = std::string(seq == 0 ? "insert into cdnot00d set " : "update cdnot00d set ") + emissao::Junta(c);
  if (seq != 0)
    sql += " where NotFil=" + std::to_string(fil) + "   and NotOrd=" + std::to_string(ord) +
           "   and NotSeq=" + std::to_string(seq);
  // Written only while the note may still change, as the screen showed it, for a product still
  // there (another workstation may have deleted the one looked up), and a changed item only
  // while it is the one the screen showed: never a returned item, which keeps what it was
  // received at (another workstation may have put one in its place). A statement the server
  // refused keeps the dialog open (nothing was written); anything else closes it.
  std::string recusa;
  std::string msg = ComNotaEProdutos(fil, ord, {prod.cod}, [&] {
    if (seq != 0 && !(recusa = emissao::ItemAlteravel(fil, ord, seq)).empty()) return false;
    return DM->FazGeral(sql, 'E');
  });
  if (!recusa.empty()) msg = recusa;
  if (!msg.empty()) {
    ShowMessage(msg);
    if (SemTentarDeNovo(msg) != SemTentarDeNovo(kOperacaoNaoEfetuada)) SetModalResult(mrCancel);
    return;
  }
  SetModalResult(mrOk);
}
