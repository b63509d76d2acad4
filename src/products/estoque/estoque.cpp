#include "products/estoque/estoque.h"

#include <cmath>

#include "core/dm/udm_sql.h"

using namespace udm;

namespace estoque {

bool EmTransacao(TDM& dm, const std::function<bool()>& passos) {
  auto desfaz = [&dm] {
    try {
      if (dm.dbQUIREL.InTransaction()) dm.dbQUIREL.Rollback();
    } catch (...) {
    }
  };
  try {
    dm.dbQUIREL.StartTransaction();
    if (!passos()) {
      desfaz();
      return false;
    }
    dm.dbQUIREL.Commit();
    return true;
  } catch (const std::exception& e) {
    GravaLogErro("Ger", "transação de estoque", e);
    desfaz();
    return false;
  }
}

TGravacao GravaMovimento(TDM& dm, const TMovimento& m) {
  bool semAcerto = false;
  const bool ok = EmTransacao(dm, [&] {
    std::string E_S = m.E_S;
    double q = m.qtd;
    if (E_S != "E" && E_S != "S") {
      // The balance as it stands now, held until the movement is written.
      if (!dm.FazInterno("select PreQtd from cdpre00e where PreCod=" + std::to_string(m.cod) +
                             "   and PreFil=" + std::to_string(m.fil) + " for update",
                         'A'))
        return false;
      const double saldo = TemLinha(dm.qrInterno) ? Flt(dm.qrInterno, "PreQtd") : 0;
      const double d = RoundTo(m.qtd - saldo, 3);
      if (d == 0) {
        semAcerto = true;
        return false;
      }
      E_S = d < 0 ? "S" : "E";
      q = std::fabs(d);
    }
    TMovimento feito = m;
    feito.E_S = E_S;
    feito.qtd = q;
    return RegistraMovimento(dm, feito) && dm.FazEstoque(m.fil, E_S, m.cod, q);
  });
  if (semAcerto) return TGravacao::SemAcerto;
  return ok ? TGravacao::Gravado : TGravacao::Falhou;
}

bool RegistraMovimento(TDM& dm, const TMovimento& m) {
  auto n = [](double v) { return Num("########0.000", v); };
  return dm.FazGeral("insert into cdpre00m set PreCod=" + std::to_string(m.cod) + ",PreFil=" + std::to_string(m.fil) +
                         ",PreDat=" + Data(m.dat) + ",PreE_S=" + QuotedStr(m.E_S) + ",PreMov=" + QuotedStr(m.mov) +
                         ",PreQtd=" + n(m.qtd) + ",PreCst=" + n(m.cst) + ",PreCsm=" + n(m.csm) + ",PreCsv=" + n(m.csv) +
                         ",PreVnd=" + n(m.vnd) + ",PreUsu=" + QuotedStr(m.usu),
                     'E');
}

TProcessamento ProcessaTransferencia(TDM& dm, int ide) {
  bool jaProcessada = false;
  const std::string i = std::to_string(ide);
  const bool ok = EmTransacao(dm, [&] {
    // Marking the header first takes its lock: a second processing, here or at another
    // workstation, finds it marked and moves nothing.
    if (!dm.FazGeral("update cdtrf000 set TrfPrc=" + QuotedStr("S") + " where TrfIde=" + i +
                         "   and (TrfPrc is null or TrfPrc<>" + QuotedStr("S") + ")",
                     'E'))
      return false;
    if (dm.qrGeral.RowsAffected() != 1) {
      jaProcessada = true;
      return false;
    }
    if (!dm.FazGeral("select t.TrfOri,t.TrfDst,d.TrfSeq,d.TrfCod,d.TrfQtd from cdtrf000 t join cdtrf00d d on "
                     "d.TrfIde=t.TrfIde where t.TrfIde=" + i + " order by d.TrfSeq",
                     'A'))
      return false;
    struct Item {
      int ori, dst, seq, cod;
      double qtd;
    };
    std::vector<Item> itens;
    for (dm.qrGeral.First(); !dm.qrGeral.Eof(); dm.qrGeral.Next())
      itens.push_back({Int(dm.qrGeral, "TrfOri"), Int(dm.qrGeral, "TrfDst"), Int(dm.qrGeral, "TrfSeq"),
                       Int(dm.qrGeral, "TrfCod"), Flt(dm.qrGeral, "TrfQtd")});
    for (const Item& it : itens)
      if (!dm.FazEstoque(it.ori, "S", it.cod, it.qtd) || !dm.FazEstoque(it.dst, "E", it.cod, it.qtd) ||
          !dm.FazGeral("update cdtrf00d set TrfPrc=" + QuotedStr("S") + " where TrfIde=" + i +
                           "   and TrfSeq=" + std::to_string(it.seq),
                       'E'))
        return false;
    return true;
  });
  if (jaProcessada) return TProcessamento::JaProcessada;
  return ok ? TProcessamento::Processada : TProcessamento::Falhou;
}

}  // namespace estoque
