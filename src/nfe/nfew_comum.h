#pragma once
// Small pieces shared by the NF-e writer's source files (not part of its interface).
#include <string>
#include <string_view>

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

// The elements of infProt from tpAmb to xMsg, with the receipt time as given; the message pair
// only when there is a message (an empty xMsg is no valid protocol). Texts are escaped.
std::string ElementosProtocolo(const TProcNFe& p, std::string_view dhRecbto);

}  // namespace nfe::nfew
