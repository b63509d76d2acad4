#include "products/estoque/estoque.h"

#include <cmath>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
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

TGravacao GravaMovimento(TDM& dm, const TMovimento& m, std::string* recusa) {
  bool semAcerto = false;
  std::string porque;
  const bool ok = EmTransacao(dm, [&] {
    // The product as it stands, locked: one deleted since the window loaded it takes no
    // movement (its stock row would be made again for a product that is gone).
    TTransacao t(dm);
    TTravaProduto produto(t, m.cod);
    if (!produto.Existe()) {
      porque = produto.Recusa();
      return false;
    }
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
  if (!porque.empty()) {
    if (recusa) *recusa = porque;
    return TGravacao::Recusada;
  }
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

TProcessamento ProcessaTransferencia(TDM& dm, int ide, int* itemSemProduto) {
  bool jaProcessada = false;
  int semProduto = 0;
  const std::string i = std::to_string(ide);
  const bool ok = EmTransacao(dm, [&] {
    // The header first, locked and read: a second processing, here or at another workstation,
    // waits and then finds it marked, and moves nothing; so does one of a transfer deleted.
    TTransacao t(dm);
    TTravaTransferencia cab(t, ide);
    if (!cab.Lida()) return false;
    if (!cab.Recusa().empty()) {
      jaProcessada = true;
      return false;
    }
    if (!dm.FazGeral("update cdtrf000 set TrfPrc=" + QuotedStr("S") + " where TrfIde=" + i, 'E')) return false;
    // The items' products, locked while their stock moves: one deleted meanwhile moves nothing
    // (its stock rows would be made again for a product that is gone), and a deletion waits.
    if (!dm.FazGeral("select t.TrfOri,t.TrfDst,d.TrfSeq,d.TrfCod,d.TrfQtd,p.PreCod from cdtrf000 t join cdtrf00d d on "
                     "d.TrfIde=t.TrfIde left join cdpre000 p on p.PreCod=d.TrfCod where t.TrfIde=" + i +
                     " order by d.TrfSeq lock in share mode",
                     'A'))
      return false;
    struct Item {
      int ori, dst, seq, cod;
      double qtd;
    };
    std::vector<Item> itens;
    for (dm.qrGeral.First(); !dm.qrGeral.Eof(); dm.qrGeral.Next()) {
      if (dm.qrGeral.FieldByName("PreCod").IsNull()) {
        semProduto = Int(dm.qrGeral, "TrfSeq");
        return false;
      }
      itens.push_back({Int(dm.qrGeral, "TrfOri"), Int(dm.qrGeral, "TrfDst"), Int(dm.qrGeral, "TrfSeq"),
                       Int(dm.qrGeral, "TrfCod"), Flt(dm.qrGeral, "TrfQtd")});
    }
    for (const Item& it : itens)
      if (!dm.FazEstoque(it.ori, "S", it.cod, it.qtd) || !dm.FazEstoque(it.dst, "E", it.cod, it.qtd) ||
          !dm.FazGeral("update cdtrf00d set TrfPrc=" + QuotedStr("S") + " where TrfIde=" + i +
                           "   and TrfSeq=" + std::to_string(it.seq),
                       'E'))
        return false;
    return true;
  });
  if (jaProcessada) return TProcessamento::JaProcessada;
  if (semProduto != 0) {
    if (itemSemProduto) *itemSemProduto = semProduto;
    return TProcessamento::ItemSemProduto;
  }
  return ok ? TProcessamento::Processada : TProcessamento::Falhou;
}

}  // namespace estoque
