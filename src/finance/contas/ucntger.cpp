/*
 * Maintains a chart of accounts in two levels, groups (cdcnt000) holding accounts (cdcnt001), and
 * lets a screen pick one account. In the chart window each tree node points to a TGener key, from
 * which Mostra and tvKeyDown tell a group, an account and a placeholder apart. Insert or Space
 * opens the detail window, which takes its fields before ShowModal and answers through OK. Lookups
 * with FazGeral share DM->qrGeral, so a result must be used before the next one runs. The search
 * window lists accounts in its own dataset and leaves the choice in cnt and cntDsc.
 */
#include "finance/contas/ucntger.h"

#include <functional>

#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "core/funcs/libfuncs.h"
#include "core/menu/instancia.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fdetcntger.form.h"
#include "fesccntger.form.h"
#include "fmancntger.form.h"

TFManCntGer* FManCntGer = nullptr;
TFDetCntGer* FDetCntGer = nullptr;
TfEscCntGer* fEscCntGer = nullptr;

namespace {

constexpr int kImgInativa = 1;
const char* const kNenhuma = "Nenhuma Conta Definida";

// The group and kind columns every variant of the selected-node query shows.
const std::string kGrupoSel =
    "select gg.TipCod as GgrCod,gg.TipDsc as GgrDsc,gr.CntCod as GrpCod,gr.CntDsc as GrpDsc,"
    "gr.CntPos as GrpPos,gr.CntSis as GrpSis";

// The node's key: I (FIPar) and G (FSPar read as a number, 0 when empty or not one).
void ChaveNo(const TTreeNode* n, int& I, int& G) {
  // A null node or one without a key stays at 0 and 0. Group 301 gives I=301 and G=0, its account
  // 905 gives I=905 and G=301, and its placeholder gives I=-1 and G=301.
  I = G = 0;
  auto* g = n ? static_cast<const TGener*>(n->Data) : nullptr;
  if (!g) return;
  I = g->ipar();
  G = StrToIntDef(Trim(g->spar()), 0);
}

// Only an exact "N" gives `nao`; an empty value counts as yes.
std::string SimNao(const std::string& v, const char* nao, const char* sim) { return v == "N" ? nao : sim; }

// max(code)+1 above `piso`, or the first user code when there is none or the query failed.
int Proximo(const std::string& tabela, int piso) {
  if (!DM->FazGeral("select max(CntCod) as CntCod from " + tabela + " where CntCod>=" + std::to_string(piso), 'A'))
    return piso + 1;
  // With a `piso` of 900, a highest code of 912 gives 913. No row, or a reading of 0, gives 1,
  // which the next line takes as "none yet" and turns into 901.
  int c = udm::TemLinha(DM->qrGeral) ? udm::Int(DM->qrGeral, "CntCod") + 1 : 1;
  return c == 1 ? piso + 1 : c;
}

// A new row's insert with the next free code; when another workstation took that code first the
// next one is tried, instead of replacing that workstation's row.
bool InsereComCodigo(const std::string& tabela, int piso, const std::function<std::string(int)>& sentenca) {
  int tentado = -1;
  // Each try reads the highest code again: if 913 was taken in between, the second try gets 914.
  // The statement must be a plain insert, because its failure on a taken code is what starts the
  // next try.
  for (int i = 0; i < 3; ++i) {
    int cod = Proximo(tabela, piso);
    if (cod == tentado) return false;   // not a taken code: the statement itself fails
    tentado = cod;
    if (DM->FazGeral(sentenca(cod), 'E')) return true;
  }
  return false;
}

const char* const kErro = "Erro na operação, tente novamente !!!";

// A group's or account's change (`sql`, a replace of its row) written only while the row `cod`
// of `tabela` is there: replacing one another workstation deleted would make it again.
std::string Altera(const char* tabela, int cod, const std::string& sql, const std::string& sumiu) {
  return AlteraRegistro(tabela, "CntCod=" + std::to_string(cod), sql, sumiu, kErro);
}

}  // namespace

