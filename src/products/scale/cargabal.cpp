#include "products/scale/cargabal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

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
  const std::string dir = IncludeTrailingPathDelimiter(ADiretorio);
  cargabal::Carga carga(*this, dir);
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

  // Every line exists before the first file is renamed into place: a field that did not fit
  // has already raised, and the temporary files went with the lists, leaving the directory as
  // it was. Their writing to the disk is started for all of them before the first is synced
  // and renamed, so the disk takes the set at once instead of one flush after another; they
  // are still renamed in order, each only once its bytes are on the disk.
  struct Pronto {
    std::string caminho;
    std::unique_ptr<TAtomicFile> arquivo;
  };
  std::vector<Pronto> prontos;
  for (int l = 0; l < cargabal::kListas; ++l) {
    const auto lista = static_cast<cargabal::Lista>(l);
    std::unique_ptr<TAtomicFile> arquivo = carga[lista].Terminar();
    if (!arquivo) continue;
    ::sync_file_range(arquivo->Handle(), 0, 0, SYNC_FILE_RANGE_WRITE);   // only a head start
    prontos.push_back({dir + std::string(carga.Arquivo(lista)), std::move(arquivo)});
  }
  for (Pronto& p : prontos) {
    p.arquivo->Commit();
    arquivos_.Add(p.caminho);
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

// Eight bytes folded to lower case. ASCII words (nearly all) are folded at once: a byte gets
// 0x20 when it lies between 'A' and 'Z'.
uint64_t Dobrado(uint64_t w) {
  constexpr uint64_t kAltos = 0x8080808080808080ull, kUns = 0x0101010101010101ull;
  if ((w & kAltos) == 0) {
    const uint64_t desdeA = w + (0x80 - 'A') * kUns;
    const uint64_t acimaZ = w + (0x80 - 'Z' - 1) * kUns;
    return w | ((desdeA & ~acimaZ & kAltos) >> 2);
  }
  uint64_t r = 0;
  for (int k = 0; k < 8; ++k) r |= static_cast<uint64_t>(kMinusculas.t[(w >> (8 * k)) & 0xFF]) << (8 * k);
  return r;
}

uint64_t Palavra(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Hash of the folded bytes, eight at a time: lines equal but for letter case hash alike.
uint64_t HashDobrado(std::string_view s) {
  constexpr uint64_t kMult = 0x9E3779B97F4A7C15ull;
  uint64_t h = s.size() * kMult;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) h = (std::rotl(h, 23) ^ Dobrado(Palavra(s.data() + i))) * kMult;
  if (i < s.size()) {
    uint64_t w = 0;
    std::memcpy(&w, s.data() + i, s.size() - i);
    h = (std::rotl(h, 23) ^ Dobrado(w)) * kMult;
  }
  // The index takes the low bits: every bit of the state is mixed into them.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

bool IguaisDobrados(std::string_view x, std::string_view y) {
  if (x.size() != y.size()) return false;
  if (x == y) return true;
  for (size_t i = 0; i < x.size(); ++i)
    if (Minuscula(x[i]) != Minuscula(y[i])) return false;
  return true;
}

}  // namespace

Registro Linhas::Novo(const TCargaBalItem& item, std::string_view arquivo) {
  dados_.Cortar(fechado_);   // a record begun and never added leaves nothing
  return Registro(item, arquivo, dados_);
}

std::string_view Linhas::Linha(size_t k) const {
  const size_t ini = inicios_[k];
  const size_t fim = (k + 1 < inicios_.size() ? inicios_[k + 1] : base_ + fechado_) - 2;
  if (ini >= base_) return dados_.Vista().substr(ini - base_, fim - ini);
  lida_.resize(fim - ini);
  size_t lidos = 0;
  while (lidos < lida_.size()) {
    const ssize_t n = ::pread(arquivo_->Handle(), lida_.data() + lidos, lida_.size() - lidos,
                              static_cast<off_t>(ini + lidos));
    if (n <= 0) throw ECargaBal("Não foi possível reler o arquivo " + caminho_);
    lidos += static_cast<size_t>(n);
  }
  return lida_;
}

void Linhas::Fechar() {
  inicios_.push_back(base_ + fechado_);
  dados_.Append("\r\n");
  fechado_ = dados_.Tamanho();
  // Blocks of about 256 KiB: the text's room is reused instead of growing with the file.
  if (fechado_ >= kBloco) Descarregar();
}

void Linhas::Descarregar() {
  if (!arquivo_) arquivo_ = std::make_unique<TAtomicFile>(caminho_);
  arquivo_->Write(dados_.Vista().substr(0, fechado_));
  dados_.DescartarInicio(fechado_);
  base_ += fechado_;
  fechado_ = 0;
}

std::unique_ptr<TAtomicFile> Linhas::Terminar() {
  if (Vazia()) return nullptr;
  Descarregar();
  return std::move(arquivo_);
}

void Linhas::Add(const Registro&) {
  Fechar();
  if (indexada_) {
    const std::string linha(Linha(inicios_.size() - 1));
    Indexar(linha, inicios_.size() - 1);
  }
}

bool Linhas::AddSeNova(const Registro&) {
  if (!indexada_) {
    for (size_t k = 0; k < inicios_.size(); ++k) {
      const std::string linha(Linha(k));
      Indexar(linha, k);
    }
    indexada_ = true;
  }
  if (!Indexar(Aberta(), inicios_.size())) {
    dados_.Cortar(fechado_);
    return false;
  }
  Fechar();
  return true;
}

bool Linhas::Indexar(std::string_view bytes, size_t linha) {
  if (2 * (indexadas_ + 1) > vistas_.size()) {
    std::vector<Vista> antigas(std::max<size_t>(64, 2 * vistas_.size()));
    antigas.swap(vistas_);
    const size_t mascara = vistas_.size() - 1;
    for (const Vista& v : antigas) {
      if (v.linha == 0) continue;
      size_t k = v.hash & mascara;
      while (vistas_[k].linha != 0) k = (k + 1) & mascara;
      vistas_[k] = v;
    }
  }
  const uint64_t h = HashDobrado(bytes);
  const size_t mascara = vistas_.size() - 1;
  size_t k = h & mascara;
  for (; vistas_[k].linha != 0; k = (k + 1) & mascara)
    if (vistas_[k].hash == h && IguaisDobrados(Linha(vistas_[k].linha - 1), bytes)) return false;
  vistas_[k] = {h, linha + 1};
  ++indexadas_;
  return true;
}

void Carga::Progresso(int indice) {
  if (!bal.OnProgresso) return;
  const TCargaBalItem& item = *bal.Produtos[indice];
  // "Gerando produto " stays in the text from item to item; the code goes in as "%6.6d" writes
  // it: at least six digits, zeros in front.
  constexpr std::string_view kPrefixo = "Gerando produto ";
  if (mensagem_.empty())
    mensagem_.assign(kPrefixo);
  else
    mensagem_.resize(kPrefixo.size());
  const int codigo = static_cast<int>(item.Codigo);
  if (codigo >= 0 && codigo <= 999999) {
    char cod[6];
    unsigned v = static_cast<unsigned>(codigo);
    for (int k = 5; k >= 0; --k, v /= 10) cod[k] = static_cast<char>('0' + v % 10);
    mensagem_.append(cod, sizeof cod);
  } else {
    char cod[24];
    std::snprintf(cod, sizeof cod, "%6.6d", codigo);
    mensagem_.append(cod);
  }
  mensagem_.append(1, ' ').append(item.Descricao);
  bal.OnProgresso(mensagem_, indice, bal.Produtos.Count());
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
