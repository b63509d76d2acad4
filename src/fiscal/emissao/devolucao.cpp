#include "fiscal/emissao/devolucao.h"

#include <set>
#include <utility>
#include <vector>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "fiscal/emissao/comuns.h"
#include "fiscal/emissao/regras.h"
#include "nfe/chave.h"
#include "platform/rtl/currency.h"

using namespace udm;

namespace emissao {

namespace {

const char* const kFalha = "Operação não efetuada, tente novamente...";

int FilialEntrada(int ide) {
  DM->FazConsult("select EntFil from cdent000 where EntIde=" + std::to_string(ide));
  return TemLinha(DM->qrConsult) ? Int(DM->qrConsult, "EntFil") : 0;
}

// The return note as its items are built: branch, nature with its columns, issuer's regime.
struct TNota {
  int fil = 0, ord = 0;
  TNatOp nat;
  std::string CRT;
  bool achou = false;
};

TNota Nota(int ord) {
  TNota n;
  n.ord = ord;
  DM->FazConsult("select NotFil,NotNat,NotTipPes from cdnot000 where NotOrd=" + std::to_string(ord));
  if (!TemLinha(DM->qrConsult)) return n;
  n.fil = Int(DM->qrConsult, "NotFil");
  const int nat = Int(DM->qrConsult, "NotNat"), pes = Int(DM->qrConsult, "NotTipPes");
  n.nat = DM->LoadNatOp(n.fil, nat, pes, "");
  n.CRT = Trim(DM->PegaDadosEmi(n.fil).CRT);
  n.achou = true;
  return n;
}

// Inside the transaction: the note's row locked and read there; "" while it may still change.
std::string NotaAberta(TTransacao& t, const TNota& n) {
  return TTravaNota(t, n.fil, n.ord).Recusa();
}

struct TItemEntrada {
  TItemRecebido r;
  std::string dsc;
  Currency disponivel;
};

// The received item's columns (cdent00d, with the product's barcode and ICMS class) and where
// each goes.
const std::pair<const char*, std::string TItemRecebido::*> kTextos[] = {
    {"p.PreCba", &TItemRecebido::cba},        {"i.IcmImp", &TItemRecebido::classe},
    {"d.EntUnd", &TItemRecebido::und},        {"d.EntIcmCST", &TItemRecebido::icmCst},
    {"d.EntIpiCST", &TItemRecebido::ipiCst},  {"d.EntIpiENQ", &TItemRecebido::ipiEnq},
    {"d.EntPisCST", &TItemRecebido::pisCst},  {"d.EntCofCST", &TItemRecebido::cofCst},
};
const std::pair<const char*, double TItemRecebido::*> kNumeros[] = {
    {"d.EntQtd", &TItemRecebido::qtd},
    {"d.EntBasICM", &TItemRecebido::icmBas}, {"d.EntAlq", &TItemRecebido::icmAlq},
    {"d.EntIcm", &TItemRecebido::icmVal},    {"d.EntBasRed", &TItemRecebido::icmRed},
    {"d.EntMVA", &TItemRecebido::mva},       {"d.EntBasST", &TItemRecebido::stBas},
    {"d.EntAlqST", &TItemRecebido::stAlq},   {"d.EntIcmST", &TItemRecebido::stVal},
    {"d.EntIpiBas", &TItemRecebido::ipiBas}, {"d.EntIpiAlq", &TItemRecebido::ipiAlq},
    {"d.EntIpiVal", &TItemRecebido::ipiVal}, {"d.EntPisBas", &TItemRecebido::pisBas},
    {"d.EntPisAlq", &TItemRecebido::pisAlq}, {"d.EntPis", &TItemRecebido::pisVal},
    {"d.EntCofBas", &TItemRecebido::cofBas}, {"d.EntCofAlq", &TItemRecebido::cofAlq},
    {"d.EntCof", &TItemRecebido::cofVal},
};
std::string Campo(const char* coluna) { return std::string(coluna).substr(2); }

std::string OndeItens(int ide, int item) {
  return "d.EntIde=" + std::to_string(ide) + (item ? " and d.EntIte=" + std::to_string(item) : "");
}

// Before the transaction: the products of the entry's items (one or all), which it locks after
// the note and before the entry's items, as every writer of a note's items takes them (comuns.h,
// ComNotaEProdutos). Read here, not inside, because a plain read there would fix the
// transaction's picture before its locks (core/dm/transacao.h); an item whose product changed
// meanwhile is found under the items' lock (ItensEntrada). False when the read failed; an item
// without a product has none to lock.
bool ProdutosEntrada(int ide, int item, std::set<int>& cods) {
  DM->FazConsult("select distinct d.EntCod from cdent00d d where " + OndeItens(ide, item));
  if (!DM->qrConsult.Active()) return false;
  for (DM->qrConsult.First(); !DM->qrConsult.Eof(); DM->qrConsult.Next())
    if (const int cod = Int(DM->qrConsult, "EntCod"); cod > 0) cods.insert(cod);
  return true;
}

// Inside the transaction, after the note and the products: the entry's items (one or all),
// locked first so that what the other notes carry is read after any workstation that held them
// has committed, by the transaction's first plain read. False also when an
// item's product is not among `produtos`, the ones locked before (it changed meanwhile).
bool ItensEntrada(int ide, int item, int ord, const std::set<int>& produtos, std::vector<TItemEntrada>& itens) {
  const std::string onde = OndeItens(ide, item);
  DM->FazConsult("select d.EntIte from cdent00d d where " + onde + " order by d.EntIte for update");
  if (!DM->qrConsult.Active()) return false;
  std::string campos = "d.EntIte,d.EntCod,d.EntEmb,p.PreDsc,d.EntTot,d.EntTotEmb,d.EntDes";
  for (const auto& c : kTextos) campos += std::string(",") + c.first;
  for (const auto& c : kNumeros) campos += std::string(",") + c.first;
  DM->FazConsult("select " + campos + "," + SqlDisponivel(std::to_string(ord)) +
                 " as EntQtdDsp from cdent00d d left outer join cdpre000 p on (p.PreCod=d.EntCod) left outer join "
                 "cdicm000 i on (i.IcmCod=p.PreImp) where " + onde + " order by d.EntIte");
  TSQLQuery& q = DM->qrConsult;
  if (!q.Active()) return false;
  for (q.First(); !q.Eof(); q.Next()) {
    TItemEntrada e;
    TItemRecebido& r = e.r;
    r.ide = ide;
    r.ite = Int(q, "EntIte");
    r.cod = Int(q, "EntCod");
    r.emb = Int(q, "EntEmb") > 0 ? Int(q, "EntEmb") : 1;
    for (const auto& c : kTextos) r.*c.second = Trim(Txt(q, Campo(c.first)));
    for (const auto& c : kNumeros) r.*c.second = Flt(q, Campo(c.first));
    // The goods' value as received: the supplier's line less its discount. The entry's total
    // adds the IPI, the ST and the other costs, which the return carries apart.
    r.tot = Flt(q, "EntTotEmb") > 0 ? Flt(q, "EntTotEmb") - Flt(q, "EntDes") : Flt(q, "EntTot");
    e.dsc = Trim(Txt(q, "PreDsc"));
    e.disponivel = Currency(Flt(q, "EntQtdDsp"));
    if (e.disponivel < Currency(0)) e.disponivel = Currency(0);
    if (r.cod > 0 && !produtos.count(r.cod)) return false;
    itens.push_back(e);
  }
  return true;
}

std::string Nome(const TItemEntrada& e) {
  return "Ítem " + std::to_string(e.r.ite) + (e.dsc.empty() ? "" : " (" + e.dsc + ")");
}

// Inside the transaction: the mark of `qtd` and its item in the note; false when a statement
// was refused.
bool Devolve(const TNota& n, const TItemEntrada& e, Currency qtd, int filEntrada) {
  const std::string o = std::to_string(n.ord), i = std::to_string(e.r.ide), t = std::to_string(e.r.ite);
  TItemDevolvido d;
  d.fil = n.fil;
  d.ord = n.ord;
  d.CRT = n.CRT;
  d.nat = n.nat;
  d.r = e.r;
  d.qtd = qtd.ToDouble();
  return DM->FazGeral("replace cdnot00dd set NotFil=" + std::to_string(filEntrada) + ",NotOrd=" + o + ",NotSeq=0" +
                          ",NotIde=" + i + ",NotIte=" + t + ",NotCnf='N',NotQtd=" + Num("0.0000", d.qtd),
                      'E') &&
         DM->FazGeral("insert into cdnot00d set " + Junta(ColunasDevolucao(d)), 'E') &&
         DM->FazGeral("update cdnot00dd m join cdnot00d x on (x.NotFil=" + std::to_string(n.fil) +
                          " and x.NotOrd=m.NotOrd and x.NotIdeDev=m.NotIde and x.NotIteDev=m.NotIte) set "
                          "m.NotSeq=x.NotSeq,m.NotCnf='S' where m.NotOrd=" + o + " and m.NotIde=" + i +
                          " and m.NotIte=" + t,
                      'E');
}

// Inside the transaction: the received notes the return note carries items of are its
// references. Each such entry with an access key is linked by it once, as the links tab links a
// key (a link the clerk made for that key counts); a link the marks made (imported, "S") leaves
// with the last item of its entry. False when a statement was refused.
bool VinculaEntradas(int fil, int ord) {
  const std::string f = std::to_string(fil), o = std::to_string(ord);
  DM->FazConsult("select distinct e.EntChv from cdnot00d d join cdent000 e on (e.EntIde=d.NotIdeDev) where d.NotFil=" +
                 f + " and d.NotOrd=" + o + " and d.NotIdeDev>0");
  if (!DM->qrConsult.Active()) return false;
  std::set<std::string> chaves;
  for (DM->qrConsult.First(); !DM->qrConsult.Eof(); DM->qrConsult.Next())
    if (const std::string k = Trim(Txt(DM->qrConsult, "EntChv")); nfe::ValidarChaveAcesso(k)) chaves.insert(k);
  DM->FazConsult("select NotSeq,NotTip,NotChv,NotImp from cdnot00i where NotFil=" + f + " and NotOrd=" + o);
  if (!DM->qrConsult.Active()) return false;
  std::set<std::string> ligadas;
  std::vector<int> sobras;
  for (DM->qrConsult.First(); !DM->qrConsult.Eof(); DM->qrConsult.Next()) {
    const std::string k = Trim(Txt(DM->qrConsult, "NotChv"));
    ligadas.insert(k);
    if (!chaves.count(k) && Trim(Txt(DM->qrConsult, "NotTip")) == "NFE" && Trim(Txt(DM->qrConsult, "NotImp")) == "S")
      sobras.push_back(Int(DM->qrConsult, "NotSeq"));
  }
  for (int seq : sobras)
    if (!DM->FazGeral("delete from cdnot00i where NotFil=" + f + " and NotOrd=" + o + " and NotSeq=" + std::to_string(seq),
                      'E'))
      return false;
  for (const std::string& k : chaves)
    if (!ligadas.count(k) &&
        !DM->FazGeral("insert into cdnot00i set  NotFil=" + f + ",NotOrd=" + o + ",NotChv=" + QuotedStr(k) +
                          ",NotTip=" + QuotedStr("NFE") + ",NotImp=" + QuotedStr("S"),
                      'E'))
      return false;
  return true;
}

// Runs `corpo` in one transaction: "" committed, else its message (nothing written).
template <typename F>
std::string EmTransacao(F corpo) {
  try {
    TTransacao t(*DM);
    std::string msg = corpo(t);
    if (!msg.empty()) return msg;
    if (!t.Viva()) return kFalha;
    t.Commit();
    return "";
  } catch (const std::exception&) {
    return kFalha;
  }
}

}  // namespace

std::string SqlDisponivel(const std::string& ord) {
  return "round(d.EntQtd-ifnull(d.EntQtdDev,0)-(select ifnull(sum(x.NotCQt),0) from cdnot00d x join cdnot000 n on "
         "(n.NotFil=x.NotFil and n.NotOrd=x.NotOrd) where x.NotIdeDev=d.EntIde and x.NotIteDev=d.EntIte and "
         "x.NotOrd<>" + ord + " and ifnull(n.NotSta,'') not in ('C','G')),4)";
}

TTipoDevolucao TipoDevolucao(int ide, int ord) {
  const std::string f = std::to_string(FilialEntrada(ide)), i = std::to_string(ide);
  DM->FazConsult("select sum(NotQtd) as marcado from cdnot00dd where NotFil=" + f + "   and NotIde=" + i +
                 "   and NotOrd=" + std::to_string(ord));
  Currency marcado(TemLinha(DM->qrConsult) ? Flt(DM->qrConsult, "marcado") : 0);
  if (marcado <= Currency(0)) return tdNada;
  DM->FazConsult("select sum(EntQtd) as total from cdent00d where EntIde=" + i);
  Currency total(TemLinha(DM->qrConsult) ? Flt(DM->qrConsult, "total") : 0);
  return marcado == total ? tdTotal : tdParcial;
}

std::string DevolucaoNada(int ide, int ord) {
  const TNota n = Nota(ord);
  if (!n.achou) return kFalha;
  const std::string i = std::to_string(ide), o = std::to_string(ord);
  const int filEntrada = FilialEntrada(ide);
  return EmTransacao([&](TTransacao& t) -> std::string {
    if (std::string recusa = NotaAberta(t, n); !recusa.empty()) return recusa;
    for (const std::string& s :
         {"delete from cdnot00d where NotFil=" + std::to_string(n.fil) + "   and NotOrd=" + o + "   and NotIdeDev=" + i,
          "delete from cdnot00dd where NotFil=" + std::to_string(filEntrada) + "   and NotIde=" + i +
              "   and NotOrd=" + o})
      if (!t.Viva() || !DM->FazGeral(s, 'E')) return kFalha;
    return VinculaEntradas(n.fil, n.ord) ? "" : kFalha;
  });
}

std::string DevolucaoTotal(int ide, int ord) {
  const TNota n = Nota(ord);
  if (!n.achou) return kFalha;
  const int filEntrada = FilialEntrada(ide);
  std::set<int> produtos;
  if (!ProdutosEntrada(ide, 0, produtos)) return kFalha;
  std::string fora;   // the items with nothing left, named to the operator
  std::string msg = EmTransacao([&](TTransacao& t) -> std::string {
    if (std::string recusa = NotaAberta(t, n); !recusa.empty()) return recusa;
    if (std::string recusa = TravaProdutos(t, {produtos.begin(), produtos.end()}); !recusa.empty()) return recusa;
    std::vector<TItemEntrada> itens;
    if (!ItensEntrada(ide, 0, ord, produtos, itens)) return kFalha;
    bool algum = false;
    for (const TItemEntrada& e : itens) algum = algum || e.disponivel > Currency(0);
    if (!algum) return "Os ítens desta NF-e já foram devolvidos; nada foi alterado !!!";
    const std::string o = std::to_string(ord);
    if (!DM->FazGeral("delete from cdnot00d where NotFil=" + std::to_string(n.fil) + "   and NotOrd=" + o, 'E') ||
        !DM->FazGeral("delete from cdnot00dd where NotOrd=" + o, 'E'))
      return kFalha;
    for (const TItemEntrada& e : itens) {
      if (e.disponivel <= Currency(0)) {
        fora += "\r\n" + Nome(e);
        continue;
      }
      if (!t.Viva() || !Devolve(n, e, e.disponivel, filEntrada)) return kFalha;
    }
    return VinculaEntradas(n.fil, n.ord) ? "" : kFalha;
  });
  if (!msg.empty() || fora.empty()) return msg;
  return "Ítens já devolvidos, não incluídos:" + fora;
}

std::string MarcaDevolucao(int ide, int item, int ord, double qtd) {
  if (!(qtd >= 0)) return "Quantidade inválida";
  const TNota n = Nota(ord);
  if (!n.achou) return kFalha;
  const int filEntrada = FilialEntrada(ide);
  std::set<int> produtos;
  if (!ProdutosEntrada(ide, item, produtos)) return kFalha;
  return EmTransacao([&](TTransacao& tr) -> std::string {
    if (std::string recusa = NotaAberta(tr, n); !recusa.empty()) return recusa;
    if (std::string recusa = TravaProdutos(tr, {produtos.begin(), produtos.end()}); !recusa.empty()) return recusa;
    std::vector<TItemEntrada> itens;
    if (!ItensEntrada(ide, item, ord, produtos, itens) || itens.empty()) return kFalha;
    const TItemEntrada& e = itens.front();
    const Currency q(qtd);
    if (q > e.disponivel)
      return "Quantidade a devolver do " + Nome(e) + " maior que a disponível (" +
             FormatFloat("###,##0.0000", e.disponivel.ToDouble()) + ") !!!";
    const std::string o = std::to_string(ord), i = std::to_string(ide), t = std::to_string(item);
    if (!DM->FazGeral("delete from cdnot00d where NotFil=" + std::to_string(n.fil) + " and NotOrd=" + o +
                          " and NotIdeDev=" + i + " and NotIteDev=" + t,
                      'E'))
      return kFalha;
    const bool ok = q == Currency(0) ? DM->FazGeral("delete from cdnot00dd where NotFil=" + std::to_string(filEntrada) +
                                                        " and NotIde=" + i + " and NotIte=" + t + " and NotOrd=" + o,
                                                    'E')
                                     : Devolve(n, e, q, filEntrada);
    return ok && VinculaEntradas(n.fil, n.ord) ? "" : kFalha;
  });
}

std::string ItemAlteravel(int fil, int ord, int seq) {
  DM->FazConsult("select NotIdeDev from cdnot00d where NotFil=" + std::to_string(fil) + " and NotOrd=" +
                 std::to_string(ord) + " and NotSeq=" + std::to_string(seq) + " for update");
  if (!DM->qrConsult.Active()) return kFalha;
  if (!TemLinha(DM->qrConsult)) return "O ítem foi excluído em outra estação; reabra a tela.";
  return Int(DM->qrConsult, "NotIdeDev") != 0 ? kItemDevolvido : "";
}

std::string ExcluiItemNota(int fil, int ord, int seq) {
  const std::string f = std::to_string(fil), o = std::to_string(ord), s = std::to_string(seq);
  return ComNotaAberta(fil, ord, [&] {
    // The mark goes with the item it was turned into, so the entry's item is free again.
    return DM->FazGeral("delete m from cdnot00dd m join cdnot00d x on (x.NotOrd=m.NotOrd and x.NotIdeDev=m.NotIde and "
                        "x.NotIteDev=m.NotIte) where x.NotFil=" + f + " and x.NotOrd=" + o + " and x.NotSeq=" + s,
                        'E') &&
           DM->FazGeral("delete from cdnot00d where NotFil=" + f + "                       and NotOrd=" + o +
                            "  and NotSeq=" + s,
                        'E') &&
           VinculaEntradas(fil, ord);
  });
}

}  // namespace emissao
