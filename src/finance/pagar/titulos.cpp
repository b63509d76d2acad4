#include "finance/pagar/titulos.h"

#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "platform/rtl/sysutils.h"

namespace {

std::string Onde(const TTituloChave& t) {
  return " where ForCod=" + std::to_string(t.cod) + " and ForIde=" + std::to_string(t.ide) +
         " and ForDoc=" + std::to_string(t.doc) + " and ForDes=" + std::to_string(t.des);
}

}  // namespace

TTituloChave ChaveTitulo(TDataSet& ds) {
  if (!udm::TemLinha(ds)) return {};
  return {udm::Int(ds, "ForCod"), udm::Int(ds, "ForIde"), udm::Int(ds, "ForDoc"), udm::Int(ds, "ForDes")};
}

bool PagaTitulo(TDM& dm, const TTituloChave& t, TDateTime dtp, Currency val) {
  return dm.FazGeral("update cdfor00p set ForSit='B',ForDtp=" + QuotedStr(FormatDateTime("yyyy-mm-dd", dtp)) +
                         ",ForVap=" + MoedaSQL(val) + Onde(t) + " and ForSit='A'",
                     'E');
}

bool DesfazPagamento(TDM& dm, const TTituloChave& t) {
  return dm.FazGeral("update cdfor00p set  ForSit='A',ForDtp=NULL,ForVap=0.00" + Onde(t) + " and ForSit='B'", 'E');
}

