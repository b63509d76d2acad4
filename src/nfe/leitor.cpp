#include "nfe/leitor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

#include "nfe/funcoes.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string_view SemBrancosDireita(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

std::string_view SemBrancos(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  return SemBrancosDireita(s);
}

// The Integer of a field: the digits of the text, negative when the text starts with a minus
// sign; an empty result, or one outside the Integer range, gives 0.
int64_t InteiroDoCampo(std::string_view valor) {
  bool negativo = !valor.empty() && valor.front() == '-';
  int64_t v = 0;
  bool algum = false;
  for (char c : valor) {
    if (c < '0' || c > '9') continue;
    algum = true;
    v = v * 10 + (c - '0');
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return 0;
  }
  if (!algum) return 0;
  if (negativo) v = -v;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return 0;
  return v;
}

// A decimal field: both "." and "," are the separator (a comma anywhere makes it the one), and a
// text that is no number gives 0. The common text, a sign, at most 15 digits and a separator, is
// read straight from its digits: the number is their integer divided by a power of ten (both
// exact in a double, so the one rounding of the division gives what a full decimal reading
// gives), and the Currency is the digits rounded half away from zero at the fourth decimal, which
// is what Currency(number) gives, since 15 digits come back unchanged from a double. Any other
// text goes the general way.
TValorLido DecimalDoCampo(std::string_view valor) {
  static constexpr uint64_t kPotencias[] = {1,          10,          100,          1000,          10000,
                                            100000,     1000000,     10000000,     100000000,     1000000000,
                                            10000000000, 100000000000, 1000000000000, 10000000000000,
                                            100000000000000, 1000000000000000};
  const char separador = valor.find(',') == npos ? '.' : ',';
  std::size_t i = 0;
  const bool negativo = !valor.empty() && valor[0] == '-';
  if (!valor.empty() && (valor[0] == '-' || valor[0] == '+')) ++i;
  uint64_t digitos = 0;
  int quantos = 0, decimais = -1;
  bool simples = true;
  for (; i < valor.size(); ++i) {
    const char c = valor[i];
    if (c >= '0' && c <= '9') {
      if (++quantos > 15) break;
      digitos = digitos * 10 + static_cast<uint64_t>(c - '0');
      if (decimais >= 0) ++decimais;
    } else if (c == separador && decimais < 0) {
      decimais = 0;
    } else {
      simples = false;
      break;
    }
  }
  if (simples && quantos > 0 && quantos <= 15) {
    const int casas = decimais < 0 ? 0 : decimais;
    double d = static_cast<double>(digitos) / static_cast<double>(kPotencias[casas]);
    uint64_t bruto;
    if (casas <= 4) {
      bruto = digitos * kPotencias[4 - casas];   // below 10^19: fits
    } else {
      bruto = digitos / kPotencias[casas - 4];
      if (digitos / kPotencias[casas - 5] % 10 >= 5) ++bruto;
    }
    if (bruto <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return TValorLido::Decimal(negativo ? -d : d,
                                 negativo ? -static_cast<int64_t>(bruto) : static_cast<int64_t>(bruto));
  }
  double d = 0;
  if (!TryStrToFloat(valor, d)) d = 0;
  return TValorLido::Real(d);
}

// One part of a date or time: the characters at 1-based `ini` (`tam` of them) as a whole number.
int ParteData(std::string_view valor, int ini, int tam) {
  int64_t v = StrToInt(Copy(valor, ini, tam));
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    throw EConvertError("'" + Copy(valor, ini, tam) + "' não é um valor inteiro válido");
  return static_cast<int>(v);
}

TDateTime Data(std::string_view v, int a, int m, int d) {
  int ano = ParteData(v, a, 4), mes = ParteData(v, m, 2), dia = ParteData(v, d, 2);
  return EncodeDate(ano, mes, dia);
}

TDateTime Hora(std::string_view v, int h, int n, int s) {
  int hora = ParteData(v, h, 2), minuto = ParteData(v, n, 2), segundo = ParteData(v, s, 2);
  return EncodeTime(hora, minuto, segundo, 0);
}

void AnexarUtf8(std::string& r, char32_t c) { r += U32ToUtf8(std::u32string_view(&c, 1)); }

// UTF-16 bytes (after their byte-order mark) as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ParaUtf8(std::string_view bytes, bool bigEndian) {
  std::string r;
  r.reserve(bytes.size());
  auto unidade = [&](std::size_t i) -> char32_t {
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a);
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t u = unidade(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      char32_t baixa = unidade(i + 2);
      if (baixa >= 0xDC00 && baixa <= 0xDFFF) {
        AnexarUtf8(r, 0x10000 + ((u - 0xD800) << 10) + (baixa - 0xDC00));
        i += 2;
        continue;
      }
    }
    AnexarUtf8(r, u >= 0xD800 && u <= 0xDFFF ? char32_t{0xFFFD} : u);
  }
  return r;
}

}  // namespace

// ---- TValorLido ----------------------------------------------------------------------------------

