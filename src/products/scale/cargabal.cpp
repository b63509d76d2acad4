#include "products/scale/cargabal.h"

#include <cstdio>

#include "products/scale/carga.h"

// ---- items ----------------------------------------------------------------------------------

void TCargaBalNutricional::Limpar() {
  Codigo = 0;
  Qtd = 0;
  UndPorcao = tpGramas;
  PartInteira = 0;
  PartDecimal = tpPara0;
  MedCaseira = tpColherSopa;
  ValorEnergetico = 0;
  Carboidrato = Proteina = GorduraTotal = GorduraSaturada = GorduraTrans = Fibra = Sodio = Currency();
}

TCargaBalItem* TCargaBalItens::New() {
  itens_.push_back(std::make_unique<TCargaBalItem>());
  return itens_.back().get();
}

void TCargaBalItens::SetItems(int i, std::unique_ptr<TCargaBalItem> item) {
  itens_.at(i) = std::move(item);
}

void TCargaBalItens::Delete(int i) {
  itens_.at(i);  // range check
  itens_.erase(itens_.begin() + i);
}

// ---- component ------------------------------------------------------------------------------

std::string TCargaBal::ModeloStr() const {
  switch (Modelo) {
    case modFilizola: return "Filizola";
    case modToledo: return "Toledo";
    case modUrano: return "Urano";
    case modUranoS: return "Urano (S)";
    case modToledoMGV5: return "Toledo MGV5";
    case modToledoMGV6: return "Toledo MGV6";
    case modUranoURF32: return "Urano URF32";
    case modRamuza: return "Ramuza";
    case modToledoMGV5Ver1: return "Toledo MGV5 Ver1";
  }
  return {};
}

void TCargaBal::GerarArquivos(const std::string& ADiretorio) {
  if (Trim(ADiretorio).empty())
    throw ECargaBal("Informe o diretório onde serão gerados os arquivos de carga!");
  if (!DirectoryExists(ADiretorio)) throw ECargaBal("Diretorio informado não existe!");
  if (Produtos.Count() == 0) throw ECargaBal("Não foram informados os produtos para a geração!");

  arquivos_.Clear();
  cargabal::Carga carga(*this);
  const int total = Produtos.Count();
  if (OnProgresso) OnProgresso("Iniciando a geração dos arquivos", 0, total);

  switch (Modelo) {
    case modFilizola: cargabal::EscreverFilizola(carga); break;
    case modToledo: cargabal::EscreverToledo(carga); break;
    case modToledoMGV5:
    case modToledoMGV6:
    case modToledoMGV5Ver1: cargabal::EscreverToledoMGV(carga); break;
    case modUrano:
    case modUranoS: cargabal::EscreverUrano(carga); break;
    case modUranoURF32: cargabal::EscreverUranoURF32(carga); break;
    case modRamuza: cargabal::EscreverRamuza(carga); break;
    default:
      // Writing nothing and then reporting success would leave the scale with its old load.
      throw ECargaBal("Modelo de balança desconhecido (" + std::to_string(static_cast<int>(Modelo)) + ")!");
  }

  // Every line exists before the first file is written: a field that did not fit has already
  // raised and left the directory as it was.
  const std::string dir = IncludeTrailingPathDelimiter(ADiretorio);
  for (int l = 0; l < cargabal::kListas; ++l) {
    const auto lista = static_cast<cargabal::Lista>(l);
    if (carga[lista].Itens().empty()) continue;
    const std::string caminho = dir + std::string(carga.Arquivo(lista));
    SaveFile(caminho, carga[lista].Conteudo());
    arquivos_.Add(caminho);
  }

  if (OnProgresso) OnProgresso("Terminado", total, total);
}

