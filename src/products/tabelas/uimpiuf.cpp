#include "products/tabelas/uimpiuf.h"

#include <memory>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/ufillcmb.h"
#include "core/funcs/interestadual.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fimpiuf.form.h"

using namespace udm;

TFImpIUF* FImpIUF = nullptr;

namespace {

const char* const kFalha = "Operação não efetuada, tente novamente...";

// True when the lookup found a row; a lookup that failed counts as none.
bool Existe(const std::string& sentenca) {
  DM->FazConsult(sentenca);
  return TemLinha(DM->qrConsult);
}

std::string Percentual(const char* campo, double v, double maximo) {
  if (v >= 0 && v <= maximo) return "";
  return std::string(campo) + " deve estar entre 0 e " + FormatFloat("##0.###", maximo) + " !!!";
}

void Item(TComboBox& cmb, const std::string& texto, int chave, const std::string& chaveTexto) {
  int i = cmb.Items.Add(texto);
  cmb.Items.SetObject(i, std::make_shared<TGener>(chave, chaveTexto));
}

// The item of `cmb` whose key is `chave` (text key when `texto`), -1 when none.
int Procura(const TComboBox& cmb, int chave, const std::string& texto = "") {
  for (int i = 0; i < cmb.Items.Count(); ++i)
    if (const TGener* g = GenerDoItem(cmb, i); g && (texto.empty() ? g->ipar() == chave : g->spar() == texto)) return i;
  return -1;
}

// An agreement's states as the clerk reads them: "#SP#MG" is "SP, MG".
std::string Estados(const std::string& rec) {
  std::string r;
  for (const std::string& e : SplitString(rec, '#'))
    if (!Trim(e).empty()) r += (r.empty() ? "" : ", ") + Trim(e);
  return r.empty() ? "nenhum" : r;
}

}  // namespace

std::string ConfereIUF(const TLinhaIUF& l, TCampoIUF* campo) {
  TCampoIUF c = TCampoIUF::Nenhum;
  std::string m;
  const std::string est = Trim(l.est);
  if (est.empty()) {
    c = TCampoIUF::Estado;
    m = "Informe o Estado de destino !!!";
  } else if (est.size() != 2 || !Existe("select TipSlg from tbtip029 where TipSlg=" + QuotedStr(est))) {
    c = TCampoIUF::Estado;
    m = "Estado desconhecido: " + est + " !!!";
  } else if (l.imp <= 0) {
    // Any state, the clerk's own included: the rows are the shop's, not this computer's. A row
    // is what the branches of other states sell into that state with, and what a branch of
    // that state sells inside it with (its rate and tax code, emissao::IntraEstadual).

    c = TCampoIUF::Imposto;
    m = "Informe o ICMS IntraEst !!!";
  } else if (!Existe("select IcmCod from cdicm000 where IcmCod=" + std::to_string(l.imp))) {
    c = TCampoIUF::Imposto;
    m = "ICMS IntraEst desconhecido: código " + std::to_string(l.imp) + " !!!";
  } else if (!(m = Percentual("MVA Ajst", l.mva, 999.999)).empty()) {
    // The columns hold three decimals below 1000; a rate or a share of the base is at most 100.
    c = TCampoIUF::Mva;
  } else if (!(m = Percentual("Alíquota", l.ist, 100)).empty()) {
    c = TCampoIUF::Aliquota;
  } else if (!(m = Percentual("Base Calc", l.bst, 100)).empty()) {
    c = TCampoIUF::Base;
  } else if (l.prt < 0 ||
             (l.prt > 0 && !Existe("select CadCod,CadNom,CadRec from cdcad001 where CadCod=" + std::to_string(l.prt)))) {
    c = TCampoIUF::Convenio;
    m = "Convênio/Protocolo desconhecido: código " + std::to_string(l.prt) + " !!!";
  } else if (l.prt > 0 && !ConvenioAbrange(Txt(DM->qrConsult, "CadRec"), est)) {
    // An agreement binds only its states: cited for another, the note would claim a
    // substitution that state does not take.
    c = TCampoIUF::Convenio;
    m = Trim(Txt(DM->qrConsult, "CadNom")) + " não abrange o Estado " + est + " (Estados do acordo: " +
        Estados(Txt(DM->qrConsult, "CadRec")) + ") !!!";
  }
  if (campo) *campo = c;
  return m;
}