TValorLido TValorLido::Texto(std::string s) {
  TValorLido v;
  v.FValor = std::move(s);
  return v;
}
TValorLido TValorLido::Inteiro(int64_t i) {
  TValorLido v;
  v.FValor = i;
  return v;
}
TValorLido TValorLido::Real(double d) {
  TValorLido v;
  v.FValor = d;
  return v;
}
TValorLido TValorLido::Decimal(double d, int64_t moeda) {
  TValorLido v;
  v.FValor = d;
  v.FMoeda = moeda;
  v.FTemMoeda = true;
  return v;
}

Currency TValorLido::AsCurrency() const {
  if (FTemMoeda) return Currency::FromRaw(FMoeda);
  // A whole number (an absent field reads as 0) is exact in a double and in its digits.
  if (auto i = std::get_if<int64_t>(&FValor); i && *i > -100000000000000 && *i < 100000000000000)
    return Currency::FromInt(*i);
  return Currency(AsFloat());
}

std::string TValorLido::AsString() && {
  if (auto s = std::get_if<std::string>(&FValor)) return std::move(*s);
  return static_cast<const TValorLido&>(*this).AsString();
}

std::string TValorLido::AsString() const& {
  if (auto s = std::get_if<std::string>(&FValor)) return *s;
  if (auto i = std::get_if<int64_t>(&FValor)) return IntToStr(*i);
  return FloatToStr(std::get<double>(FValor));
}

int64_t TValorLido::AsInteger() const {
  if (auto s = std::get_if<std::string>(&FValor)) return StrToInt(*s);
  if (auto i = std::get_if<int64_t>(&FValor)) return *i;
  double d = std::get<double>(FValor);
  if (!(std::fabs(d) < 9.2e18)) throw EConvertError(FloatToStr(d) + " não é um valor inteiro válido");
  return std::llround(d);
}

double TValorLido::AsFloat() const {
  if (auto s = std::get_if<std::string>(&FValor)) return StrToFloat(*s);
  if (auto i = std::get_if<int64_t>(&FValor)) return static_cast<double>(*i);
  return std::get<double>(FValor);
}

// ---- where the tags stand --------------------------------------------------------------------------

