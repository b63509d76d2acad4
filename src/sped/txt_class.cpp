#include "sped/txt_class.h"

#include "platform/fiscal/leiaute_sped.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/numtext.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sped {

// ---- TLinhas ----------------------------------------------------------------------------------

std::string_view TLinhas::operator[](int i) const {
  size_t ini = inicio_.at(static_cast<size_t>(i));
  size_t fim = static_cast<size_t>(i) + 1 < inicio_.size() ? inicio_[i + 1] : dados_.size();
  return std::string_view(dados_).substr(ini, fim - ini - 2);
}

void TLinhas::Clear() {
  dados_.clear();
  inicio_.clear();
}

void TLinhas::Add(std::string_view linha, std::string_view sufixo) {
  inicio_.push_back(dados_.size());
  dados_.append(linha);
  dados_.append(sufixo);
  dados_.append("\r\n", 2);
}

// ---- number texts -------------------------------------------------------------------------------

namespace {

constexpr uint64_t kPot10[] = {1ULL,
                               10ULL,
                               100ULL,
                               1000ULL,
                               10000ULL,
                               100000ULL,
                               1000000ULL,
                               10000000ULL,
                               100000000ULL,
                               1000000000ULL,
                               10000000000ULL,
                               100000000000ULL,
                               1000000000000ULL,
                               10000000000000ULL,
                               100000000000000ULL,
                               1000000000000000ULL,
                               10000000000000000ULL,
                               100000000000000000ULL,
                               1000000000000000000ULL};

long double Pot10L(int k) {
  // Exact in the 64-bit mantissa up to 10^27.
  static const auto tabela = [] {
    std::array<long double, 28> t{};
    long double p = 1;
    for (auto& x : t) {
      x = p;
      p *= 10;
    }
    return t;
  }();
  return tabela[static_cast<size_t>(k)];
}

void AppUInt(std::string& out, uint64_t v, int minDigitos) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  int n = static_cast<int>(r.ptr - buf);
  if (n < minDigitos) out.append(static_cast<size_t>(minDigitos - n), '0');
  out.append(buf, static_cast<size_t>(n));
}

// The value rounded to `dec` decimals, as a count of 10^-dec units, by the runtime's rule: the
// decimal expansion with 15 significant digits, then half away from zero (so 1.005 gives 1.01,
// as a person who typed 1,005 expects). Returns false when the value is outside the range this
// quick route handles exactly; the caller then takes the runtime's own digits.
bool Escalado(double v, int dec, uint64_t& q) {
  if (!std::isfinite(v) || dec < 0 || dec > 8) return false;
  double a = std::fabs(v);
  if (a == 0) {
    q = 0;
    return true;
  }
  if (a * static_cast<double>(kPot10[dec]) >= 9e17) return false;
  if (a * static_cast<double>(kPot10[dec]) < 0.1) {  // the first digit dropped is 0: zero
    q = 0;
    return true;
  }
  // k such that a * 10^k has 15 digits before the point.
  int k = 14 - static_cast<int>(std::floor(std::log10(a)));
  long double x = 0;
  for (int tentativa = 0; tentativa < 4; ++tentativa) {
    if (k < -3 || k > 27) return false;
    x = k >= 0 ? static_cast<long double>(a) * Pot10L(k)
               : static_cast<long double>(a) / Pot10L(-k);
    if (x >= 1e15L - 0.5L) --k;
    else if (x < 1e14L - 0.5L) ++k;
    else break;
  }
  if (x >= 1e15L - 0.5L || x < 1e14L - 0.5L) return false;
  // The product carries a relative error below 2^-64; near a tie of the 15-digit rounding the
  // exact digits decide, so leave those to the runtime.
  long double frac = x - std::floor(x);
  if (std::fabs(frac - 0.5L) < 1e-3L) return false;
  uint64_t n = static_cast<uint64_t>(std::llround(x));
  if (dec >= k) {
    q = n * kPot10[dec - k];
  } else {
    int corte = k - dec;
    if (corte > 16) {
      q = 0;
    } else {
      uint64_t p = kPot10[corte];
      q = n / p;
      if ((n % p) * 2 >= p) ++q;
    }
  }
  return true;
}