bool CarregaArvoreContas(TTreeView& tv, TChavesArvore& chaves, int ggr) {
  // The nodes go before the keys, because their Data points into `chaves` without owning anything.
  tv.Items.Clear();
  chaves.clear();
  const bool ok = DM->FazGeral(
      "select gg.TipCod as GgrCod,gg.TipDsc as GgrDsc,gr.CntCod as GrpCod,gr.CntDsc as GrpDsc,gr.CntPos as GrpPos,"
      "ct.CntCod,ct.CntDsc,ct.CntPos,ct.CntAtv,ct.CntMan"
      " from tbtip030 gg"
      " left join cdcnt000 gr on gr.CntTip=gg.TipCod"
      " left join cdcnt001 ct on ct.CntGrp=gr.CntCod"
      " where gg.TipCod=" + QuotedStr(std::to_string(ggr)) +
          " order by gg.TipCod,gr.CntPos,gr.CntDsc,ct.CntPos,ct.CntDsc",
      'A');
  if (!ok) {
    tv.Changed();
    return false;
  }
  TDataSet& q = DM->qrGeral;
  auto chave = [&](int i, std::string s) {
    // Each key is a separate heap object, so the address handed to a node stays valid while
    // `chaves` grows.
    chaves.push_back(std::make_unique<TGener>(i, std::move(s)));
    return static_cast<void*>(chaves.back().get());
  };
  TTreeNode* grupo = nullptr;
  int ultimo = -1;
  for (q.First(); !q.Eof(); q.Next()) {
    // A kind without groups gives one row without a group: no node for it.
    if (q.FieldByName("GrpCod").IsNull()) continue;
    const int grp = udm::Int(q, "GrpCod");
    // A change of group code starts a new group node, so the rows of one group have to arrive
    // together, which the order by is there for.
    if (grp != ultimo) {
      grupo = tv.Items.AddObject(nullptr, Trim(udm::Txt(q, "GrpDsc")), chave(grp, ""));
      ultimo = grp;
    }
    const std::string dsc = Trim(udm::Txt(q, "CntDsc"));
    TTreeNode* no;
    // The left join gives a group without accounts one row with null account columns. Its
    // placeholder has the code -1, which tvKeyDown refuses to edit, but it still carries the
    // group, so Insert works on it.
    if (dsc.empty()) {
      no = tv.Items.AddChildObject(grupo, kNenhuma, chave(-1, std::to_string(grp)));
    } else {
      const int cta = udm::Int(q, "CntCod");
      no = tv.Items.AddChildObject(grupo, dsc + "(" + std::to_string(cta) + ")", chave(cta, std::to_string(grp)));
      // Both indexes are set so that the inactive mark stays while the node is selected.
      if (udm::Txt(q, "CntAtv") == "N") no->ImageIndex = no->SelectedIndex = kImgInativa;
    }
  }
  tv.Changed();
  return true;
}

// The floor itself is never handed out: with no group at 300 or above, the first one gets 301.
int ProximoGrupo() { return Proximo("cdcnt000", 300); }
int ProximaConta() { return Proximo("cdcnt001", 900); }

// ---- the chart

TFManCntGer::TFManCntGer(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fmancntger, formfiles::fmancntger_file);
  pgc.OnChange = Method(this, &TFManCntGer::pgcChange);
  // Both trees share their handlers; tvKeyDown tells them apart by Sender.
  for (TTreeView* tv : {&tvRec, &tvDsp}) {
    tv->OnChange = Method(this, &TFManCntGer::tvChange);
    tv->OnKeyDown = Method(this, &TFManCntGer::tvKeyDown);
  }
  OnShow = Method(this, &TFManCntGer::FormShow);
}

void TFManCntGer::FormShow(TObject*) {
  CarregaArvoreContas(tvRec, chavesRec, 3);
  CarregaArvoreContas(tvDsp, chavesDsp, 4);
  tvRec.FullExpand();
  tvDsp.FullExpand();
  pgc.SetActivePage(&tabRec);
  // Clears the details once the trees and the page are set, since those steps may have fired the
  // change handlers.
  Mostra(nullptr);
  tvRec.SetFocus();
}

void TFManCntGer::pgcChange(TObject*) {
  TTreeView& tv = ArvoreAtiva();
  tv.SetFocus();
  // Each tree keeps its own selection, so the details have to follow the tree now on show.
  Mostra(tv.Selected());
}

void TFManCntGer::tvChange(TObject*, TTreeNode* Node) { Mostra(Node); }