namespace cargabal {

std::string_view NomeArquivo(TCargaBalModelo modelo, Lista lista) {
  // Rows: lists in writing order; columns: models in enumeration order.
  static constexpr std::string_view kNomes[kListas][9] = {
      {"CADTXT.TXT", "TXITENS.TXT", "PRODUTOS.TXT", "PRODUTOS.TXT", "ITENSMGV.TXT", "ITENSMGV.TXT",
       "PRODUTOS.TXT", "RAMUZA_ORIGINAL.TXT", "ITENSMGV.TXT"},
      {"SETORTXT.TXT", "", "", "", "DEPTO.TXT", "DEPTO.TXT", "", "", "DEPTO.TXT"},
      {"REC_ASS.TXT", "", "", "", "TXINFO.TXT", "TXINFO.TXT", "RECEITAS.TXT", "", "TXINFO.TXT"},
      {"NUTRI.TXT", "", "", "", "INFNUTRI.TXT", "INFNUTRI.TXT", "INFORMACOESNUTRICIONAIS.TXT", "",
       "INFNUTRI.TXT"},
      {"", "", "", "", "", "", "PRODUTOSINFORMACOESNUTRICIONAIS.TXT", "", ""},
      {"", "", "", "", "", "", "PRODUTOSRECEITAS.TXT", "", ""},
      {"", "TARA.TXT", "", "", "TARA.TXT", "TARA.TXT", "", "", "TARA.TXT"},
      {"", "", "", "", "TXFORN.TXT", "TXFORN.TXT", "", "", "TXFORN.TXT"},
  };
  if (modelo < 0 || modelo > modToledoMGV5Ver1 || lista < 0 || lista >= kListas) return {};
  return kNomes[lista][modelo];
}

// ---- line lists -----------------------------------------------------------------------------

namespace {

// Windows-1252 letters folded to lower case: A-Z, À-Þ (but not ×), Š, Œ, Ž, Ÿ.
struct TabelaMinusculas {
  unsigned char t[256];
  constexpr TabelaMinusculas() : t() {
    for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
    for (int i = 'A'; i <= 'Z'; ++i) t[i] = static_cast<unsigned char>(i + 32);
    for (int i = 0xC0; i <= 0xDE; ++i)
      if (i != 0xD7) t[i] = static_cast<unsigned char>(i + 32);
    t[0x8A] = 0x9A;
    t[0x8C] = 0x9C;
    t[0x8E] = 0x9E;
    t[0x9F] = 0xFF;
  }
};
constexpr TabelaMinusculas kMinusculas;

unsigned char Minuscula(char c) { return kMinusculas.t[static_cast<unsigned char>(c)]; }

}  // namespace

Linhas::Linhas() : vistas_(64, Hash{&linhas_}, Igual{&linhas_}) {}

size_t Linhas::Hash::operator()(size_t i) const {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the folded bytes
  for (char c : (*linhas)[i]) h = (h ^ Minuscula(c)) * 1099511628211ull;
  return static_cast<size_t>(h);
}

bool Linhas::Igual::operator()(size_t a, size_t b) const {
  const std::string& x = (*linhas)[a];
  const std::string& y = (*linhas)[b];
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (Minuscula(x[i]) != Minuscula(y[i])) return false;
  return true;
}

void Linhas::Add(std::string linha) {
  linhas_.push_back(std::move(linha));
  if (indexada_) vistas_.insert(linhas_.size() - 1);
}

bool Linhas::AddSeNova(std::string linha) {
  // The index is built on the first use, so lists that never drop duplicates never hash.
  if (!indexada_) {
    for (size_t i = 0; i < linhas_.size(); ++i) vistas_.insert(i);
    indexada_ = true;
  }
  linhas_.push_back(std::move(linha));
  if (vistas_.insert(linhas_.size() - 1).second) return true;
  linhas_.pop_back();
  return false;
}

std::string Linhas::Conteudo() const {
  size_t n = 0;
  for (const auto& l : linhas_) n += l.size() + 2;
  std::string r;
  r.reserve(n);
  for (const auto& l : linhas_) r.append(l).append("\r\n");
  return r;
}

void Carga::Progresso(int indice) const {
  if (!bal.OnProgresso) return;
  const TCargaBalItem& item = *bal.Produtos[indice];
  char cod[24];
  std::snprintf(cod, sizeof cod, "%6.6d", static_cast<int>(item.Codigo));
  bal.OnProgresso("Gerando produto " + std::string(cod) + " " + item.Descricao, indice,
                  bal.Produtos.Count());
}

std::string NomeTipo(TCargaBalTipoVenda t) {
  switch (t) {
    case tpvPeso: return "peso";
    case tpvUnidade: return "unidade";
    case tpvEAN13: return "EAN-13";
    case tpvEAN13Und: return "EAN-13 por unidade";
  }
  return std::to_string(static_cast<int>(t));
}

}  // namespace cargabal
