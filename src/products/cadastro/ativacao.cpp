#include "products/cadastro/ativacao.h"

#include <cmath>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"

namespace produtos {

std::string MudaAtivo(int cod, bool ativo) {
  const std::string c = std::to_string(cod);
  TVigiaFalha vigia(*DM);
  const auto falha = [&] {
    return vigia.Mensagem(ativo ? "Produto não pode ser ativado agora, tente novamente mais tarde"
                                : "Produto não pode ser desativado agora, tente novamente mais tarde");
  };
  try {
    TTransacao t(*DM);
    TTravaProduto produto(t, cod);
    if (std::string recusa = produto.Recusa(); !recusa.empty()) return recusa;
    if (!ativo) {
      // The stock rows as they stand, locked as processing locks them before changing them.
      if (!t.Abre("select PreQtd from cdpre00e where PreCod=" + c + " for update")) return falha();
      double soma = 0;
      for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next()) soma += udm::Flt(DM->qrGeral, "PreQtd");
      // Stock has three decimals: what is left below that is the rounding of the sum.
      if (std::fabs(soma) >= 0.0005) return "Produto somente poderá ser desativado se não possuir estoque!!!";
    }
    if (!t.Executa("update cdpre000 set PreAtv=" + QuotedStr(ativo ? "S" : "N") + " where PreCod=" + c)) return falha();
    return t.Confirma() ? "" : falha();
  } catch (const std::exception&) {
    return falha();
  }
}

}  // namespace produtos