// Each kind of node has its own query, but all of them return the group columns, so one set of
// assignments fills the group fields. Without a node or a row, those fields are emptied and the
// account fields hidden.
void TFManCntGer::Mostra(TTreeNode* node) {
  std::vector<TLabel*> rotulos{&lblCntCod, &lblCntSis, &lblCntPos, &lblCntDsc, &lblCntMan, &lblCntAtv};
  std::vector<TEdit*> contas{&edtCntCod, &edtCntSis, &edtCntPos, &edtCntDsc, &edtCntMan, &edtCntAtv};
  int I, G;
  ChaveNo(node, I, G);
  std::string sql;
  if (!node) {
    sql.clear();
  } else if (G == 0) {
    sql = kGrupoSel + ",0 as CntCod from tbtip030 gg join cdcnt000 gr on gr.CntTip=gg.TipCod where gr.CntCod=" +
          std::to_string(I);
  } else if (I <= 0) {
    // The placeholder has no row in cdcnt001, so constants fill the account columns and the group
    // is found through G.
    sql = kGrupoSel +
          ",0 as CntCod,'NÃO DEFINIDA' as CntDsc,0 as CntPos,'N' as CntSis,1 as CntMul,'N' as CntAtv,'N' as CntMan"
          " from tbtip030 gg join cdcnt000 gr on gr.CntTip=gg.TipCod where gr.CntCod=" +
          std::to_string(G);
  } else {
    sql = kGrupoSel +
          ",ct.CntCod,ct.CntDsc,ct.CntPos,ct.CntSis,ct.CntMul,ct.CntAtv,ct.CntMan"
          " from tbtip030 gg join cdcnt000 gr on gr.CntTip=gg.TipCod join cdcnt001 ct on ct.CntGrp=gr.CntCod"
          " where ct.CntCod=" +
          std::to_string(I);
  }
  // When no query ran or it failed, qrGeral may still hold an earlier result, so `txt` reads from
  // it only when temLinha is set.
  const bool temLinha = !sql.empty() && DM->FazGeral(sql, 'A') && udm::TemLinha(DM->qrGeral);
  TDataSet& q = DM->qrGeral;
  auto txt = [&](const char* f) { return temLinha ? Trim(udm::Txt(q, f)) : std::string(); };
  labGgr.Caption = txt("GgrDsc");
  edtGrpCod.SetText(txt("GrpCod"));
  edtGrpSis.SetText(txt("GrpSis"));
  edtGrpPos.SetText(txt("GrpPos"));
  edtGrpDsc.SetText(txt("GrpDsc"));
  const bool conta = temLinha && G != 0;
  for (TLabel* l : rotulos) l->SetVisible(conta);
  for (TEdit* e : contas) e->SetVisible(conta);
  if (!conta) return;
  edtCntSis.SetText(txt("CntSis"));
  edtCntPos.SetText(txt("CntPos"));
  edtCntCod.SetText(txt("CntCod"));
  edtCntDsc.SetText(txt("CntDsc"));
  edtCntMan.SetText(SimNao(txt("CntMan"), "NAO", "SIM"));
  edtCntAtv.SetText(SimNao(txt("CntAtv"), "DESATIVADA", "ATIVA"));
}

void TFManCntGer::tvKeyDown(TObject* Sender, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
    return;
  }
  if (Key != VK_INSERT && Key != VK_SPACE) return;
  const bool inclui = Key == VK_INSERT;
  Key = 0;
  auto* tv = static_cast<TTreeView*>(Sender);
  TTreeNode* node = tv->Selected();
  if (!node) return;
  int I, G;
  ChaveNo(node, I, G);
  // Only the edit is refused on a placeholder; Insert goes on and adds the group's first account.
  if (!inclui && I == -1) {
    ShowMessage("Esta conta não pode ser manipulada!!!");
    return;
  }
  const int tipo = tv == &tvDsp ? 4 : 3;
  int ok = 0;
  {
    TInstancia<TFDetCntGer> det(FDetCntGer);
    det->ggr = tipo;
    // The node's level decides what is handled: Insert on a group adds another group, while Insert
    // on an account or placeholder adds an account to the same group, whose code is in G.
    det->qual = node->Level() == 0 ? "G" : "C";
    det->oque = inclui ? "I" : "A";
    if (det->qual == "G") {
      det->grp = I;
    } else {
      det->grp = G;
      det->cta = I;
    }
    det->labGgr.Caption = (tipo == 3 ? tabRec : tabDsp).Caption;
    det->ShowModal();
    // Copied out because `det` ends with this block.
    ok = det->OK;
  }
  // A refused save reads the tree again too: the node may be one deleted on another workstation.
  if (ok == 0) return;
  // The reload destroys the nodes and their keys, so `node` must not be used from here on.
  CarregaArvoreContas(*tv, tv == &tvDsp ? chavesDsp : chavesRec, tipo);
  tv->FullExpand();
  Mostra(nullptr);
  ArvoreAtiva().SetFocus();
}

