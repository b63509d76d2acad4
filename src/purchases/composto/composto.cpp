// Composite production: components, loss, unit cost, and the components into stock.
#include "purchases/composto/composto.h"

#include <cmath>

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "purchases/entrada/uestoque.h"

using namespace udm;

TProducao CalculaProducao(std::vector<TComponente> itens, double quantidade, double valor) {
  TProducao r;
  double resto = quantidade;
  for (TComponente& c : itens) {
    c.qtd = c.prc / 100 * quantidade;
    resto -= c.qtd;
  }
  r.perda = resto;
  const double usado = quantidade - resto;
  r.custo = usado != 0 && std::isfinite(valor / usado) ? valor / usado : 0;
  r.itens = std::move(itens);
  return r;
}

std::vector<TComponente> LeComposicao(int cmp) {
  std::vector<TComponente> r;
  if (!DM->FazInterno("select c.PreCod,c.PrePrc from cdcmp001 c,cdpre000 p where c.PreCmp=" + std::to_string(cmp) +
                          " and p.PreCod=c.PreCod order by p.PreDsc",
                      'A'))
    return r;
  for (DM->qrInterno.First(); !DM->qrInterno.Eof(); DM->qrInterno.Next())
    r.push_back({Int(DM->qrInterno, "PreCod"), Flt(DM->qrInterno, "PrePrc"), 0});
  return r;
}

namespace {

bool GravaQuantidades(int cmp, const TProducao& p) {
  for (const TComponente& c : p.itens)
    if (!DM->FazGeral("update cdcmp001 set PreQtd=" + Num("#####0.000", c.qtd) + " where PreCmp=" +
                          std::to_string(cmp) + "   and PreCod=" + std::to_string(c.cod),
                      'E'))
      return false;
  return true;
}

}  // namespace

TProducao RecalculaComposto(int cmp, double quantidade, double valor, std::string& erro) {
  TProducao p = CalculaProducao(LeComposicao(cmp), quantidade, valor);
  erro.clear();
  try {
    TTransacao t(*DM);
    if (!GravaQuantidades(cmp, p)) {
      erro = "As quantidades da composição não puderam ser gravadas, tente mais tarde !!!";
      return p;
    }
    t.Commit();
  } catch (const std::exception&) {
    erro = "As quantidades da composição não puderam ser gravadas, tente mais tarde !!!";
  }
  return p;
}

std::string ProcessaComposto(int fil, int cmp, double quantidade, double valor) {
  const std::string falha = "Processamento não pôde ser concluído, nada foi gravado !!!";
  TProducao p = CalculaProducao(LeComposicao(cmp), quantidade, valor);
  if (p.itens.empty()) return "Produto composto sem composição !!!";
  try {
    TTransacao t(*DM);
    if (!GravaQuantidades(cmp, p)) return falha;
    for (const TComponente& c : p.itens) {
      if (!t.Viva() || !DM->FazInterno(SqlEstoqueTravado("", c.cod, fil), 'A'))
        return falha;
      TSQLQuery& q = DM->qrInterno;
      if (!TemLinha(q)) return falha;
      const bool temEstoque = !q.FieldByName("EstCod").IsNull();
      const double medio = MedioPonderado(Flt(q, "PreQtd"), Flt(q, "PreCsm"), c.qtd, p.custo);
      const std::string dados = ",PreUltCmp=" + Data(Date()) + ",PreCsm=" + Num("#######0.000000", medio) +
                                ",PreCst=" + Num("#######0.00", p.custo);
      if (!DM->FazGeral(SqlEntradaEstoque(temEstoque, c.cod, fil, c.qtd, dados), 'E')) return falha;
      if (!DM->FazGeral("update cdpre000 set PreCst=" + Num("#######0.00", p.custo) + " where PreCod=" +
                            FormatFloat("#######0", c.cod),
                        'E'))
        return falha;
    }
    t.Commit();
  } catch (const std::exception&) {
    return falha;
  }
  return "";
}