namespace {

// Letters a-z as A-Z, every other byte as it is; and the bytes that end a tag's name.
struct TTabelas {
  unsigned char maiuscula[256];
  bool delimitador[256];
  constexpr TTabelas() : maiuscula(), delimitador() {
    for (int c = 0; c < 256; ++c) {
      maiuscula[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      delimitador[c] = c == '<' || c == '>' || c == ' ' || c == ':';
    }
  }
};
constexpr TTabelas kTabelas;

inline unsigned char Maiuscula(char c) { return kTabelas.maiuscula[static_cast<unsigned char>(c)]; }
inline bool Delimitador(char c) { return kTabelas.delimitador[static_cast<unsigned char>(c)]; }

// A name's first 16 bytes as two words, zero after its end; `disponiveis` bytes can be read from
// `nome` (its own at least), so that the words come straight from the text away from its end.
inline void Palavras(const char* nome, std::size_t tam, std::size_t disponiveis, uint64_t& p0, uint64_t& p1) {
  if (disponiveis >= 16) {
    std::memcpy(&p0, nome, 8);
    std::memcpy(&p1, nome + 8, 8);
    if (tam < 8) {
      p0 &= (uint64_t{1} << (8 * tam)) - 1;   // little-endian: the first bytes are the low ones
      p1 = 0;
    } else if (tam < 16) {
      p1 &= (uint64_t{1} << (8 * (tam - 8))) - 1;
    }
    return;
  }
  unsigned char b[16] = {};
  for (std::size_t i = 0; i < tam && i < 16; ++i) b[i] = static_cast<unsigned char>(nome[i]);
  std::memcpy(&p0, b, 8);
  std::memcpy(&p1, b + 8, 8);
}

// The bytes of a word equal to `c`, each flagged by its high bit; the lowest flag is the first
// such byte (flags above a true one may be false).
inline uint64_t Iguais(uint64_t w, unsigned char c) {
  constexpr uint64_t kUns = 0x0101010101010101ull, kAltos = 0x8080808080808080ull;
  w ^= kUns * c;   // a byte equal to `c` is now a zero byte
  return (w - kUns) & ~w & kAltos;
}

// The first "<" at or after `de` (n when none), eight bytes at a time.
inline std::size_t ProximoMenor(const char* base, std::size_t de, std::size_t n) {
  for (; de + 8 <= n; de += 8) {
    uint64_t w;
    std::memcpy(&w, base + de, 8);
    if (const uint64_t z = Iguais(w, '<')) return de + static_cast<std::size_t>(__builtin_ctzll(z) >> 3);
  }
  while (de < n && base[de] != '<') ++de;
  return de;
}

// The same `tam` bytes at `a` and `b`, compared a word at a time (overlapping words, so that no
// byte past either is read).
inline bool MesmosBytes(const char* a, const char* b, std::size_t tam) {
  auto palavra = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  if (tam >= 8) {
    for (std::size_t i = 0; i + 8 < tam; i += 8)
      if (palavra(a + i) != palavra(b + i)) return false;
    return palavra(a + tam - 8) == palavra(b + tam - 8);
  }
  if (tam >= 4) {
    uint32_t a0, a1, b0, b1;
    std::memcpy(&a0, a, 4);
    std::memcpy(&b0, b, 4);
    std::memcpy(&a1, a + tam - 4, 4);
    std::memcpy(&b1, b + tam - 4, 4);
    return a0 == b0 && a1 == b1;
  }
  for (std::size_t i = 0; i < tam; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The bytes of a word that are delimiters, flagged as Iguais flags them.
inline uint64_t Delimitadores(uint64_t w) { return Iguais(w, '<') | Iguais(w, '>') | Iguais(w, ' ') | Iguais(w, ':'); }

// Bit 5 off in every byte: the letters a-z as A-Z (other bytes change too, alike in both cases).
constexpr uint64_t kSemCaixa = 0xDFDFDFDFDFDFDFDFull;

inline uint64_t Misturar(uint64_t h) {
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

inline bool IguaisSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && Maiuscula(a[i]) != Maiuscula(b[i])) return false;
  return true;
}

// The first occurrence of `alvo` in `texto` from `de` with the letters a-z of either case equal.
std::size_t ProcurarSemCaixa(std::string_view texto, std::string_view alvo, std::size_t de) {
  if (alvo.empty()) return npos;
  for (std::size_t p = de; p + alvo.size() <= texto.size(); ++p)
    if (IguaisSemCaixa(texto.substr(p, alvo.size()), alvo)) return p;
  return npos;
}

}  // namespace

// ---- the names of the tags ------------------------------------------------------------------------

void TLeitor::TNomes::Limpar() {
  tabela_.clear();
  usados_ = 0;
  nomes_.clear();
}

void TLeitor::TNomes::Crescer() {
  std::vector<Entrada> antigos(tabela_.empty() ? 256 : tabela_.size() * 2);
  antigos.swap(tabela_);
  const std::size_t mascara = tabela_.size() - 1;
  for (const Entrada& e : antigos) {
    if (e.numero == UINT32_MAX) continue;
    std::size_t i = e.hash & mascara;
    while (tabela_[i].numero != UINT32_MAX) i = (i + 1) & mascara;
    tabela_[i] = e;
  }
}

inline uint64_t TLeitor::TNomes::Hash(const char* nome, std::size_t tam, uint64_t p0, uint64_t p1) {
  uint64_t h = Misturar(((p0 & kSemCaixa) * 0x9E3779B97F4A7C15ull) ^ ((p1 & kSemCaixa) + tam));
  for (std::size_t i = 16; i < tam; ++i) h = (h ^ (static_cast<unsigned char>(nome[i]) & 0xDF)) * 1099511628211ull;
  return h;
}

[[gnu::always_inline]] inline uint32_t TLeitor::TNomes::Numero(const char* nome, std::size_t tam, uint64_t p0,
                                                                  uint64_t p1) {
  const uint64_t hash = Hash(nome, tam, p0, p1);
  if (!tabela_.empty()) {
    const std::size_t mascara = tabela_.size() - 1;
    for (std::size_t i = hash & mascara;; i = (i + 1) & mascara) {
      const Entrada& e = tabela_[i];
      if (e.numero == UINT32_MAX) break;
      if (e.hash != hash || e.tam != tam) continue;
      // The same bytes (the common case), or the same letters in another case.
      if ((e.p0 == p0 && e.p1 == p1 &&
           (tam <= 16 || std::memcmp(nomes_.data() + e.ini + 16, nome + 16, tam - 16) == 0)) ||
          IguaisSemCaixa(std::string_view(nomes_.data() + e.ini, tam), std::string_view(nome, tam)))
        return e.numero;
    }
  }
  return Novo(nome, tam, p0, p1, hash);
}

uint32_t TLeitor::TNomes::Novo(const char* nome, std::size_t tam, uint64_t p0, uint64_t p1, uint64_t hash) {
  if ((usados_ + 1) * 2 > tabela_.size()) Crescer();
  const std::size_t mascara = tabela_.size() - 1;
  std::size_t i = hash & mascara;
  while (tabela_[i].numero != UINT32_MAX) i = (i + 1) & mascara;
  tabela_[i] = Entrada{hash, p0, p1, static_cast<uint32_t>(nomes_.size()), static_cast<uint32_t>(tam),
                       static_cast<uint32_t>(usados_)};
  nomes_.append(nome, tam);
  return static_cast<uint32_t>(usados_++);
}

uint32_t TLeitor::TNomes::Numero(std::string_view nome) {
  uint64_t p0, p1;
  Palavras(nome.data(), nome.size(), nome.size(), p0, p1);
  return Numero(nome.data(), nome.size(), p0, p1);
}

// ---- where the tags stand -------------------------------------------------------------------------

void TLeitor::TIndiceTags::Construir(std::string_view texto, TNomes& nomes) {
  ocorrencias_.clear();
  numeros_.clear();
  const char* const base = texto.data();
  const std::size_t n = texto.size();
  for (std::size_t p = ProximoMenor(base, 0, n); p < n; p = ProximoMenor(base, p + 1, n)) {
    const char* nome = base + p + 1;
    const std::size_t resta = n - p - 1;
    std::size_t tam;
    uint64_t p0, p1;
    if (resta >= 16) {
      // The name ends at the first delimiter, found a word at a time in its first 16 bytes.
      std::memcpy(&p0, nome, 8);
      std::memcpy(&p1, nome + 8, 8);
      if (const uint64_t d0 = Delimitadores(p0)) {
        tam = static_cast<std::size_t>(__builtin_ctzll(d0) >> 3);
        p0 &= (uint64_t{1} << (8 * tam)) - 1;   // little-endian: the first bytes are the low ones
        p1 = 0;
      } else if (const uint64_t d1 = Delimitadores(p1)) {
        tam = 8 + static_cast<std::size_t>(__builtin_ctzll(d1) >> 3);
        p1 &= (uint64_t{1} << (8 * (tam - 8))) - 1;
      } else {
        tam = 16;
        while (tam < resta && !Delimitador(nome[tam])) ++tam;
      }
    } else {
      tam = 0;
      while (tam < resta && !Delimitador(nome[tam])) ++tam;
      Palavras(nome, tam, resta, p0, p1);
    }
    ocorrencias_.push_back(static_cast<uint32_t>(p));
    numeros_.push_back(nomes.Numero(nome, tam, p0, p1));
    p += tam;   // the next "<" may be the one that ended this name
  }
  // The "<"s grouped by name, each group in text order.
  const std::size_t quantos = nomes.Quantos();
  inicio_.assign(quantos + 1, 0);
  for (uint32_t k : numeros_) ++inicio_[k + 1];
  for (std::size_t i = 1; i <= quantos; ++i) inicio_[i] += inicio_[i - 1];
  posicoes_.resize(ocorrencias_.size());
  for (std::size_t j = 0; j < ocorrencias_.size(); ++j) posicoes_[inicio_[numeros_[j]]++] = ocorrencias_[j];
  for (std::size_t i = quantos; i > 0; --i) inicio_[i] = inicio_[i - 1];
  inicio_[0] = 0;
}

inline std::pair<const uint32_t*, const uint32_t*> TLeitor::TIndiceTags::Desde(uint32_t numero,
                                                                                std::size_t de) const {
  // A name numbered after this text was indexed does not occur in it.
  if (numero + 1 >= inicio_.size()) return {nullptr, nullptr};
  const uint32_t* it = posicoes_.data() + inicio_[numero];
  const uint32_t* fim = posicoes_.data() + inicio_[numero + 1];
  if (it != fim && *it < de) it = std::lower_bound(it, fim, de);
  return {it, fim};
}

std::size_t TLeitor::TIndiceTags::Procurar(std::string_view texto, uint32_t numero, bool barra, std::string_view nome,
                                           std::string_view resto, std::size_t de, std::size_t ate,
                                           bool semCaixa) const {
  // Every "<" of the list is followed by a name equal to the one asked for, letter case aside,
  // and then by a delimiter: what is left to see is that delimiter and what the needle has after
  // it, and, for an exact search, the letters of the name.
  const std::size_t depoisDoNome = 1 + (barra ? 1 : 0) + nome.size();
  const std::size_t tamanho = depoisDoNome + resto.size();
  auto [it, fim] = Desde(numero, de);
  for (; it != fim; ++it) {
    const std::size_t p = *it;
    if (p + tamanho > ate) return npos;   // and so every later one
    const char* aqui = texto.data() + p + depoisDoNome;
    if (aqui[0] != resto[0]) continue;
    if (resto.size() > 1) {
      const std::string_view r(aqui, resto.size());
      if (semCaixa ? !IguaisSemCaixa(r, resto) : r != resto) continue;
    }
    if (!semCaixa && std::memcmp(aqui - nome.size(), nome.data(), nome.size()) != 0) continue;
    return p;
  }
  return npos;
}

bool TLeitor::TIndiceTags::Tem(uint32_t numero, std::size_t de, std::size_t ate) const {
  const auto [it, fim] = Desde(numero, de);
  return it != fim && *it < ate;
}

std::size_t TLeitor::TIndiceTags::Seguido(std::string_view texto, uint32_t numero, std::size_t depoisDoNome,
                                          char depois, std::size_t de, std::size_t ate) const {
  auto [it, fim] = Desde(numero, de);
  for (; it != fim; ++it) {
    const std::size_t p = *it;
    if (p + depoisDoNome + 1 > ate) return npos;   // and so every later one
    if (texto[p + depoisDoNome] == depois) return p;
  }
  return npos;
}

// ---- the texts and their pieces ---------------------------------------------------------------------

TLeitor::TVista::TVista(TTexto* t, std::size_t ini, std::size_t tam) : t_(t), ini_(ini), tam_(tam) {
  if (t_) ++t_->usos;
}
TLeitor::TVista::TVista(const TVista& o) : t_(o.t_), ini_(o.ini_), tam_(o.tam_) {
  if (t_) ++t_->usos;
}
TLeitor::TVista::TVista(TVista&& o) noexcept : t_(o.t_), ini_(o.ini_), tam_(o.tam_) { o.t_ = nullptr; }
TLeitor::TVista& TLeitor::TVista::operator=(const TVista& o) {
  if (o.t_) ++o.t_->usos;
  if (t_) --t_->usos;
  t_ = o.t_;
  ini_ = o.ini_;
  tam_ = o.tam_;
  return *this;
}
TLeitor::TVista& TLeitor::TVista::operator=(TVista&& o) noexcept {
  if (this != &o) {
    if (t_) --t_->usos;
    t_ = o.t_;
    ini_ = o.ini_;
    tam_ = o.tam_;
    o.t_ = nullptr;
  }
  return *this;
}
TLeitor::TVista::~TVista() {
  if (t_) --t_->usos;
}

// ---- TLeitor --------------------------------------------------------------------------------------

TLeitor::TLeitor() = default;
TLeitor::~TLeitor() = default;

TLeitor::TLeitor(TLeitor&& o) noexcept { *this = std::move(o); }

// Member by member, so that each side's views go with the texts they show.
TLeitor& TLeitor::operator=(TLeitor&& o) noexcept {
  if (this == &o) return *this;
  std::swap(FTextos, o.FTextos);
  std::swap(FArquivo, o.FArquivo);
  std::swap(FGrupo, o.FGrupo);
  std::swap(FNiveis, o.FNiveis);
  std::swap(FGeracao, o.FGeracao);
  std::swap(FRetomada, o.FRetomada);
  std::swap(FNomes, o.FNomes);
  std::swap(FBuscas, o.FBuscas);
  std::swap(FIdadeBuscas, o.FIdadeBuscas);
  return *this;
}

TLeitor::TTexto* TLeitor::TextoLivre() {
  for (auto& t : FTextos)
    if (t->usos == 0) {
      t->indexado = false;
      return t.get();
    }
  FTextos.push_back(std::make_unique<TTexto>());
  return FTextos.back().get();
}

const std::string& TLeitor::Arquivo() const {
  static const std::string vazio;
  return FArquivo.Dono() ? FArquivo.Dono()->texto : vazio;
}

void TLeitor::SetArquivo(std::string texto) {
  FArquivo = TVista();
  TTexto* t = TextoLivre();
  t->texto = std::move(texto);
  FArquivo = TVista(t, 0, t->texto.size());
  ++FGeracao[0];
}

void TLeitor::SetGrupo(std::string_view texto) {
  if (texto.empty()) {
    FGrupo = TVista();
    return;
  }
  // A piece of a text held here (the whole text, an element cut out) is shown where it stands.
  std::less<const char*> antes;
  for (auto& t : FTextos) {
    const char* ini = t->texto.data();
    const char* fim = ini + t->texto.size();
    if (t->usos > 0 && !antes(texto.data(), ini) && !antes(fim, texto.data() + texto.size())) {
      FGrupo = TVista(t.get(), static_cast<std::size_t>(texto.data() - ini), texto.size());
      return;
    }
  }
  FGrupo = TVista();
  TTexto* t = TextoLivre();
  t->texto.assign(texto);
  FGrupo = TVista(t, 0, t->texto.size());
}

std::string_view TLeitor::Nivel(int nivel) const {
  if (nivel < 0 || nivel > NivelMaximo)
    throw std::out_of_range("Índice de lista fora dos limites (" + std::to_string(nivel) + ")");
  return nivel == 0 ? std::string_view(Arquivo()) : FNiveis[static_cast<std::size_t>(nivel)].Texto();
}

const TLeitor::TVista& TLeitor::FonteDoNivel(int nivel) const {
  return nivel == 1 ? FArquivo : FNiveis[static_cast<std::size_t>(nivel - 1)];
}

bool TLeitor::IndexarAgora(const TVista& v) {
  TTexto* t = v.Dono();
  if (!t || t->texto.size() > TIndiceTags::kMaximo) return false;
  if (!t->indexado) {
    // Names from many documents (or from text that is no NF-e) are forgotten now and then, and
    // with them every index numbered by them.
    if (FNomes.Quantos() > 65536) {
      FNomes.Limpar();
      FBuscas.reset();
      for (auto& outro : FTextos) outro->indexado = false;
    }
    t->indice.Construir(t->texto, FNomes);
    t->indexado = true;
  }
  return true;
}

TLeitor::TNomeBuscado TLeitor::Buscado(std::string_view nome) {
  TNomeBuscado r;
  r.nome = nome;
  if (!FBuscas) FBuscas = std::make_unique<std::array<TBusca, 1024>>();
  auto& buscas = *FBuscas;
  const auto chave = reinterpret_cast<std::uintptr_t>(nome.data()) ^ nome.size();
  const std::size_t lugar = (chave * 0x9E3779B97F4A7C15ull) >> 54;   // 10 bits: one of 1024, and its pair
  for (std::size_t l : {lugar, lugar ^ 1}) {
    const TBusca& b = buscas[l];
    if (b.dados != nome.data() || b.tam != nome.size()) continue;
    if (MesmosBytes(b.copia, nome.data(), nome.size())) {
      r.k = b.k;
      r.numero = b.numero;
      r.numeroBarra = b.numeroBarra;
      return r;
    }
  }
  // A new name takes the pair's free place, or the older of the two.
  TBusca& b = !buscas[lugar].dados ? buscas[lugar] : !buscas[lugar ^ 1].dados ? buscas[lugar ^ 1]
              : buscas[lugar].idade < buscas[lugar ^ 1].idade ? buscas[lugar] : buscas[lugar ^ 1];
  while (r.k < nome.size() && !Delimitador(nome[r.k])) ++r.k;
  r.numero = FNomes.Numero(nome.substr(0, r.k));
  FResto.assign("/");
  FResto += nome.substr(0, r.k);
  r.numeroBarra = FNomes.Numero(FResto);
  if (nome.size() <= sizeof b.copia) {
    b.idade = ++FIdadeBuscas;
    b.dados = nome.data();
    b.tam = static_cast<uint32_t>(nome.size());
    b.k = static_cast<uint32_t>(r.k);
    b.numero = r.numero;
    b.numeroBarra = r.numeroBarra;
    std::memcpy(b.copia, nome.data(), nome.size());
  }
  return r;
}

std::size_t TLeitor::ProcurarTag(const TVista& v, const TNomeBuscado& n, bool barra, char depois, std::size_t de,
                                 std::size_t ate, bool semCaixa) {
  const std::string_view texto = v.Texto();
  ate = std::min(ate, texto.size());
  if (de >= ate || 2 + (barra ? 1 : 0) + n.nome.size() > ate - de) return npos;
  TTexto* t = v.Dono();
  if (t->indexado) {
    // The name asked for ends at its first delimiter; what follows goes with the one after it.
    std::string_view resto(&depois, 1);
    if (n.k < n.nome.size()) {
      FResto.assign(n.nome.substr(n.k));
      FResto += depois;
      resto = FResto;
    }
    const std::size_t p = t->indice.Procurar(t->texto, barra ? n.numeroBarra : n.numero, barra,
                                             n.nome.substr(0, n.k), resto, v.Inicio() + de, v.Inicio() + ate, semCaixa);
    return p == npos ? npos : p - v.Inicio();
  }
  FAgulha.assign(barra ? "</" : "<");
  FAgulha += n.nome;
  FAgulha += depois;
  const std::string_view janela = texto.substr(0, ate);
  return semCaixa ? ProcurarSemCaixa(janela, FAgulha, de) : nfe::Procurar(janela, FAgulha, de);
}

std::size_t TLeitor::ProcurarFechamento(const TVista& v, const TNomeBuscado& F, std::size_t de, std::size_t ate) {
  std::size_t p = ProcurarTag(v, F, true, '>', de, ate);
  return p != npos ? p : ProcurarTag(v, F, true, ':', de, ate);
}

bool TLeitor::CarregarArquivo(const std::string& CaminhoArquivo) {
  std::string bytes = LoadFile(CaminhoArquivo);
  std::string texto;
  std::string_view b(bytes);
  if (b.substr(0, 3) == "\xEF\xBB\xBF")
    texto.assign(b.substr(3));
  else if (b.substr(0, 2) == "\xFF\xFE")
    texto = Utf16ParaUtf8(b.substr(2), false);
  else if (b.substr(0, 2) == "\xFE\xFF")
    texto = Utf16ParaUtf8(b.substr(2), true);
  else
    texto = IsValidUtf8(b) ? bytes : Cp1252ToUtf8(b);
  TStringList linhas;
  linhas.SetText(texto);
  std::string r;
  r.reserve(texto.size() + static_cast<std::size_t>(linhas.Count()) * 2);
  for (int i = 0; i < linhas.Count(); ++i) {
    r += linhas[i];
    r += "\r\n";
  }
  SetArquivo(std::move(r));
  return true;
}

bool TLeitor::CarregarArquivo(std::istream& Stream) {
  SetArquivo(std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>()));
  return true;
}

std::string TLeitor::rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim, int item) {
  return Extrair(nivel, TagInicio, TagFim, item) ? std::string(Grupo()) : std::string();
}