// ---- one group or account

TFDetCntGer::TFDetCntGer(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fdetcntger, formfiles::fdetcntger_file);
  btnOK.OnClick = Method(this, &TFDetCntGer::btnOKClick);
  OnShow = Method(this, &TFDetCntGer::FormShow);
  OnKeyDown = Method(this, &TFDetCntGer::FormKeyDown);
}

// The caller sets ggr, qual, oque and grp or cta before showing the window. An insert also loads
// the selected row and then blanks only some fields, so the new row starts with that row's
// position and, for an account, its two flags.
void TFDetCntGer::FormShow(TObject*) {
  // Closing the window without saving must read as cancelled, so the result starts at 0.
  OK = 0;
  const bool altera = oque == "A";
  const bool grupo = qual == "G";
  panGrp.SetEnabled(grupo);
  panCnt.SetEnabled(!grupo);
  TDataSet& q = DM->qrGeral;
  if (grupo) {
    if (DM->FazGeral(kGrupoSel + " from tbtip030 gg join cdcnt000 gr on gr.CntTip=gg.TipCod where gr.CntCod=" +
                         std::to_string(grp),
                     'A') &&
        udm::TemLinha(q)) {
      labGgr.Caption = Trim(udm::Txt(q, "GgrDsc"));
      edtGrpCod.SetText(udm::Txt(q, "GrpCod"));
      edtGrpSis.SetText(Trim(udm::Txt(q, "GrpSis")));
      edtGrpPos.SetValue(udm::Int(q, "GrpPos"));
      edtGrpDsc.SetText(Trim(udm::Txt(q, "GrpDsc")));
      // The kind comes from the group's own row; the caller's value stays when the text is not a
      // number. GravaGrupo writes it back as CntTip.
      ggr = StrToIntDef(Trim(udm::Txt(q, "GgrCod")), ggr);
    }
    // Hidden on an insert, because the code is only chosen when GravaGrupo saves.
    edtGrpCod.SetVisible(altera);
    lblGrpCod.SetVisible(altera);
    if (!altera) {
      edtGrpDsc.SetText("");
      edtGrpSis.SetText("N");
    }
    edtGrpPos.SetFocus();
    return;
  }
  cdsGrp.Close();
  cdsGrp.Provider = &DM->qrBsc;
  cdsGrp.CommandText = "select CntCod,CntDsc from cdcnt000 where CntTip=" + QuotedStr(std::to_string(ggr)) +
                       " order by CntPos,CntDsc";
  DM->FillCmb(cmbGrp, cdsGrp, "CntDsc", "", "CntCod", "N");
  // GravaConta writes the group chosen here, so picking another one moves the account to it.
  cmbGrp.SetItemIndex(DM->AchaCmbGen(cmbGrp, std::to_string(grp), "N"));
  std::string atv, man;
  if (DM->FazGeral("select CntCod,CntDsc,CntPos,CntSis,CntMul,CntMan,CntAtv from cdcnt001 ct where CntCod=" +
                       std::to_string(cta),
                   'A') &&
      udm::TemLinha(q)) {
    edtCntSis.SetText(Trim(udm::Txt(q, "CntSis")));
    edtCntPos.SetValue(udm::Int(q, "CntPos"));
    edtCntCod.SetText(udm::Txt(q, "CntCod"));
    edtCntDsc.SetText(Trim(udm::Txt(q, "CntDsc")));
    atv = udm::Txt(q, "CntAtv");
    man = udm::Txt(q, "CntMan");
  } else {
    edtCntCod.SetText("");
  }
  // Index 0 stands for "S" and 1 for "N", the same mapping GravaConta uses when writing. Without a
  // row both flags are empty and start at "S".
  cmbAtv.SetItemIndex(atv == "N" ? 1 : 0);
  cmbMan.SetItemIndex(man == "N" ? 1 : 0);
  edtCntCod.SetVisible(altera);
  lblCntCod.SetVisible(altera);
  if (!altera) {
    edtCntDsc.SetText("");
    edtCntSis.SetText("N");
  }
  edtCntPos.SetFocus();
}

