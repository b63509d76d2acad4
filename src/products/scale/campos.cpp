#include "products/scale/campos.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/rtl/cp1252.h"
#include "platform/rtl/sysutils.h"

namespace cargabal {

namespace {

std::string ValorTexto(int64_t v) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

// Writes the file bytes of the first characters of `utf8` into [p, fim) and returns where they
// end: one Windows-1252 byte per character ('?' when it has none), control characters as
// blanks. Most texts are ASCII, which is copied without decoding.
char* BytesArquivo(std::string_view utf8, char* p, char* fim) {
  size_t i = 0;
  // Eight bytes at a time while they are all printable ASCII: no high bit, none below a blank,
  // none DEL.
  constexpr uint64_t kUns = 0x0101010101010101ull, kAltos = 0x8080808080808080ull;
  while (fim - p >= 8 && utf8.size() - i >= 8) {
    uint64_t w;
    std::memcpy(&w, utf8.data() + i, 8);
    const uint64_t abaixoBranco = (w - 0x20 * kUns) & ~w;
    const uint64_t x7f = w ^ (0x7F * kUns);
    const uint64_t del = (x7f - kUns) & ~x7f;
    if (((w | abaixoBranco | del) & kAltos) != 0) break;
    std::memcpy(p, &w, 8);
    p += 8;
    i += 8;
  }
  while (p < fim && i < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      *p++ = c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
      ++i;
      continue;
    }
    // A sequence never decodes below U+0080 (overlong forms are invalid), so its byte is
    // never a control character.
    const int b = CharToCp1252(DecodeUtf8(utf8, i));
    *p++ = b < 0 ? '?' : static_cast<char>(b);
  }
  return p;
}

// Cents of a price not below zero, rounded half up as FormatCurr rounds.
int64_t Centavos(Currency v) { return v.Raw() / 100 + (v.Raw() % 100 >= 50 ? 1 : 0); }

}  // namespace

std::string PadRight(std::string_view s, int width, char fill) {
  if (width >= 1 && static_cast<size_t>(width) < s.size()) return std::string(s.substr(0, width));
  std::string r(s);
  if (static_cast<int64_t>(r.size()) < width) r.append(width - r.size(), fill);
  return r;
}

std::string PadLeft(std::string_view s, int width, char fill) {
  if (width >= 1 && static_cast<size_t>(width) < s.size()) return std::string(s.substr(0, width));
  std::string r;
  if (static_cast<int64_t>(s.size()) < width) r.assign(width - s.size(), fill);
  r.append(s);
  return r;
}

std::optional<std::string> IntegerField(int64_t value, int width, char fill) {
  if (!numero::Cabe(value, width)) return std::nullopt;
  std::string r(static_cast<size_t>(width) + numero::kFolga, fill);
  numero::Digitos(r.data(), value, width, fill);
  r.resize(static_cast<size_t>(width));
  return r;
}

std::optional<std::string> DecimalField(Currency value, int width, int decimals) {
  return IntegerField(numero::Escalado(value, decimals), width, '0');
}

int32_t Checksum(std::string_view bytes) {
  uint32_t soma = 0;
  for (unsigned char c : bytes) soma += c;
  return static_cast<int32_t>(soma);
}

std::string ChecksumHex(int32_t soma, bool maiusculas) {
  const char* digitos = maiusculas ? "0123456789ABCDEF" : "0123456789abcdef";
  char buf[8];
  char* p = buf + sizeof buf;
  auto v = static_cast<uint32_t>(soma);
  // "%04X": every digit, and zeros in front up to four.
  while (v != 0 || buf + sizeof buf - p < 4) {
    *--p = digitos[v & 0xF];
    v >>= 4;
  }
  return std::string(p, buf + sizeof buf);
}

// Both are the masks "000000.00" and "0.00" of FormatCurr with its decimal comma, written
// directly: the masks were parsed again for every product.
std::optional<std::string> PrecoUrano(Currency value) {
  if (value < Currency()) return std::nullopt;
  const int64_t c = Centavos(value);
  if (c > 99999999) return std::nullopt;
  std::string r(9, '0');
  r[6] = DecimalSeparator;
  int64_t resto = c;
  for (int k : {8, 7, 5, 4, 3, 2, 1, 0}) {
    r[k] = static_cast<char>('0' + resto % 10);
    resto /= 10;
  }
  return r;
}

std::optional<std::string> PrecoURF32(Currency value) {
  if (value < Currency()) return std::nullopt;
  const int64_t c = Centavos(value);
  if (c > 99999999) return std::nullopt;
  std::string r(9, ' ');
  r[6] = DecimalSeparator;
  r[8] = static_cast<char>('0' + c % 10);
  r[7] = static_cast<char>('0' + c / 10 % 10);
  int64_t inteiro = c / 100;
  int k = 5;
  do {
    r[k--] = static_cast<char>('0' + inteiro % 10);
    inteiro /= 10;
  } while (inteiro > 0);
  return r;
}

std::string TextoArquivo(std::string_view utf8) {
  std::string r(utf8.size(), ' ');   // never more bytes than the UTF-8 text has
  r.resize(BytesArquivo(utf8, r.data(), r.data() + r.size()) - r.data());
  return r;
}

bool TemCaracteres(std::string_view utf8, int n) {
  size_t i = 0;
  for (int k = 0; k < n; ++k) {
    if (i >= utf8.size()) return false;
    DecodeUtf8(utf8, i);
  }
  return true;
}