bool TLeitor::Extrair(int nivel, std::string_view TagInicio, std::string_view TagFim, int item) {
  if (nivel < 1 || nivel > NivelMaximo)
    throw std::out_of_range("Índice de lista fora dos limites (" + std::to_string(nivel) + ")");
  const std::string_view S = SemBrancos(TagInicio);
  std::string_view F = SemBrancos(TagFim);
  if (F.empty()) F = S;
  FGrupo = TVista();

  // Skip to the wanted occurrence: every skipped one ends at its first closing tag "</F>". A loop
  // that asks for the items of one parent in turn resumes after the previous item's skip.
  const TVista& fonte = FonteDoNivel(nivel);
  const std::size_t n = fonte.Tamanho();
  Indexar(fonte);
  const TNomeBuscado nomeF = Buscado(F), nomeS = Buscado(S);
  TRetomada& ret = FRetomada[static_cast<std::size_t>(nivel)];
  std::size_t inicio = 0;
  int pulados = 1;
  if (item > 1 && ret.valida && ret.geracaoFonte == FGeracao[static_cast<std::size_t>(nivel - 1)] &&
      ret.fim == F && ret.item <= item) {
    inicio = ret.inicio;
    pulados = ret.item;
  }
  for (; pulados < item; ++pulados) {
    std::size_t p = ProcurarTag(fonte, nomeF, true, '>', inicio, n);
    inicio = p == npos ? std::min(n, inicio + F.size() + 2) : p + F.size() + 3;
  }
  ret.valida = true;
  ret.geracaoFonte = FGeracao[static_cast<std::size_t>(nivel - 1)];
  ret.fim.assign(F);
  ret.item = std::max(item, 1);
  ret.inicio = inicio;
  inicio = std::min(inicio, n);
  // No "<" of the opening tag's name from here on: no opening tag to find, whatever the cut.
  if (fonte.Dono() && fonte.Dono()->indexado &&
      !fonte.Dono()->indice.Tem(nomeS.numero, fonte.Inicio() + inicio, fonte.Inicio() + n))
    return false;

  // Cut at the first closing tag, one character past its ">".
  const std::size_t p = ProcurarFechamento(fonte, nomeF, inicio, n);
  const std::size_t corte = p == npos ? F.size() + 3 : p - inicio + F.size() + 4;
  const std::size_t fimW = inicio + std::min(corte, n - inicio);

  // The opening tag: plain, with attributes, or with a namespace prefix after the name.
  std::size_t a = npos;
  for (char depois : {'>', ' ', ':'})
    if ((a = ProcurarTag(fonte, nomeS, false, depois, inicio, fimW)) != npos) break;
  if (a == npos) return false;
  const std::size_t e = ProcurarFechamento(fonte, nomeF, a, fimW);
  const std::size_t tamanho = e == npos ? F.size() + 2 : e - a + F.size() + 3;
  const std::string_view W = fonte.Texto();
  std::size_t fim = a + std::min(tamanho, fimW - a);
  while (fim > a && static_cast<unsigned char>(W[fim - 1]) <= ' ') --fim;
  TVista resultado(fonte.Dono(), fonte.Inicio() + a, fim - a);
  FNiveis[static_cast<std::size_t>(nivel)] = resultado;
  ++FGeracao[static_cast<std::size_t>(nivel)];
  FGrupo = std::move(resultado);
  return true;
}