std::string GravaIUF(const TLinhaIUF& l, bool novo, TCampoIUF* campo) {
  std::string erro = ConfereIUF(l, campo);
  if (!erro.empty()) return erro;
  const std::string onde = "PreCod=" + std::to_string(l.cod) + " and PreEst=" + QuotedStr(Trim(l.est));
  const std::string chave = " where " + onde;
  if (novo && Existe("select PreEst from cdpre00i" + chave)) {
    if (campo) *campo = TCampoIUF::Estado;
    return "Este produto já tem a tributação de " + Trim(l.est) + ": altere-a na lista !!!";
  }
  const std::string campos = "PreImp=" + std::to_string(l.imp) + ",PreMva=" + Num("##0.000", l.mva) +
                             ",PreIST=" + Num("##0.000", l.ist) + ",PreBst=" + Num("##0.000", l.bst) +
                             ",PrePrt=" + std::to_string(l.prt);
  const std::string sql = novo ? "insert into cdpre00i set PreCod=" + std::to_string(l.cod) + ",PreEst=" +
                                     QuotedStr(Trim(l.est)) + "," + campos
                               : "update cdpre00i set " + campos + chave;
  TVigiaFalha vigia(*DM);
  try {
    // Only for a product still there: a state's taxes would outlive it.
    TTransacao t(*DM);
    if (std::string recusa = TTravaProduto(t, l.cod).Recusa(); !recusa.empty()) return recusa;
    // A change only while the state's row is there: one deleted on another workstation would
    // change nothing and close as saved.
    if (!novo)
      if (std::string recusa = TravaRegistro(t, "cdpre00i", onde,
                                             "A tributação de " + Trim(l.est) +
                                                 " foi excluída em outra estação; reabra a tela.");
          !recusa.empty())
        return recusa;
    return t.Executa(sql) && t.Confirma() ? "" : vigia.Mensagem(kFalha);
  } catch (const std::exception&) {
    return vigia.Mensagem(kFalha);
  }
}

std::string ExcluiIUF(int cod, const std::string& est) {
  TVigiaFalha vigia(*DM);
  return DM->FazGeral("delete from cdpre00i where PreCod=" + std::to_string(cod) + " and PreEst=" + QuotedStr(Trim(est)),
                      'E')
             ? ""
             : vigia.Mensagem(kFalha);
}

TFImpIUF::TFImpIUF(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fimpiuf, formfiles::fimpiuf_file);
  // The states by name, each carrying its two letters; the tax codes and the agreements by
  // their codes, "NENHUM" first among the agreements.
  DM->FazConsult("select TipSlg,TipDsc from tbtip029 order by TipDsc");
  if (DM->qrConsult.Active())
    for (DM->qrConsult.First(); !DM->qrConsult.Eof(); DM->qrConsult.Next())
      Item(cmbUF, Trim(Txt(DM->qrConsult, "TipDsc")), 0, Trim(Txt(DM->qrConsult, "TipSlg")));
  DM->FazConsult("select IcmCod,IcmDsc from cdicm000 order by IcmDsc");
  if (DM->qrConsult.Active())
    for (DM->qrConsult.First(); !DM->qrConsult.Eof(); DM->qrConsult.Next())
      Item(cmbImp, Trim(Txt(DM->qrConsult, "IcmDsc")), Int(DM->qrConsult, "IcmCod"), "");
  Item(cmbPrt, "NENHUM", 0, "");
  DM->FazConsult("select CadCod,CadNom from cdcad001 order by CadNom");
  if (DM->qrConsult.Active())
    for (DM->qrConsult.First(); !DM->qrConsult.Eof(); DM->qrConsult.Next())
      Item(cmbPrt, Trim(Txt(DM->qrConsult, "CadNom")), Int(DM->qrConsult, "CadCod"), "");
  OnShow = Method(this, &TFImpIUF::FormShow);
  OnKeyDown = Method(this, &TFImpIUF::FormKeyDown);
  cmdOK.OnClick = Method(this, &TFImpIUF::cmdOKClick);
}