int32_t CodigoInfoExtra(TCargaBalItem& item, TCargaBalModelo modelo) {
  auto& info = item.InformacaoExtra;
  switch (modelo) {
    case modFilizola:
    case modToledo:
    case modToledoMGV5:
    case modToledoMGV6:
      if (!TemCaracteres(info.Receita, 3))
        info.Codigo = 0;
      else if (info.Codigo == 0)
        info.Codigo = item.Codigo;
      break;
    default:
      break;
  }
  return info.Codigo;
}

std::string_view CodigoLetra(TCargaBalTipoVenda t) {
  switch (t) {
    case tpvPeso: return "P";
    case tpvUnidade: return "U";
    default: return {};
  }
}

std::string_view CodigoDigitoA(TCargaBalTipoVenda t) {
  switch (t) {
    case tpvPeso: return "0";
    case tpvUnidade: return "1";
    default: return {};
  }
}

std::string_view CodigoDigitoB(TCargaBalTipoVenda t) {
  switch (t) {
    case tpvPeso: return "0";
    case tpvUnidade: return "1";
    case tpvEAN13: return "2";
    case tpvEAN13Und: return "5";
    default: return {};
  }
}

std::string_view CodigoDigitoC(TCargaBalTipoVenda t) {
  switch (t) {
    case tpvPeso: return "0";
    case tpvUnidade: return "6";
    default: return {};
  }
}

// ---- Registro -------------------------------------------------------------------------------

namespace {

std::string Produto(const TCargaBalItem& item) {
  return "Produto " + ValorTexto(item.Codigo) + " - " + item.Descricao + ": o campo \"";
}

}  // namespace

void Registro::NaoCabe(std::string_view campo, std::string_view valor, int width) const {
  std::string msg = Produto(item_);
  msg.append(campo).append("\" (").append(valor).append(") não cabe nas ");
  msg.append(ValorTexto(width)).append(" posições do arquivo ").append(arquivo_).append("!");
  throw ECargaBal(msg);
}

void Registro::Negativo(std::string_view campo, std::string_view valor) const {
  std::string msg = Produto(item_);
  msg.append(campo).append("\" não aceita valor negativo (").append(valor);
  msg.append(") no arquivo ").append(arquivo_).append("!");
  throw ECargaBal(msg);
}

void Registro::SemCodigo(std::string_view campo, std::string_view valor) const {
  std::string msg = Produto(item_);
  msg.append(campo).append("\" (").append(valor).append(") não tem código no arquivo ");
  msg.append(arquivo_).append("!");
  throw ECargaBal(msg);
}

void Registro::NaoNumerico(std::string_view campo, std::string_view valor) const {
  std::string msg = Produto(item_);
  msg.append(campo).append("\" (").append(valor).append(") só aceita dígitos no arquivo ");
  msg.append(arquivo_).append("!");
  throw ECargaBal(msg);
}

void Registro::Recusar(int64_t v, int width, std::string_view campo) const {
  if (v < 0) Negativo(campo, ValorTexto(v));
  NaoCabe(campo, ValorTexto(v), width);
}

void Registro::RecusarDecimal(Currency v, int width, int decimals, std::string_view campo) const {
  if (numero::Escalado(v, decimals) < 0) Negativo(campo, CurrToStr(v));
  NaoCabe(campo, CurrToStr(v), width);
}

Registro& Registro::Texto(std::string_view utf8, int width) {
  // Widths count written characters, one byte each: the text is converted into the field up
  // to the width and the rest filled with blanks.
  if (width <= 0) return *this;
  char* p = linha_.Mais(static_cast<size_t>(width));
  char* fim = p + width;
  char* q = BytesArquivo(utf8, p, fim);
  std::memset(q, ' ', static_cast<size_t>(fim - q));
  return *this;
}

Registro& Registro::Codigo(std::string_view codigo, std::string_view campo, std::string_view valor) {
  if (codigo.empty()) SemCodigo(campo, valor);
  linha_.Append(codigo);
  return *this;
}

Registro& Registro::Enumerado(int ordinal, int quantos, int width, std::string_view campo) {
  if (ordinal < 0 || ordinal >= quantos) SemCodigo(campo, ValorTexto(ordinal));
  // The layouts give every code room enough; the check only keeps the record in bounds.
  if (numero::Cabe(ordinal, width)) numero::Digitos(linha_.Mais(static_cast<size_t>(width)), ordinal, width, '0');
  return *this;
}

Registro& Registro::Preco(const std::optional<std::string>& texto, Currency v, std::string_view campo) {
  if (!texto) {
    if (v < Currency()) Negativo(campo, CurrToStr(v));
    NaoCabe(campo, CurrToStr(v), 9);
  }
  linha_.Append(*texto);
  return *this;
}

Registro& Registro::Soma(size_t desde, bool maiusculas) {
  linha_.Append(ChecksumHex(Checksum(Linha().substr(desde)), maiusculas));
  return *this;
}

// ---- Bloco ----------------------------------------------------------------------------------

void Bloco::Crescer(size_t n) {
  // Room for a block of lines and a record past it at once, then doubled when a record is
  // larger than that; always with the slack that a number's field may write past its end.
  size_t cap = std::max<size_t>(cap_ * 2, kBloco + (16u << 10));
  if (cap - tam_ < n + numero::kFolga) cap = tam_ + n + numero::kFolga;
  auto novo = std::make_unique_for_overwrite<char[]>(cap);
  if (tam_ > 0) std::memcpy(novo.get(), dados_.get(), tam_);
  dados_ = std::move(novo);
  cap_ = cap;
}

void Bloco::DescartarInicio(size_t n) {
  if (n < tam_) std::memmove(dados_.get(), dados_.get() + n, tam_ - n);
  tam_ = n < tam_ ? tam_ - n : 0;
}

}  // namespace cargabal