// Where "<T>" and "</T>" first stand in the group, as a search of the upper-cased group for the
// upper-cased texts would find them.
std::pair<std::size_t, std::size_t> TLeitor::PosicoesNoGrupo(std::string_view T) {
  if (FGrupo.Tamanho() == 0) return {npos, npos};
  const bool indexado = Indexar(FGrupo);
  const TNomeBuscado nome = Buscado(T);
  if (!indexado || nome.k < T.size())
    return {ProcurarTag(FGrupo, nome, false, '>', 0, FGrupo.Tamanho(), true),
            ProcurarTag(FGrupo, nome, true, '>', 0, FGrupo.Tamanho(), true)};
  // A plain name: "<T>" and "</T>" are the "<"s of its numbers followed by ">" right after it.
  const TIndiceTags& indice = FGrupo.Dono()->indice;
  const std::string_view texto = FGrupo.Dono()->texto;
  const std::size_t ini = FGrupo.Inicio(), fim = ini + FGrupo.Tamanho();
  const std::size_t abre = indice.Seguido(texto, nome.numero, 1 + T.size(), '>', ini, fim);
  const std::size_t fecha = indice.Seguido(texto, nome.numeroBarra, 2 + T.size(), '>', ini, fim);
  return {abre == npos ? npos : abre - ini, fecha == npos ? npos : fecha - ini};
}