void TFDetCntGer::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  OK = 0;
  SetModalResult(mrCancel);
}

std::string TFDetCntGer::GravaGrupo() {
  // One column list serves both verbs: a new group needs an insert, which fails on a taken code,
  // and a change needs a replace, which overwrites its row.
  auto sentenca = [this](const char* verbo, int cod) {
    return std::string(verbo) + " cdcnt000 set  CntCod=" + std::to_string(cod) + ",CntTip=" + std::to_string(ggr) +
           ",CntDsc=" + QuotedStr(edtGrpDsc.Text()) + ",CntSis=" + QuotedStr(edtGrpSis.Text()) +
           ",CntPos=" + FormatFloat("##0", edtGrpPos.Value());
  };
  if (oque == "I") return InsereComCodigo("cdcnt000", 300, [&](int cod) { return sentenca("insert into", cod); }) ? "" : kErro;
  // The code shown in the window wins; `grp` serves only when that text is not a number.
  const int cod = StrToIntDef(Trim(edtGrpCod.Text()), grp);
  return Altera("cdcnt000", cod, sentenca("replace", cod), "O grupo de contas foi excluído em outra estação; reabra a tela.");
}

std::string TFDetCntGer::GravaConta() {
  const int i = cmbGrp.ItemIndex();
  // Without a selection in the combo the account stays in the group the caller gave.
  const int grupo = i >= 0 ? cmbGrp.Items.Object<TGener>(i)->ipar() : grp;
  auto sentenca = [&](const char* verbo, int cod) {
    return std::string(verbo) + " cdcnt001 set  CntCod=" + std::to_string(cod) + ",CntGrp=" + std::to_string(grupo) +
           ",CntDsc=" + QuotedStr(edtCntDsc.Text()) + ",CntSis=" + QuotedStr(edtCntSis.Text()) +
           ",CntPos=" + FormatFloat("##0", edtCntPos.Value()) +
           ",CntAtv=" + QuotedStr(cmbAtv.ItemIndex() == 0 ? "S" : "N") +
           ",CntMan=" + QuotedStr(cmbMan.ItemIndex() == 0 ? "S" : "N");
  };
  const std::string cod = Trim(edtCntCod.Text());
  // An empty code also leads to an insert; FormShow leaves it empty when the account's row was not
  // found.
  if (oque == "I" || cod.empty())
    return InsereComCodigo("cdcnt001", 900, [&](int c) { return sentenca("insert into", c); }) ? "" : kErro;
  const int c = StrToIntDef(cod, cta);
  return Altera("cdcnt001", c, sentenca("replace", c), "A conta foi excluída em outra estação; reabra a tela.");
}

void TFDetCntGer::btnOKClick(TObject*) {
  TVigiaFalha vigia(*DM);
  const std::string erro = qual == "G" ? GravaGrupo() : GravaConta();
  // Saved is 1 and refused is -1. Both close the window and differ from the 0 of a cancel, so
  // tvKeyDown reloads the tree either way.
  OK = erro.empty() ? 1 : -1;
  if (!erro.empty()) ShowMessage(vigia.Mensagem(erro));
  SetModalResult(OK == 1 ? mrOk : mrAbort);
}

// ---- the account search

TfEscCntGer::TfEscCntGer(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fesccntger, formfiles::fesccntger_file, {{"cds", cds}});
  edtPsq.OnChange = Method(this, &TfEscCntGer::edtPsqChange);
  edtPsq.OnKeyDown = Method(this, &TfEscCntGer::edtPsqKeyDown);
  dbg.OnKeyDown = Method(this, &TfEscCntGer::dbgKeyDown);
  dbg.OnDblClick = [this](TObject*) { Escolhe(); };
  // Enter in the search box searches; it never moves on to an empty grid.
  OnKeyPress = [this](TObject*, TChar& Key) {
    // The search itself runs in edtPsqKeyDown; this drops only the character that Enter sends
    // afterwards.
    if (Key == 13 && ActiveControl() == &edtPsq) Key = 0;
  };
  OnShow = Method(this, &TfEscCntGer::FormShow);
}

