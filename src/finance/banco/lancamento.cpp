#include "finance/banco/lancamento.h"

#include "core/dm/transacao.h"
#include "core/funcs/funcoes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace {

std::string Dt(TDateTime d) { return QuotedStr(FormatDateTime("yyyy-mm-dd", d)); }

std::string Onde(int banco, TDateTime dat, int lan) {
  return " where BanBco=" + std::to_string(banco) + " and BanDat=" + Dt(dat) + " and BanLan=" + std::to_string(lan);
}

}  // namespace

std::string GravaLancamento(TDM& dm, int banco, const std::string& oque, const TLancBco& antigo, const TLancBco& novo) {
  const std::string falha = "Não foi possível gravar o lançamento, nada foi alterado !!!";
  const bool mudouData = oque == "A" && DateOf(antigo.dat) != DateOf(novo.dat);
  try {
    TTransacao t(dm);
    if ((oque == "A" || oque == "E") && !dm.AcertaSaldoBco(banco, antigo.dat, antigo.val.ToDouble(), antigo.dc, "E"))
      return falha;
    if ((oque == "A" || oque == "I") && !dm.AcertaSaldoBco(banco, novo.dat, novo.val.ToDouble(), novo.dc, "A"))
      return falha;
    if ((oque == "E" || mudouData) && !dm.FazGeral("delete from qrl081" + Onde(banco, antigo.dat, antigo.lan), 'E'))
      return falha;
    if ((oque == "I" || mudouData) &&
        !dm.FazGeral("insert into qrl081 set  BanDat=" + Dt(novo.dat) + ",BanPre=" + Dt(novo.pre) +
                         ",BanBco=" + std::to_string(banco) + ",BanHis=" + std::to_string(novo.his) +
                         ",BanCmp=" + QuotedStr(novo.cmp) + ",BanVal=" + MoedaSQL(novo.val),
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

bool MarcaConciliado(TDM& dm, int banco, TDateTime dat, int lan, bool marca) {
  return dm.FazGeral(std::string("update qrl081 set  BanFlg=") + (marca ? "'S'" : "'N'") + Onde(banco, dat, lan), 'E');
}
