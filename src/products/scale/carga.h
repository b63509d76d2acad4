#pragma once
// What the layout writers of the scale loading files share: the line lists of one run and the
// field names used in the messages.
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "products/scale/campos.h"

namespace cargabal {

// The eight line lists of a run, in the order their files are written.
enum Lista : int {
  lsItens,
  lsSetor,
  lsInfoExtra,
  lsNutricional,
  lsProdutoNutricional,
  lsProdutoReceita,
  lsTara,
  lsFornecedor,
  kListas
};

// File name of a list for a model; empty when the model never fills it.
std::string_view NomeArquivo(TCargaBalModelo modelo, Lista lista);

// The lines of one file, Windows-1252 bytes without the line end.
class Linhas {
public:
  Linhas();
  Linhas(const Linhas&) = delete;
  Linhas& operator=(const Linhas&) = delete;

  void Add(std::string linha);
  // Adds the line only when the list holds no equal one, ignoring letter case; true if added.
  bool AddSeNova(std::string linha);

  const std::vector<std::string>& Itens() const { return linhas_; }
  // The whole file: every line followed by CR LF.
  std::string Conteudo() const;

private:
  struct Hash {
    const std::vector<std::string>* linhas;
    size_t operator()(size_t i) const;
  };
  struct Igual {
    const std::vector<std::string>* linhas;
    bool operator()(size_t a, size_t b) const;
  };
  std::vector<std::string> linhas_;
  std::unordered_set<size_t, Hash, Igual> vistas_;  // indexes into linhas_
  bool indexada_ = false;
};

// One run of GerarArquivos: the component, its lists and the progress of the items.
struct Carga {
  TCargaBal& bal;
  std::array<Linhas, kListas> listas;

  explicit Carga(TCargaBal& b) : bal(b) {}
  Linhas& operator[](Lista l) { return listas[l]; }
  std::string_view Arquivo(Lista l) const { return NomeArquivo(bal.Modelo, l); }
  Registro Novo(const TCargaBalItem& item, Lista l) const { return Registro(item, Arquivo(l)); }
  // Walks the items in list order, calling fn(item, zero-based index), and reports the
  // progress of each ("Gerando produto 000123 QUEIJO") after its lines are built.
  template <class Fn>
  void ParaCadaItem(Fn fn) {
    const int n = bal.Produtos.Count();
    for (int i = 0; i < n; ++i) {
      fn(*bal.Produtos[i], i);
      Progresso(i);
    }
  }

private:
  void Progresso(int indice) const;
};

// Layout writers, one per family of models.
void EscreverFilizola(Carga& c);
void EscreverToledo(Carga& c);
void EscreverToledoMGV(Carga& c);   // MGV5, MGV6 and MGV5 Ver1
void EscreverUrano(Carga& c);       // Urano and Urano S
void EscreverUranoURF32(Carga& c);
void EscreverRamuza(Carga& c);

// Field names in the messages of values that do not fit.
namespace campo {
inline constexpr std::string_view Codigo = "código";
inline constexpr std::string_view Tipo = "tipo de venda";
inline constexpr std::string_view Preco = "preço de venda";
inline constexpr std::string_view Validade = "validade";
inline constexpr std::string_view TipoValidade = "tipo de validade";
inline constexpr std::string_view Setor = "código do setor";
inline constexpr std::string_view Posicao = "posição na carga";
inline constexpr std::string_view Tecla = "tecla";
inline constexpr std::string_view ModeloEtiqueta = "modelo de etiqueta";
inline constexpr std::string_view InfoExtra = "código da informação extra";
inline constexpr std::string_view NutriCodigo = "código da informação nutricional";
inline constexpr std::string_view Porcao = "porção";
inline constexpr std::string_view UndPorcao = "unidade da porção";
inline constexpr std::string_view PartInteira = "parte inteira da medida caseira";
inline constexpr std::string_view PartDecimal = "parte decimal da medida caseira";
inline constexpr std::string_view MedCaseira = "medida caseira";
inline constexpr std::string_view ValorEnergetico = "valor energético";
inline constexpr std::string_view Carboidrato = "carboidratos";
inline constexpr std::string_view Proteina = "proteínas";
inline constexpr std::string_view GorduraTotal = "gorduras totais";
inline constexpr std::string_view GorduraSaturada = "gorduras saturadas";
inline constexpr std::string_view GorduraTrans = "gorduras trans";
inline constexpr std::string_view Fibra = "fibra alimentar";
inline constexpr std::string_view Sodio = "sódio";
inline constexpr std::string_view TaraCodigo = "código da tara";
inline constexpr std::string_view Tara = "tara";
inline constexpr std::string_view Fornecedor = "código do fornecedor";
inline constexpr std::string_view EAN13Fornecedor = "EAN-13 do fornecedor";
}  // namespace campo

// The seven nutrients in the order every layout writes them, carbohydrate to sodium.
struct Nutriente {
  Currency TCargaBalNutricional::*valor;
  std::string_view campo;
};
inline constexpr Nutriente kNutrientes[] = {
    {&TCargaBalNutricional::Carboidrato, campo::Carboidrato},
    {&TCargaBalNutricional::Proteina, campo::Proteina},
    {&TCargaBalNutricional::GorduraTotal, campo::GorduraTotal},
    {&TCargaBalNutricional::GorduraSaturada, campo::GorduraSaturada},
    {&TCargaBalNutricional::GorduraTrans, campo::GorduraTrans},
    {&TCargaBalNutricional::Fibra, campo::Fibra},
    {&TCargaBalNutricional::Sodio, campo::Sodio},
};
inline constexpr int kSodio = 6;

// Text of a sale type in messages.
std::string NomeTipo(TCargaBalTipoVenda t);

}  // namespace cargabal