void TfEscCntGer::FormShow(TObject*) {
  // A code of -1 means nothing chosen and stays until Escolhe sets one.
  cnt = -1;
  cntDsc.clear();
  cmbGgr.Clear();
  if (DM->FazGeral("select TipCod,TipDsc from tbtip030 where TipCod>2 order by TipCod", 'A')) {
    TDataSet& q = DM->qrGeral;
    for (q.First(); !q.Eof(); q.Next()) {
      const int cod = StrToIntDef(Trim(udm::Txt(q, "TipCod")), 0);
      const int i = cmbGgr.Items.Add(Trim(udm::Txt(q, "TipDsc")));
      cmbGgr.Items.SetObject(i, std::make_shared<TGener>(cod, ""));
      // Shows the kind the caller put in `ggr`; Abre filters by `ggr` itself, not by this combo.
      if (cod == ggr) cmbGgr.SetItemIndex(i);
    }
  }
  edtPsq.SetFocus();
  // The caret goes to the end with nothing selected, so typing continues a text already in the box
  // instead of replacing it.
  edtPsq.SetSelStart(edtPsq.TextLength());
  edtPsq.SetSelLength(0);
  // Runs the search for a text that was set before the window opened.
  edtPsqChange(&edtPsq);
}

// Lists only accounts that are active and open to manual use, the two flags despesa::ContaRecusada
// also checks. `condicao` goes straight into the where clause, so it must be empty or start with "
// and ", with its values already quoted.
void TfEscCntGer::Abre(const std::string& condicao) {
  cds.Close();
  cds.Provider = &DM->qrBsc;
  cds.CommandText =
      "select ggr.TipCod as GgrCod,ggr.TipDsc as GgrDsc,cnt.CntDsc,grp.CntDsc as GrpDsc,cnt.CntGrp,cnt.CntCod,cnt.CntMul"
      " from cdcnt001 cnt"
      " join cdcnt000 grp on grp.CntCod=cnt.CntGrp"
      " join tbtip030 ggr on ggr.TipCod=grp.CntTip"
      " where cnt.CntAtv='S' and cnt.CntMan='S' and ggr.TipCod=" +
      QuotedStr(std::to_string(ggr)) + condicao + " order by cnt.CntDsc";
  cds.Open();
}

void TfEscCntGer::edtPsqChange(TObject*) {
  const std::string t = edtPsq.Text();
  if (t.empty()) return cds.Close();
  // A text that does not start with a letter leaves the list as it is until Enter. A single letter
  // closes the list; from two on, "AL" lists the names beginning with AL.
  if (!EhLetra(t[0])) return;
  if (Length(t) < 2) return cds.Close();
  Abre(" and cnt.CntDsc like " + QuotedStr(LikeText(t) + "%"));
}

void TfEscCntGer::edtPsqKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    cnt = -1;
    SetModalResult(mrCancel);
  } else if (Key == VK_RETURN) {
    const std::string t = edtPsq.Text();
    // Enter searches anywhere in the name, so "LUZ" becomes "%LUZ%", and an empty box lists every
    // account the filter allows. Focus moves to the grid only when there is a row to choose.
    Abre(t.empty() ? "" : " and cnt.CntDsc like " + QuotedStr("%" + LikeText(t) + "%"));
    if (udm::TemLinha(cds)) dbg.SetFocus();
  }
}

void TfEscCntGer::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    Escolhe();
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    // Escape in the grid only goes back to the search box; a second one there cancels the window.
    edtPsq.SetFocus();
  }
}

void TfEscCntGer::Escolhe() {
  // Without a row nothing is chosen and the window stays open.
  if (!udm::TemLinha(cds)) return;
  cnt = udm::Int(cds, "CntCod");
  cntDsc = Trim(udm::Txt(cds, "CntDsc"));
  SetModalResult(mrOk);
}