// Appends v with exactly `dec` decimals (comma as separator unless `semSeparador`), at least
// `minInteiros` integer digits, a minus sign only when the rounded value is not zero.
void AppDecimal(std::string& out, double v, int dec, int minInteiros, bool semSeparador) {
  if (dec < 0) dec = 0;
  uint64_t q;
  if (Escalado(v, dec, q)) {
    if (q != 0 && v < 0) out += '-';
    uint64_t p = kPot10[dec];
    AppUInt(out, q / p, minInteiros);
    if (dec > 0) {
      if (!semSeparador) out += DecimalSeparator;
      AppUInt(out, q % p, dec);
    }
    return;
  }
  DecimalText t = DecimalOf(v, dec);
  if (t.negative && !t.IsZero()) out += '-';
  if (static_cast<int>(t.intPart.size()) < minInteiros)
    out.append(static_cast<size_t>(minInteiros) - t.intPart.size(), '0');
  out += t.intPart;
  if (dec > 0) {
    if (!semSeparador) out += DecimalSeparator;
    out += t.fracPart;
  }
}

// Masks of the form "#...#0...0" or "#...#0...0.0...0": digits with at least as many integer
// digits as zeros before the point and exactly as many decimals as zeros after it, no grouping.
bool MascaraSimples(std::string_view m, int& minInteiros, int& decimais) {
  size_t i = 0;
  while (i < m.size() && m[i] == '#') ++i;
  size_t z = i;
  while (i < m.size() && m[i] == '0') ++i;
  minInteiros = static_cast<int>(i - z);
  if (minInteiros < 1) return false;
  decimais = 0;
  if (i == m.size()) return true;
  if (m[i] != '.') return false;
  ++i;
  size_t d = i;
  while (i < m.size() && m[i] == '0') ++i;
  decimais = static_cast<int>(i - d);
  return i == m.size() && decimais > 0;
}

size_t Caracteres(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Byte length of the first `n` characters.
size_t BytesDe(std::string_view s, size_t n) {
  size_t i = 0;
  while (i < s.size() && n > 0) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    --n;
  }
  return i;
}