void TFImpIUF::FormShow(TObject*) {
  // A new state starts from the product's own tax code; a stored one shows its row, its state
  // fixed (it is the row's key).
  int imp = 0;
  if (Existe("select PreImp from cdpre000 where PreCod=" + std::to_string(cod))) imp = Int(DM->qrConsult, "PreImp");
  cmbUF.SetEnabled(acao != 2);
  cmbPrt.SetItemIndex(0);
  edtBst.SetValue(100);   // a new state's base is the whole value until a reduction is typed
  if (acao == 2 && Existe("select PreImp,PreMva,PreIST,PreBst,PrePrt from cdpre00i where PreCod=" +
                          std::to_string(cod) + " and PreEst=" + QuotedStr(Trim(est)))) {
    imp = Int(DM->qrConsult, "PreImp");
    edtMva.SetValue(Flt(DM->qrConsult, "PreMva"));
    edtAlq.SetValue(Flt(DM->qrConsult, "PreIST"));
    edtBst.SetValue(Flt(DM->qrConsult, "PreBst"));
    cmbPrt.SetItemIndex(Procura(cmbPrt, Int(DM->qrConsult, "PrePrt")));
  }
  cmbUF.SetItemIndex(acao == 2 ? Procura(cmbUF, 0, Trim(est)) : -1);
  cmbImp.SetItemIndex(Procura(cmbImp, imp));
  TWinControl* primeiro = acao == 2 ? static_cast<TWinControl*>(&cmbImp) : &cmbUF;
  if (primeiro->CanFocus()) primeiro->SetFocus();
}

void TFImpIUF::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

TLinhaIUF TFImpIUF::Linha() const {
  TLinhaIUF l;
  l.cod = cod;
  const TGener* uf = GenerDoItem(cmbUF, cmbUF.ItemIndex());
  l.est = acao == 2 ? Trim(est) : uf ? uf->spar() : "";
  const TGener* imp = GenerDoItem(cmbImp, cmbImp.ItemIndex());
  l.imp = imp ? imp->ipar() : 0;
  l.mva = edtMva.Value();
  l.ist = edtAlq.Value();
  l.bst = edtBst.Value();
  const TGener* prt = GenerDoItem(cmbPrt, cmbPrt.ItemIndex());
  l.prt = prt ? prt->ipar() : 0;
  return l;
}

void TFImpIUF::cmdOKClick(TObject*) {
  const TLinhaIUF l = Linha();
  TCampoIUF c = TCampoIUF::Nenhum;
  const std::string erro = GravaIUF(l, acao != 2, &c);
  if (erro.empty()) {
    est = l.est;
    SetModalResult(mrOk);
    return;
  }
  ShowMessage(erro);
  if (MudouEmOutraEstacao(erro)) return SetModalResult(mrCancel);   // the grid shows what is there
  // The field the message names takes the focus; the window keeps what was typed.
  TWinControl* campo = &cmdOK;
  switch (c) {
    case TCampoIUF::Estado: campo = &cmbUF; break;
    case TCampoIUF::Imposto: campo = &cmbImp; break;
    case TCampoIUF::Mva: campo = &edtMva; break;
    case TCampoIUF::Aliquota: campo = &edtAlq; break;
    case TCampoIUF::Base: campo = &edtBst; break;
    case TCampoIUF::Convenio: campo = &cmbPrt; break;
    case TCampoIUF::Nenhum: break;
  }
  if (campo->CanFocus()) campo->SetFocus();
}
