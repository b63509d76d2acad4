#include "finance/banco/lancamento.h"

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/funcs/funcoes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace {

std::string Dt(TDateTime d) { return QuotedStr(FormatDateTime("yyyy-mm-dd", d)); }

std::string Chave(int banco, TDateTime dat, int lan) {
  return "BanBco=" + std::to_string(banco) + " and BanDat=" + Dt(dat) + " and BanLan=" + std::to_string(lan);
}

std::string Onde(int banco, TDateTime dat, int lan) { return " where " + Chave(banco, dat, lan); }

// The entry `l` as it stands, locked in `t`: "" while it has the amount and history the screen
// showed; otherwise what became of it. Those are what the balances are corrected by, so a stale
// picture of them would leave the balances wrong. `flg` gets its reconciled mark as it stands.
std::string RecusaLancamento(TTransacao& t, int banco, const TLancBco& l, bool soExiste = false,
                             std::string* flg = nullptr) {
  TTrava atual(t, "qrl081", "BanVal,BanHis,BanFlg", Chave(banco, l.dat, l.lan));
  if (!atual.Lida()) return atual.Erro();
  if (!atual.Existe()) return "O lançamento foi excluído em outra estação; reabra a tela.";
  if (!soExiste && (Currency(atual.Flt("BanVal")) != l.val || atual.Int("BanHis") != l.his))
    return "O lançamento foi alterado em outra estação; reabra a tela.";
  if (flg) *flg = atual.Txt("BanFlg");
  return "";
}

}  // namespace

std::string GravaLancamento(TDM& dm, int banco, const std::string& oque, const TLancBco& antigo, const TLancBco& novo) {
  const std::string falha = "Não foi possível gravar o lançamento, nada foi alterado !!!";
  const bool mudouData = oque == "A" && DateOf(antigo.dat) != DateOf(novo.dat);
  try {
    TTransacao t(dm);
    std::string flg;   // the reconciled mark of the entry changed, as it stands
    if (oque == "A" || oque == "E")
      if (std::string recusa = RecusaLancamento(t, banco, antigo, false, &flg); !recusa.empty()) return recusa;
    if ((oque == "A" || oque == "E") && !dm.AcertaSaldoBco(banco, antigo.dat, antigo.val.ToDouble(), antigo.dc, "E"))
      return falha;
    if ((oque == "A" || oque == "I") && !dm.AcertaSaldoBco(banco, novo.dat, novo.val.ToDouble(), novo.dc, "A"))
      return falha;
    if ((oque == "E" || mudouData) && !dm.FazGeral("delete from qrl081" + Onde(banco, antigo.dat, antigo.lan), 'E'))
      return falha;
    // An entry moved to another day is the same entry: it keeps its reconciled mark. A new one
    // starts without it.
    const std::string marca = mudouData && !flg.empty() ? ",BanFlg=" + QuotedStr(flg) : "";
    if ((oque == "I" || mudouData) &&
        !dm.FazGeral("insert into qrl081 set  BanDat=" + Dt(novo.dat) + ",BanPre=" + Dt(novo.pre) +
                         ",BanBco=" + std::to_string(banco) + ",BanHis=" + std::to_string(novo.his) +
                         ",BanCmp=" + QuotedStr(novo.cmp) + ",BanVal=" + MoedaSQL(novo.val) + marca,
                     'E'))
      return falha;
    if (oque == "A" && !mudouData &&
        !dm.FazGeral("update qrl081 set  BanPre=" + Dt(novo.pre) + ",BanHis=" + std::to_string(novo.his) +
                         ",BanCmp=" + QuotedStr(novo.cmp) + ",BanVal=" + MoedaSQL(novo.val) +
                         Onde(banco, antigo.dat, antigo.lan),
                     'E'))
      return falha;
    t.Commit();
  } catch (const std::exception& e) {
    GravaLogErro("Int", "bank ledger save", e);
    return falha;
  }
  return "";
}

std::string MarcaConciliado(TDM& dm, int banco, TDateTime dat, int lan, bool marca) {
  const std::string falha = "Não foi possível marcar o lançamento !!!";
  try {
    TTransacao t(dm);
    TLancBco l;
    l.dat = dat;
    l.lan = lan;
    if (std::string recusa = RecusaLancamento(t, banco, l, true); !recusa.empty()) return recusa;
    t.Executa(std::string("update qrl081 set  BanFlg=") + (marca ? "'S'" : "'N'") + Onde(banco, dat, lan));
    return t.Confirma() ? "" : falha;
  } catch (const std::exception&) {
    return falha;
  }
}