std::string_view Aparar(std::string_view s) {
  size_t i = 0, j = s.size();
  while (i < j && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  while (j > i && static_cast<unsigned char>(s[j - 1]) <= ' ') --j;
  return s.substr(i, j - i);
}

std::string Formatar(std::string_view formato, std::initializer_list<std::string_view> args) {
  std::string r;
  r.reserve(formato.size() + 32);
  auto arg = args.begin();
  for (size_t i = 0; i < formato.size(); ++i) {
    char c = formato[i];
    if (c == '%' && i + 1 < formato.size()) {
      char n = formato[i + 1];
      if (n == 's') {
        if (arg != args.end()) r += *arg++;
        ++i;
        continue;
      }
      if (n == '%') {
        r += '%';
        ++i;
        continue;
      }
    }
    r += c;
  }
  return r;
}

// Position of the first byte of `s` at or after `i` that is not ASCII; s.size() when none.
size_t PrimeiroNaoAscii(std::string_view s, size_t i) {
  const size_t n = s.size();
  while (i + 8 <= n) {
    uint64_t bloco;
    std::memcpy(&bloco, s.data() + i, 8);
    if (bloco & 0x8080808080808080ULL) break;
    i += 8;
  }
  while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// True when the text holds the byte `d` or a control character (below a blank, or DEL), line
// breaks and tabs included; eight bytes at a time.
bool TemEspecial(std::string_view s, char d) {
  constexpr uint64_t kUns = 0x0101010101010101ULL, kAltos = 0x8080808080808080ULL;
  auto temZero = [](uint64_t v) { return ((v - kUns) & ~v & kAltos) != 0; };
  // A byte below 0x20 (bytes from 0x80 up, the parts of UTF-8 letters, never count).
  auto temControle = [](uint64_t v) { return ((v - kUns * 0x20) & ~v & kAltos) != 0; };
  const uint64_t md = kUns * static_cast<unsigned char>(d), mdel = kUns * 0x7F;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t v;
    std::memcpy(&v, s.data() + i, 8);
    if (temZero(v ^ md) || temControle(v) || temZero(v ^ mdel)) return true;
  }
  for (; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (s[i] == d || c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool Controle(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string ErroArquivo(const char* acao, const std::string& nome) {
  return std::string("Não foi possível ") + acao + " o arquivo \"" + nome + "\": " + SysErrorMessage(errno);
}

}  // namespace

// ---- TTXTClass ----------------------------------------------------------------------------------

// The Windows-1252 form of UTF-8 text. ASCII is copied as it is; each two-byte character is
// looked up once and remembered, so a long file pays the lookup once per distinct letter; longer
// sequences are decoded one character at a time. A character without a Windows-1252 form is
// written "?" and reported with its line.
std::string_view TTXTClass::ParaCp1252(std::string_view texto, std::string& saida) {
  size_t i = PrimeiroNaoAscii(texto, 0);
  if (i == texto.size()) return texto;
  // Per byte-pair code point: -1 not looked up yet, 256 no form, else the byte.
  thread_local std::array<int16_t, 0x800> memo = [] {
    std::array<int16_t, 0x800> m{};
    m.fill(-1);
    return m;
  }();
  saida.assign(texto.substr(0, i));
  const size_t n = texto.size();
  while (i < n) {
    size_t j = PrimeiroNaoAscii(texto, i);
    saida.append(texto.substr(i, j - i));
    i = j;
    if (i >= n) break;
    unsigned char c = static_cast<unsigned char>(texto[i]);
    if ((c & 0xE0) == 0xC0 && i + 1 < n && (static_cast<unsigned char>(texto[i + 1]) & 0xC0) == 0x80) {
      unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(texto[i + 1]) & 0x3Fu);
      if (cp >= 0x80) {
        int16_t& b = memo[cp];
        if (b < 0) {
          int x = CharToCp1252(cp);
          b = static_cast<int16_t>(x < 0 ? 256 : x);
        }
        if (b == 256) SemForma(texto, i, 2);
        saida += b == 256 ? '?' : static_cast<char>(b);
        i += 2;
        continue;
      }
    }
    // Any other sequence (three or four bytes, or bytes that are no UTF-8): character by character.
    size_t fim = i;
    while (fim < n && static_cast<unsigned char>(texto[fim]) >= 0x80) ++fim;
    size_t k = i;
    for (char32_t u : Utf8ToU32(texto.substr(i, fim - i))) {
      std::string um = U32ToUtf8(std::u32string(1, u));
      size_t tam = std::min(um.size(), fim - k);
      int x = CharToCp1252(u);
      if (x < 0) SemForma(texto, k, tam);
      saida += x < 0 ? '?' : static_cast<char>(x);
      k += tam;
    }
    i = fim;
  }
  return saida;
}

// Reports a character of the lines in `texto` that Windows-1252 cannot hold, with its line.
void TTXTClass::SemForma(std::string_view texto, size_t pos, size_t tam) {
  if (!OnError) return;
  size_t ini = texto.rfind('\n', pos);
  ini = ini == std::string_view::npos ? 0 : ini + 1;
  size_t fim = texto.find_first_of("\r\n", pos);
  if (fim == std::string_view::npos) fim = texto.size();
  std::string_view linha = texto.substr(ini, fim - ini);
  // The register of the line ("|0150|...") names it as the field messages do.
  std::string prefixo;
  if (!Delimitador.empty() && linha.substr(0, Delimitador.size()) == Delimitador) {
    std::string_view reg = linha.substr(Delimitador.size());
    reg = reg.substr(0, reg.find(Delimitador));
    if (!reg.empty()) prefixo = "(" + std::string(reg.substr(0, 1)) + "-" + std::string(reg) + ") ";
  }
  std::string caractere(texto.substr(pos, tam));
  if (!IsValidUtf8(caractere)) caractere = "\xEF\xBF\xBD";
  OnError(Formatar("%sO caractere \"%s\" não existe em Windows-1252 e foi gravado como \"?\" na linha \"%s\"!",
                   {prefixo, caractere, linha}));
}

TTXTClass::TTXTClass() = default;

int TTXTClass::Add(std::string_view linha, bool addDelimitador) {
  if (TrimString) linha = Aparar(linha);
  if (linha.empty()) return -1;
  Conteudo.Add(linha, addDelimitador ? std::string_view(Delimitador) : std::string_view());
  int indice = Conteudo.Count() - 1;
  if (linhasBuffer_ > 0 && Conteudo.Count() >= linhasBuffer_) WriteBuffer();
  return indice;
}

void TTXTClass::WriteBuffer() {
  if (nomeArquivo_.empty()) throw ETXTClassErro("\"NomeArquivo\" não especificado");
  std::string_view bytes = ParaCp1252(Conteudo.Bytes(), saida_);

  // An existing file is appended to, a missing one created (its folder must exist); a file
  // handed over with SetSaida stays open for the next batch.
  const bool propria = saida_fd_ < 0;
  int fd = propria ? ::open(nomeArquivo_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : saida_fd_;
  if (fd < 0) throw ETXTClassErro(ErroArquivo("abrir", nomeArquivo_));
  size_t feito = 0;
  while (feito < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + feito, bytes.size() - feito);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string msg = ErroArquivo("gravar", nomeArquivo_);
      if (propria) ::close(fd);
      throw ETXTClassErro(msg);
    }
    feito += static_cast<size_t>(n);
  }
  if (propria && ::close(fd) != 0) throw ETXTClassErro(ErroArquivo("gravar", nomeArquivo_));
  if (linhasBuffer_ > 0) Conteudo.Clear();
}

void TTXTClass::LoadFromFile() {
  if (nomeArquivo_.empty()) throw ETXTClassErro("\"Nome do Arquivo\" não especificado");
  std::string texto = Cp1252ToUtf8(LoadFile(nomeArquivo_));
  Conteudo.Clear();
  size_t i = 0;
  while (i < texto.size()) {
    size_t j = texto.find_first_of("\r\n", i);
    if (j == std::string::npos) j = texto.size();
    Conteudo.Add(std::string_view(texto).substr(i, j - i));
    if (j < texto.size() && texto[j] == '\r' && j + 1 < texto.size() && texto[j + 1] == '\n') ++j;
    i = j + 1;
  }
}

void TTXTClass::Reset() {
  Conteudo.Clear();
  if (nomeArquivo_.empty()) return;
  // An old file that stays would be appended to: refuse to go on instead.
  if (::unlink(nomeArquivo_.c_str()) != 0 && errno != ENOENT)
    throw ETXTClassErro(ErroArquivo("apagar", nomeArquivo_));
}

void TTXTClass::Check(bool condicao, std::string_view msg) {
  if (condicao || !OnError) return;
  OnError(std::string(msg));
}

void TTXTClass::Check(bool condicao, std::string_view formato,
                      std::initializer_list<std::string_view> args) {
  if (condicao || !OnError) return;
  OnError(Formatar(formato, args));
}

std::string TTXTClass::Prefixo() const {
  if (registroAtual_.empty()) return {};
  return "(" + registroAtual_.substr(0, 1) + "-" + registroAtual_ + ") ";
}

const TCampoLeiaute* TTXTClass::ProximoCampo() {
  if (!leiaute_) return nullptr;
  size_t i = campo_++;
  return i < leiaute_->campos.size() ? &leiaute_->campos[i] : nullptr;
}

// The text of one field cut or padded to `size` characters. A delimiter, a line break or any other
// control character (a tab) inside the value would break the line or the field: each becomes a
// blank and the change is reported.
// A value longer than its field (the size asked, else the layout's) is, in a free text, cut to its
// first characters and reported; in a code of a register line, refused (AppTextoLongo).
void TTXTClass::AppTexto(std::string& out, std::string_view valor, int size, char pad,
                         bool direita, const TCampoLeiaute* campo) {
  bool especial;
  if (Delimitador.size() == 1) {
    especial = TemEspecial(valor, Delimitador[0]);
  } else {
    especial = std::find_if(valor.begin(), valor.end(), Controle) != valor.end() ||
               (!Delimitador.empty() && valor.find(Delimitador) != std::string_view::npos);
  }
  if (especial) {
    AppTextoTrocado(out, valor, size, pad, direita, campo);
    return;
  }
  const int limite = size > 0 ? size : campo ? campo->tamanho : 0;
  if (limite <= 0) {
    out.append(valor);
    return;
  }
  size_t n = Caracteres(valor);
  if (n > static_cast<size_t>(limite)) {
    AppTextoLongo(out, valor, limite, campo);
    return;
  }
  if (size <= 0) {
    out.append(valor);
    return;
  }
  size_t tam = static_cast<size_t>(size);
  if (!direita) out.append(tam - n, pad);
  size_t ini = out.size();
  out.append(valor);
  if (direita) {
    out.append(tam - n, pad);
    if (pad == '?')
      for (size_t i = ini; i < out.size(); ++i)
        if (out[i] == ' ') out[i] = '?';
  }
}

// The rare paths, kept out of the one every field takes.
void TTXTClass::AppTextoTrocado(std::string& out, std::string_view valor, int size, char pad,
                                bool direita, const TCampoLeiaute* campo) {
  std::string limpo;
  limpo.reserve(valor.size());
  for (size_t i = 0; i < valor.size();) {
    if (!Delimitador.empty() && valor.compare(i, Delimitador.size(), Delimitador) == 0) {
      limpo += ' ';
      i += Delimitador.size();
    } else {
      char c = valor[i++];
      limpo += Controle(c) ? ' ' : c;
    }
  }
  Check(false,
        "%sO valor \"%s\" continha o delimitador \"%s\", quebra de linha ou caractere de controle, trocados "
        "por espaço!",
        {Prefixo(), limpo, Delimitador});
  AppTexto(out, limpo, size, pad, direita, campo);
}

// Within a register line, only a free text of the layout is cut: any other field (a code, a key,
// a number, a registration, or a field padded to a width, which only codes are) is refused at
// the end of the line, and the value goes in whole meanwhile. Outside a line the formatter cuts.
void TTXTClass::AppTextoLongo(std::string& out, std::string_view valor, int limite,
                              const TCampoLeiaute* campo) {
  if (registroAtual_.empty() || (campo && campo->conteudo == TConteudoCampo::Livre)) {
    AppTextoCortado(out, valor, limite, campo);
    return;
  }
  out.append(valor);
  if (!recusa_.empty()) return;  // the first field that does not fit is the one named
  std::string nome = campo ? campo->nome : "nº " + std::to_string(campo_);
  recusa_ = "o campo " + nome + " tem \"" + std::string(valor) + "\", " +
            std::to_string(Caracteres(valor)) + " caracteres, e o leiaute admite " +
            std::to_string(limite) +
            ". Um código, chave ou número não é gravado cortado: corrija o cadastro ou o "
            "documento e gere o arquivo de novo.";
}

void TTXTClass::AppTextoCortado(std::string& out, std::string_view valor, int size,
                                const TCampoLeiaute* campo) {
  std::string_view cortado = valor.substr(0, BytesDe(valor, static_cast<size_t>(size)));
  std::string tamTxt = (campo ? campo->nome + " (" : "(") + std::to_string(size);
  Check(false,
        "%sO valor \"%s\" excede o tamanho do campo %s caracteres) e foi gravado cortado: \"%s\"!",
        {Prefixo(), valor, tamTxt, cortado});
  out.append(cortado);
}

// "SER 1, NUM_DOC 000001234": the fields of a register line that name its document.
std::string TTXTClass::Identificacao(std::string_view linha) const {
  std::string_view reg = linha.substr(Delimitador.size());
  reg = reg.substr(0, reg.find(Delimitador));
  const TLeiauteRegistro* l = LeiauteRegistro(reg);
  if (!l || Delimitador.empty()) return {};
  std::vector<std::string_view> campos;
  size_t i = Delimitador.size();
  while (i <= linha.size()) {
    size_t j = linha.find(Delimitador, i);
    if (j == std::string_view::npos) j = linha.size();
    campos.push_back(linha.substr(i, j - i));
    i = j + Delimitador.size();
  }
  std::string r;
  for (size_t k = 0; k < l->campos.size() && k + 1 < campos.size(); ++k) {
    if (!l->campos[k].identifica) continue;
    if (!r.empty()) r += ", ";
    r += l->campos[k].nome + " " + std::string(campos[k + 1]);
  }
  return r;
}

void TTXTClass::FechaLinha(const std::string& linha) {
  if (!recusa_.empty()) Recusa(linha);
  if (leiaute_ && leiaute_->identifica) documento_ = linha;
}

void TTXTClass::Recusa(const std::string& linha) {
  // The register's own identification, else the document the line belongs to.
  std::string quem = leiaute_ && leiaute_->identifica ? Identificacao(linha) : std::string();
  // A line under a document shares the start of its code ("C1": C170 and C190 under C100).
  std::string_view reg = std::string_view(documento_).substr(std::min(Delimitador.size(), documento_.size()), 4);
  if (quem.empty() && reg.size() == 4 && reg.substr(0, 2) == std::string_view(registroAtual_).substr(0, 2)) {
    std::string doc = Identificacao(documento_);
    if (!doc.empty()) quem = "do " + std::string(reg) + " " + doc;
  }
  std::string msg = Prefixo() + "Registro " + registroAtual_ + (quem.empty() ? "" : " (" + quem + ")") +
                    ": " + recusa_;
  recusa_.clear();
  throw ECampoNaoCabe(msg);
}

// Trims the field that starts at `inicio` (delimiter included) at both ends.
void TTXTClass::TrimCampo(std::string& out, size_t inicio) {
  size_t fim = out.size();
  while (fim > inicio && static_cast<unsigned char>(out[fim - 1]) <= ' ') --fim;
  out.resize(fim);
  size_t i = inicio;
  while (i < out.size() && static_cast<unsigned char>(out[i]) <= ' ') ++i;
  if (i > inicio) out.erase(inicio, i - inicio);
}

void TTXTClass::AppLFill(std::string& out, std::string_view value, int size, bool nullable,
                         char pad) {
  AppLFillTexto(out, value, size, nullable, pad, ProximoCampo());
}

void TTXTClass::AppLFillTexto(std::string& out, std::string_view value, int size, bool nullable,
                              char pad, const TCampoLeiaute* campo) {
  if (nullable && value.empty()) {
    out += Delimitador;
    return;
  }
  size_t inicio = out.size();
  out += Delimitador;
  AppTexto(out, value, size, pad, false, campo);
  if (TrimString) TrimCampo(out, inicio);
}

void TTXTClass::AppLFill(std::string& out, int64_t value, int size, bool nullable, char pad) {
  AppLFillInteiro(out, value, size, nullable, pad, ProximoCampo());
}

void TTXTClass::AppLFillInteiro(std::string& out, int64_t value, int size, bool nullable, char pad,
                                const TCampoLeiaute* campo) {
  if (nullable && value == 0) {
    out += Delimitador;
    return;
  }
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  AppLFillTexto(out, std::string_view(buf, static_cast<size_t>(r.ptr - buf)), size, false, pad,
                campo);
}

void TTXTClass::AppLFill(std::string& out, double value, int size, int decimals, bool nullable,
                         char pad, std::string_view mask) {
  AppLFillNumero(out, value, size, decimals, nullable, pad, mask, ProximoCampo());
}

void TTXTClass::AppLFillNumero(std::string& out, double value, int size, int decimals,
                               bool nullable, char pad, std::string_view mask,
                               const TCampoLeiaute* campo) {
  std::string_view mascara = mask.empty() ? std::string_view(CurMascara) : mask;
  if (nullable && value == 0) {
    out += Delimitador;
    return;
  }
  if (!mascara.empty() && mascara != "#") {
    // Rounded to four decimals first (ties to even), then shaped by the mask.
    double v = std::nearbyint(value * 10000.0) / 10000.0;
    out += Delimitador;
    int minInteiros, decimais;
    if (MascaraSimples(mascara, minInteiros, decimais)) AppDecimal(out, v, decimais, minInteiros, false);
    else out += FormatFloat(mascara, v);
    return;
  }
  // No mask: the digits with `decimals` implied decimals.
  std::string digitos;
  AppDecimal(digitos, value, decimals < 1 ? 0 : decimals, 1, true);
  if (nullable) {
    int64_t n = 0;
    std::from_chars(digitos.data(), digitos.data() + digitos.size(), n);
    AppLFillInteiro(out, n, size, true, pad, campo);
  } else {
    AppLFillTexto(out, digitos, size, false, pad, campo);
  }
}

void TTXTClass::AppLFillData(std::string& out, TDateTime value, std::string_view mask,
                             bool nullable) {
  ProximoCampo();
  out += Delimitador;
  if (nullable && value == 0) return;
  if (mask == "ddmmyyyy") {
    int a, m, d;
    DecodeDate(value, a, m, d);
    AppUInt(out, static_cast<uint64_t>(d), 2);
    AppUInt(out, static_cast<uint64_t>(m), 2);
    AppUInt(out, static_cast<uint64_t>(a), 4);
    return;
  }
  out += FormatDateTime(mask, value);
}

void TTXTClass::AppDFill(std::string& out, double value, int decimals, bool nullable) {
  ProximoCampo();
  out += Delimitador;
  if (nullable && value == 0) return;
  AppDecimal(out, value, decimals < 1 ? 0 : decimals, 1, false);
}

void TTXTClass::AppVLFill(std::string& out, const Variant& value, int size, int decimals, char pad,
                          std::string_view mask) {
  const TCampoLeiaute* campo = ProximoCampo();
  if (std::holds_alternative<std::monostate>(value)) {
    out += Delimitador;
    return;
  }
  if (!std::holds_alternative<double>(value))
    throw ETXTClassErro("Parâmetro \"Value\" não possui um valor numérico.");
  AppLFillNumero(out, std::get<double>(value), size, decimals, false, pad, mask, campo);
}

void TTXTClass::AppVDFill(std::string& out, const Variant& value, int decimals) {
  if (std::holds_alternative<std::monostate>(value)) {
    ProximoCampo();
    out += Delimitador;
    return;
  }
  if (!std::holds_alternative<double>(value))
    throw ETXTClassErro("Parâmetro \"Value\" não possui um valor numérico.");
  AppDFill(out, std::get<double>(value), decimals, false);
}

void TTXTClass::AppRFill(std::string& out, std::string_view value, int size, char pad) {
  const TCampoLeiaute* campo = ProximoCampo();
  size_t inicio = out.size();
  out += Delimitador;
  AppTexto(out, value, size, pad, true, campo);
  if (TrimString) TrimCampo(out, inicio);
}

std::string TTXTClass::LFill(std::string_view value, int size, bool nullable, char pad) {
  std::string r;
  AppLFill(r, value, size, nullable, pad);
  return r;
}

std::string TTXTClass::LFill(int64_t value, int size, bool nullable, char pad) {
  std::string r;
  AppLFill(r, value, size, nullable, pad);
  return r;
}

std::string TTXTClass::LFill(double value, int size, int decimals, bool nullable, char pad,
                             std::string_view mask) {
  std::string r;
  AppLFill(r, value, size, decimals, nullable, pad, mask);
  return r;
}

std::string TTXTClass::LFill(TDateTime value, std::string_view mask, bool nullable) {
  std::string r;
  AppLFillData(r, value, mask, nullable);
  return r;
}

std::string TTXTClass::DFill(double value, int decimals, bool nullable) {
  std::string r;
  AppDFill(r, value, decimals, nullable);
  return r;
}

std::string TTXTClass::VLFill(const Variant& value, int size, int decimals, char pad,
                              std::string_view mask) {
  std::string r;
  AppVLFill(r, value, size, decimals, pad, mask);
  return r;
}

std::string TTXTClass::VDFill(const Variant& value, int decimals) {
  std::string r;
  AppVDFill(r, value, decimals);
  return r;
}

std::string TTXTClass::RFill(std::string_view value, int size, char pad) {
  std::string r;
  AppRFill(r, value, size, pad);
  return r;
}

// ---- TLinhaSped ---------------------------------------------------------------------------------

TLinhaSped::TLinhaSped(TTXTClass& txt, std::string_view registro, std::string_view leiaute)
    : t_(txt) {
  s_.swap(t_.buffer_);
  s_.clear();
  t_.registroAtual_.assign(registro);
  t_.recusa_.clear();
  t_.leiaute_ = nullptr;
  t_.AppLFill(s_, registro, 0, false, '0');
  // Lines of one register come in runs: the layout looked up last is asked first.
  if (leiaute.empty()) leiaute = registro;
  if (leiaute != t_.leiauteNome_) {
    t_.leiauteNome_.assign(leiaute);
    t_.leiauteAchado_ = LeiauteRegistro(leiaute);
  }
  t_.leiaute_ = t_.leiauteAchado_;
  t_.campo_ = 0;
  // A block's opening line starts its documents afresh.
  if (registro.size() == 4 && registro.substr(1) == "001") t_.documento_.clear();
}

TLinhaSped::~TLinhaSped() {
  t_.registroAtual_.clear();
  t_.leiaute_ = nullptr;
  t_.recusa_.clear();
  s_.clear();
  t_.buffer_.swap(s_);
}

}  // namespace sped
