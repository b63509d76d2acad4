#pragma once
// What the layout writers of the scale loading files share: the line lists of one run and the
// field names used in the messages.
#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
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

// The lines of one file, Windows-1252 bytes, each followed by CR LF. A record is written
// straight into the text (Novo) and becomes a line when added; the bytes of a record begun and
// never added are dropped by the next one. One record of a list is under construction at a
// time. The lines added go in blocks to a temporary file beside the destination (TAtomicFile),
// so the text in memory stays small and is reused; Terminar hands the file over whole.
class Linhas {
public:
  Linhas() = default;
  Linhas(const Linhas&) = delete;
  Linhas& operator=(const Linhas&) = delete;

  void Destino(std::string caminho) { caminho_ = std::move(caminho); }
  // Room for `n` lines, so their starts are not copied as the list grows.
  void Reservar(size_t n) { inicios_.reserve(n); }
  Registro Novo(const TCargaBalItem& item, std::string_view arquivo);
  // The record begun last becomes the next line.
  void Add(const Registro& r);
  // The same, only when the list holds no equal line, ignoring letter case; true if added.
  bool AddSeNova(const Registro& r);

  bool Vazia() const { return inicios_.empty(); }
  size_t Quantas() const { return inicios_.size(); }
  // Line k without its CR LF; read back from the file when it went there already. Valid until
  // the next call.
  std::string_view Linha(size_t k) const;
  // Writes the lines still in memory and hands the temporary file over; none when the list
  // has no line.
  std::unique_ptr<TAtomicFile> Terminar();

private:
  // Open addressing over the lines already added, by a hash of their folded bytes; built on
  // the first AddSeNova, so lists that never drop duplicates never hash.
  struct Vista {
    uint64_t hash = 0;
    size_t linha = 0;   // index + 1; 0 is a free slot
  };
  std::string_view Aberta() const { return dados_.Vista().substr(fechado_); }
  void Fechar();
  void Descarregar();   // the lines added so far to the temporary file
  // Looks the line up; when absent, records it under index `linha` and returns true.
  bool Indexar(std::string_view bytes, size_t linha);

  std::string caminho_;
  std::unique_ptr<TAtomicFile> arquivo_;
  Bloco dados_;                   // the lines not yet in the file, then the open record
  size_t base_ = 0;               // where dados_ begins in the file
  size_t fechado_ = 0;            // bytes of dados_ that are lines added, their CR LF included
  std::vector<size_t> inicios_;   // where each line begins in the file
  std::vector<Vista> vistas_;
  size_t indexadas_ = 0;
  bool indexada_ = false;
  mutable std::string lida_;      // a line read back from the file
};

// One run of GerarArquivos: the component, its lists and the progress of the items.
struct Carga {
  TCargaBal& bal;
  std::array<Linhas, kListas> listas;

  // `dir` ends in the path delimiter; every list of the model writes its file there.
  Carga(TCargaBal& b, const std::string& dir) : bal(b) {
    for (int l = 0; l < kListas; ++l)
      if (!Arquivo(static_cast<Lista>(l)).empty()) {
        listas[l].Destino(dir + std::string(Arquivo(static_cast<Lista>(l))));
        listas[l].Reservar(static_cast<size_t>(b.Produtos.Count()));
      }
  }
  Linhas& operator[](Lista l) { return listas[l]; }
  std::string_view Arquivo(Lista l) const { return NomeArquivo(bal.Modelo, l); }
  Registro Novo(const TCargaBalItem& item, Lista l) { return listas[l].Novo(item, Arquivo(l)); }
  // Walks the items in list order, calling fn(item, zero-based index), and reports the
  // progress of each ("Gerando produto 000123 QUEIJO") after its lines are built.
  template <class Fn>
  void ParaCadaItem(Fn fn) {
    const int n = bal.Produtos.Count();
    for (int i = 0; i < n; ++i) {
      if (i + 2 < n) AnteciparObjeto(*bal.Produtos[i + 2]);
      if (i + 1 < n) AnteciparTextos(*bal.Produtos[i + 1]);
      fn(*bal.Produtos[i], i);
      Progresso(i);
    }
  }

private:
  void Progresso(int indice);
  // The items live apart from one another in memory: the next ones are asked for while this
  // one is written, so their bytes are in the cache when their turn comes.
  static void AnteciparObjeto(const TCargaBalItem& item) {
    const char* p = reinterpret_cast<const char*>(&item);
    for (size_t k = 0; k < sizeof(TCargaBalItem); k += 64) __builtin_prefetch(p + k);
  }
  static void AnteciparTextos(const TCargaBalItem& item) {
    __builtin_prefetch(item.Descricao.data());
    __builtin_prefetch(item.InformacaoExtra.Receita.data());
  }
  std::string mensagem_;   // the progress text, its room kept from item to item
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
