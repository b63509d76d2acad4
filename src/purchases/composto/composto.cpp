// Composite production: components, loss, unit cost, and the components into stock.
#include "purchases/composto/composto.h"

#include <cmath>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "products/composto/formula.h"
#include "products/estoque/estoque.h"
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

namespace {

// Why the production of formula `cmp` cannot be entered: its shares pass 100 % (read where the
// caller reads them, under the formula's lock when processing). Empty when it can.
std::string Recusa(int cmp, const TProducao& p) {
  double soma = 0;
  for (const TComponente& c : p.itens) soma += c.prc;
  if (!composto::PassaDe100(soma)) return "";
  std::string nome;
  if (DM->FazInterno("select PreDsc from cdcmp000 where PreCod=" + std::to_string(cmp), 'A') && TemLinha(DM->qrInterno))
    nome = Trim(Txt(DM->qrInterno, "PreDsc"));
  return composto::SomaRecusada(nome, soma) + "\r\nCorrija-a em Produtos Compostos; nada foi gravado.";
}

}  // namespace

TProducao RecalculaComposto(int cmp, double quantidade, double valor, std::string& erro) {
  const TVigiaFalha vigia(*DM);
  const std::string falha = "As quantidades da composição não puderam ser gravadas, tente mais tarde !!!";
  TProducao p;
  try {
    TTransacao t(*DM);
    // The formula's lock first, as every writer of its components takes it: the quantities are
    // those of the components it holds now, and a formula deleted meanwhile is said so at once.
    erro = composto::TTravaFormula(t, cmp).Recusa();
    if (!erro.empty()) return p;
    p = CalculaProducao(LeComposicao(cmp), quantidade, valor);
    erro = Recusa(cmp, p);
    if (!erro.empty()) return p;
    if (!GravaQuantidades(cmp, p)) {
      erro = vigia.Mensagem(falha);
      return p;
    }
    t.Commit();
  } catch (const std::exception&) {
    erro = vigia.Mensagem(falha);
  }
  return p;
}

std::string ProcessaComposto(int fil, int cmp, double quantidade, double valor) {
  const std::string falha = "Processamento não pôde ser concluído, nada foi gravado !!!";
  try {
    TTransacao t(*DM);
    // The formula as it stands, held until its components are in stock: its shares cannot be
    // changed meanwhile.
    if (std::string recusa = composto::TTravaFormula(t, cmp).Recusa(); !recusa.empty()) return recusa;
    TProducao p = CalculaProducao(LeComposicao(cmp), quantidade, valor);
    if (p.itens.empty()) return "Produto composto sem composição !!!";
    if (std::string r = Recusa(cmp, p); !r.empty()) return r;
    if (!GravaQuantidades(cmp, p)) return falha;
    for (const TComponente& c : p.itens) {
      if (!t.Viva() || !DM->FazInterno(SqlEstoqueTravado("p.PreVnd,e.PreCsv,", c.cod, fil), 'A'))
        return falha;
      TSQLQuery& q = DM->qrInterno;
      if (!TemLinha(q)) return falha;
      const bool temEstoque = !q.FieldByName("EstCod").IsNull();
      const double medio = MedioPonderado(Flt(q, "PreQtd"), Flt(q, "PreCsm"), c.qtd, p.custo);
      estoque::TMovimento m;
      m.cod = c.cod;
      m.fil = fil;
      m.dat = Date();
      m.E_S = c.qtd < 0 ? "S" : "E";
      m.mov = "P";   // PRODUCAO
      m.qtd = std::fabs(RoundTo(c.qtd, 3));
      m.cst = p.custo;
      m.csm = medio;
      m.csv = Flt(q, "PreCsv");
      m.vnd = Flt(q, "PreVnd");
      m.usu = DM->Usuario.cod;
      const std::string dados = ",PreUltCmp=" + Data(Date()) + ",PreCsm=" + Num("#######0.000000", medio) +
                                ",PreCst=" + Num("#######0.00", p.custo);
      if (!DM->FazGeral(SqlEntradaEstoque(temEstoque, c.cod, fil, c.qtd, dados), 'E')) return falha;
      // Each component whose stock changed has its movement row, as every other stock change.
      if (m.qtd != 0 && !estoque::RegistraMovimento(*DM, m)) return falha;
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
