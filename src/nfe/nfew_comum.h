#pragma once
// Small pieces shared by the NF-e writer's source files (not part of its interface).
#include <string>
#include <string_view>

#include "platform/rtl/currency.h"

namespace nfe {
class TProcNFe;
}

namespace nfe::nfew {

constexpr std::string_view kNamespaceNFe = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";
constexpr std::string_view kNenhumValor = "Nenhum valor informado";
constexpr std::string_view kDescItem = "Numero do item";
constexpr std::string_view kHomologacaoDest = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
constexpr std::string_view kHomologacaoProd = "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

// The layout version v is at least `versao` (2.00, 3.00, 3.10, 4.00).
inline bool Desde(double v, double versao) { return v >= versao - 1e-9; }

inline std::string Digitos(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

// PIS and COFINS (and their substitution groups) are written by the same rules under their own
// names and ids.
struct TContribuicao {
  std::string_view nome;        // "PIS", "COFINS"
  std::string_view artigo;      // "do", "da"
  std::string_view aliquota;    // "pPIS", "pCOFINS"
  std::string_view valor;       // "vPIS", "vCOFINS"
  char letra;                   // ids Q..., S... (substitution: R..., T...)
  const char* ids[6];           // CST, vBC, aliquota, qBCProd, vAliqProd, valor
  const char* descricaoAlerta;  // description of the alert for both forms filled
};

struct TValoresContribuicao {
  std::string cst;
  Currency vBC, aliquota, valor, qBCProd, vAliqProd;
};

// The elements of infProt from tpAmb to xMsg, with the receipt time as given; the message pair
// only when there is a message (an empty xMsg is no valid protocol). Texts are escaped.
std::string ElementosProtocolo(const TProcNFe& p, std::string_view dhRecbto);

}  // namespace nfe::nfew