TValorLido TLeitor::rCampo(TdfTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada) {
  const std::string_view tag = SemBrancos(TAG);
  const auto [b, fim] = PosicoesNoGrupo(tag);
  std::size_t c;   // where the field must have started by
  std::string_view parada = SemBrancos(TAGparada);
  if (!parada.empty()) {
    c = PosicoesNoGrupo(parada).first;
    if (c == npos) c = b;
  } else {
    c = fim;
  }
  // Positions as 1-based numbers, 0 meaning absent, so that "absent" orders before "found".
  auto pos = [](std::size_t p) -> std::size_t { return p == npos ? 0 : p + 1; };
  const std::string_view G = FGrupo.Texto();
  std::string_view valor;
  if (pos(b) <= pos(c)) {
    std::size_t ini;   // 0-based start of the value
    if (b != npos) {
      ini = b + tag.size() + 2;
    } else {
      // An opening tag with attributes: the value starts after the last ">" before the close.
      std::size_t ultimo = G.substr(0, pos(c)).rfind('>');
      ini = ultimo == npos ? 0 : ultimo + 1;
    }
    if (fim != npos && fim > ini) valor = SemBrancos(G.substr(ini, fim - ini));
  }

  switch (Tipo) {
    case tcBoolStr:
    case tcStrOrig:
    case tcNumStr:
      throw Exception("Tag <" + UpperCase(tag) + "> com conteúdo inválido. " + std::string(valor));
    case tcStr:
      return TValorLido::Texto(valor.empty() ? std::string() : DecodificarTextoXml(valor));
    case tcEsp:
      return TValorLido::Texto(std::string(valor));
    default:
      break;
  }
  if (valor.empty()) return TValorLido::Inteiro(0);
  switch (Tipo) {
    case tcInt:
      return TValorLido::Inteiro(InteiroDoCampo(valor));
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe10:
      return DecimalDoCampo(valor);
    case tcDat:
      return TValorLido::Real(Data(valor, 1, 6, 9));
    case tcDatHor:
      if (valor.find('/') == npos) return TValorLido::Real(Data(valor, 1, 6, 9) + Hora(valor, 12, 15, 18));
      // dd/mm/yyyy hh:nn:ss: the time starts after the blank that follows the year.
      return TValorLido::Real(EncodeDate(ParteData(valor, 7, 4), ParteData(valor, 4, 2), ParteData(valor, 1, 2)) +
                               Hora(valor, 12, 15, 18));
    case tcHor:
      return TValorLido::Real(Hora(valor, 1, 4, 7));
    case tcDatCFe:
      return TValorLido::Real(Data(valor, 1, 5, 7));
    case tcHorCFe:
      return TValorLido::Real(Hora(valor, 1, 3, 5));
    case tcDatVcto:
      return TValorLido::Real(EncodeDate(ParteData(valor, 7, 4), ParteData(valor, 4, 2), ParteData(valor, 1, 2)));
    case tcDatHorCFe:
      return TValorLido::Real(Data(valor, 1, 5, 7) + Hora(valor, 9, 11, 13));
    default:
      return TValorLido::Inteiro(0);
  }
}

