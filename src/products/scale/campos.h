#pragma once
// Field operations of the scale loading files. Every line is assembled in Windows-1252 bytes,
// the bytes the file will hold, so widths count written characters and checksums add up what
// the scale reads.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/currency.h"
#include "products/scale/cargabal.h"

namespace cargabal {

// Left-aligned field: the first `width` bytes of `s` when it is longer, else `s` filled on the
// right up to `width`. A width below 1 leaves `s` as it is.
std::string PadRight(std::string_view s, int width, char fill = ' ');
// Right-aligned field: the same cut (it keeps the first bytes), else filled on the left.
std::string PadLeft(std::string_view s, int width, char fill = ' ');

// Digits of a whole number, right-aligned and filled to `width`. Empty when the value is
// negative or has more digits than the field: a code is never cut into another valid one.
std::optional<std::string> IntegerField(int64_t value, int width, char fill = '0');
// Fixed-point value times 10^decimals, truncated toward zero, as a zero-filled IntegerField;
// the decimals are implied (7.90 in 7 with 2 decimals is "0000790").
std::optional<std::string> DecimalField(Currency value, int width, int decimals);
// Sum of the byte values of a line as written.
int32_t Checksum(std::string_view bytes);
// Hexadecimal digits of a checksum, at least four ("0A3F"; "1000A" above 0xFFFF).
std::string ChecksumHex(int32_t soma, bool maiusculas);

// Prices in decimal-comma text, independent of the machine's regional settings.
// Urano: at least six integer digits and two decimals, rounded ("000039,90"); empty when
// negative or wider than nine characters.
std::optional<std::string> PrecoUrano(Currency value);
// URF32: two decimals, no thousands grouping, blanks in front up to nine ("  1234,50").
std::optional<std::string> PrecoURF32(Currency value);

// UTF-8 text of the program to the bytes of a file field: Windows-1252, and line breaks, tabs
// and other control characters as blanks so that a typed text never splits a record.
std::string TextoArquivo(std::string_view utf8);

// Number written for an item's extra information. For Filizola, Toledo, MGV5 and MGV6 a recipe
// shorter than three characters means none (0) and a recipe without a number takes the item's
// code; the result is stored into the item. Other models return the number unchanged.
int32_t CodigoInfoExtra(TCargaBalItem& item, TCargaBalModelo modelo);

// Sale-type codes; empty where a table has no code for the type.
std::string_view CodigoLetra(TCargaBalTipoVenda t);   // "P", "U"
std::string_view CodigoDigitoA(TCargaBalTipoVenda t);  // "0", "1"
std::string_view CodigoDigitoB(TCargaBalTipoVenda t);  // "0", "1", "2", "5"
std::string_view CodigoDigitoC(TCargaBalTipoVenda t);  // "0", "6"

// At least `n` characters (UTF-8 code points, as Length counts them), without counting the rest.
bool TemCaracteres(std::string_view utf8, int n);

// Numbers written in fixed-width fields, at the pace of a whole load: no text is made for a
// field, the digits go straight into its place.
namespace numero {

// A field may be written up to this many bytes past its end: its fill goes in as whole words
// before the digits, which is cheaper than a byte at a time. The room after a field always has
// it (Bloco).
inline constexpr size_t kFolga = 16;

// Powers of ten up to 10^18: a value below 10^width has at most `width` digits.
inline constexpr int64_t kPot10[] = {1,
                                     10,
                                     100,
                                     1000,
                                     10000,
                                     100000,
                                     1000000,
                                     10000000,
                                     100000000,
                                     1000000000,
                                     10000000000,
                                     100000000000,
                                     1000000000000,
                                     10000000000000,
                                     100000000000000,
                                     1000000000000000,
                                     10000000000000000,
                                     100000000000000000,
                                     1000000000000000000};

// The value is not negative and has no more digits than the field (zero has one). Every int64
// has at most 19 digits.
inline bool Cabe(int64_t v, int width) {
  if (v < 0 || width < 1) return false;
  return width > 18 || v < kPot10[width];
}

// Two digits of every number below 100, side by side.
struct Pares {
  char d[200];
  constexpr Pares() : d() {
    for (int i = 0; i < 100; ++i) {
      d[2 * i] = static_cast<char>('0' + i / 10);
      d[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
inline constexpr Pares kPares;

// Writes the digits of `v` ending just before `q`, two at a time; returns where they begin.
template <class T>
inline char* DigitosAte(char* q, T v) {
  while (v >= 100) {
    const auto r = static_cast<unsigned>(v % 100);
    v /= 100;
    q -= 2;
    std::memcpy(q, kPares.d + 2 * r, 2);
  }
  if (v >= 10) {
    q -= 2;
    std::memcpy(q, kPares.d + 2 * v, 2);
  } else {
    *--q = static_cast<char>('0' + v);
  }
  return q;
}

// The digits of a value that fits (Cabe), right-aligned in [p, p + width) with `fill` in
// front; the kFolga bytes after the field may be overwritten.
inline void Digitos(char* p, int64_t valor, int width, char fill) {
  if (width <= 16) {
    const uint64_t f = static_cast<unsigned char>(fill) * 0x0101010101010101ull;
    std::memcpy(p, &f, 8);
    std::memcpy(p + 8, &f, 8);
  } else {
    std::memset(p, fill, static_cast<size_t>(width));
  }
  const auto v = static_cast<uint64_t>(valor);
  // Nearly every value fits 32 bits, whose division is the cheaper.
  if (v <= UINT32_MAX)
    DigitosAte(p + width, static_cast<uint32_t>(v));
  else
    DigitosAte(p + width, v);
}

// The fixed-point value with `decimals` implied decimals, truncated toward zero. Dividing the
// raw ten-thousandths by a power of ten is exact, so no floating-point error enters; each
// divisor is a constant, which the compiler turns into a multiplication.
inline int64_t Escalado(Currency v, int decimals) {
  switch (decimals) {
    case 0: return v.Raw() / 10000;
    case 1: return v.Raw() / 1000;
    case 2: return v.Raw() / 100;
    case 3: return v.Raw() / 10;
    default: return v.Raw();
  }
}

}  // namespace numero

// Lines go to the file in blocks of about this size (Linhas): the room of one is reused
// instead of growing with the file.
inline constexpr size_t kBloco = 256u << 10;

// The bytes of a file being built, in room that grows and is kept: a field takes its whole
// width at once (Mais) and is written in place, so a record costs no check of room per byte.
class Bloco {
public:
  Bloco() = default;
  Bloco(const Bloco&) = delete;
  Bloco& operator=(const Bloco&) = delete;

  size_t Tamanho() const { return tam_; }
  std::string_view Vista() const { return {dados_.get(), tam_}; }
  // `n` more bytes at the end, not yet written; numero::kFolga bytes after them are room too.
  char* Mais(size_t n) {
    if (cap_ - tam_ < n + numero::kFolga) Crescer(n);
    char* p = dados_.get() + tam_;
    tam_ += n;
    return p;
  }
  void Append(std::string_view s) {
    if (!s.empty()) std::memcpy(Mais(s.size()), s.data(), s.size());
  }
  void Append(size_t n, char c) {
    if (n > 0) std::memset(Mais(n), c, n);
  }
  void Cortar(size_t n) { tam_ = n; }   // keeps the first n bytes, n not above Tamanho
  void DescartarInicio(size_t n);     // drops the first n bytes, keeping the room

private:
  void Crescer(size_t n);

  std::unique_ptr<char[]> dados_;
  size_t tam_ = 0, cap_ = 0;
};

// One record under construction for one item of one file, written straight at the end of the
// file's bytes `destino` (the line list hands it out and takes it back, see Linhas): the record
// is the bytes from where it began. A field that does not fit raises ECargaBal naming the
// product, the field and the file.
class Registro {
public:
  Registro(const TCargaBalItem& item, std::string_view arquivo, Bloco& destino)
      : item_(item), arquivo_(arquivo), linha_(destino), inicio_(destino.Tamanho()) {}

  Registro& Numero(int64_t v, int width, std::string_view campo) {   // zero-filled
    return Inteiro(v, width, '0', campo);
  }
  Registro& NumeroBrancos(int64_t v, int width, std::string_view campo) {   // blank-filled
    return Inteiro(v, width, ' ', campo);
  }
  Registro& Decimal(Currency v, int width, int decimals, std::string_view campo) {
    const int64_t e = numero::Escalado(v, decimals);
    if (!numero::Cabe(e, width)) [[unlikely]]
      RecusarDecimal(v, width, decimals, campo);
    numero::Digitos(linha_.Mais(static_cast<size_t>(width)), e, width, '0');
    return *this;
  }
  Registro& Texto(std::string_view utf8, int width);   // cut to the width, as the layouts say
  Registro& Const(std::string_view bytes) { linha_.Append(bytes); return *this; }
  Registro& Zeros(int n) { linha_.Append(n, '0'); return *this; }
  Registro& Brancos(int n) { linha_.Append(n, ' '); return *this; }
  // A one-character code; `codigo` empty means the value has no code in this file.
  Registro& Codigo(std::string_view codigo, std::string_view campo, std::string_view valor);
  // An enumeration written as its ordinal in `width` digits; `quantos` values have a code.
  Registro& Enumerado(int ordinal, int quantos, int width, std::string_view campo);
  // A price already formatted by PrecoUrano or PrecoURF32 (empty when it did not fit).
  Registro& Preco(const std::optional<std::string>& texto, Currency v, std::string_view campo);
  // Checksum of the bytes from `desde` to the end, in hexadecimal of at least four digits.
  Registro& Soma(size_t desde, bool maiusculas);

  std::string_view Linha() const { return linha_.Vista().substr(inicio_); }

  [[noreturn]] void NaoCabe(std::string_view campo, std::string_view valor, int width) const;
  [[noreturn]] void Negativo(std::string_view campo, std::string_view valor) const;
  [[noreturn]] void SemCodigo(std::string_view campo, std::string_view valor) const;
  [[noreturn]] void NaoNumerico(std::string_view campo, std::string_view valor) const;

private:
  Registro& Inteiro(int64_t v, int width, char fill, std::string_view campo) {
    if (!numero::Cabe(v, width)) [[unlikely]]
      Recusar(v, width, campo);
    numero::Digitos(linha_.Mais(static_cast<size_t>(width)), v, width, fill);
    return *this;
  }
  // The value does not fit its field: negative or too many digits.
  [[noreturn]] void Recusar(int64_t v, int width, std::string_view campo) const;
  [[noreturn]] void RecusarDecimal(Currency v, int width, int decimals, std::string_view campo) const;

  const TCargaBalItem& item_;
  std::string_view arquivo_;
  Bloco& linha_;   // the file's bytes; the record begins at inicio_
  size_t inicio_;
};

}  // namespace cargabal