std::string TLeitor::rCampoCNPJCPF(std::string_view TAGparada) {
  std::string r = rCampo(tcStr, "CNPJ", TAGparada).AsString();
  if (SemBrancos(r).empty()) r = rCampo(tcStr, "CPF", TAGparada).AsString();
  return r;
}

std::string TLeitor::rAtributo(std::string_view Atributo, std::string_view Tag) {
  std::string_view A = SemBrancos(Atributo);
  if (A.empty()) return std::string();
  std::string_view T = SemBrancos(Tag);
  const std::string_view G = FGrupo.Texto();
  const std::string comIgual = std::string(A) + "=";
  const std::string comBranco = std::string(A) + " ";
  // An attribute's name stands inside a tag, outside any quoted value, after a blank (or right
  // after the "<" for a name given with its element, "Reference URI="): "xId" or a value holding
  // ' Id="..."' is no Id.
  auto nomeAqui = [&](std::size_t p) {
    if (A.back() == '=') return G.compare(p, A.size(), A) == 0;
    return G.compare(p, comIgual.size(), comIgual) == 0 || G.compare(p, comBranco.size(), comBranco) == 0;
  };
  auto procurarAtributo = [&](std::size_t de) {
    bool naTag = false;
    char aspas = 0;
    for (std::size_t p = 0; p < G.size(); ++p) {
      const char c = G[p];
      if (!naTag) {
        naTag = c == '<';
        continue;
      }
      if (aspas) {
        if (c == aspas) aspas = 0;
        continue;
      }
      if (p >= de) {
        const unsigned char antes = static_cast<unsigned char>(G[p - 1]);
        if ((antes <= ' ' || antes == '<') && nomeAqui(p)) return p;
      }
      if (c == '"' || c == '\'') aspas = c;
      else if (c == '>') naTag = false;
    }
    return npos;
  };
  std::size_t a = nfe::Procurar(G, T);
  std::size_t b = procurarAtributo(0);
  if (a != npos && (b == npos || b < a)) b = procurarAtributo(a);
  if (b == npos) return std::string();
  std::string_view R = SemBrancos(G.substr(b + A.size()));
  std::size_t q = R.find_first_of("\"'");
  if (q == npos) return std::string();
  const char aspas = R[q];
  R = SemBrancos(R.substr(q + 1));
  std::size_t n = R.find(aspas);
  if (n == npos || n == 0) return std::string();
  return DecodificarTextoXml(R.substr(0, n));
}

int64_t TLeitor::PosLast(std::string_view SubStr, std::string_view S) {
  int64_t ultima = 0;
  std::size_t p = nfe::Procurar(S, SubStr);
  while (p != npos) {
    ultima = static_cast<int64_t>(p) + 1;
    p = nfe::Procurar(S, SubStr, p + 1);
  }
  if (ultima == 0) return 0;
  // Characters, not bytes: the position a person counts.
  return Length(S.substr(0, static_cast<std::size_t>(ultima - 1))) + 1;
}

}  // namespace nfe
