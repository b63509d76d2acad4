#pragma once
// Field operations of the scale loading files. Every line is assembled in Windows-1252 bytes,
// the bytes the file will hold, so widths count written characters and checksums add up what
// the scale reads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// One record under construction for one item of one file, written straight at the end of the
// file's text `destino` (the line list hands it out and takes it back, see Linhas): the record
// is the bytes from where it began. A field that does not fit raises ECargaBal naming the
// product, the field and the file.
class Registro {
public:
  Registro(const TCargaBalItem& item, std::string_view arquivo, std::string& destino)
      : item_(item), arquivo_(arquivo), linha_(destino), inicio_(destino.size()) {}

  Registro& Numero(int64_t v, int width, std::string_view campo);         // zero-filled
  Registro& NumeroBrancos(int64_t v, int width, std::string_view campo);  // blank-filled
  Registro& Decimal(Currency v, int width, int decimals, std::string_view campo);
  Registro& Texto(std::string_view utf8, int width);   // cut to the width, as the layouts say
  Registro& Const(std::string_view bytes) { linha_.append(bytes); return *this; }
  Registro& Zeros(int n) { linha_.append(n, '0'); return *this; }
  Registro& Brancos(int n) { linha_.append(n, ' '); return *this; }
  // A one-character code; `codigo` empty means the value has no code in this file.
  Registro& Codigo(std::string_view codigo, std::string_view campo, std::string_view valor);
  // An enumeration written as its ordinal in `width` digits; `quantos` values have a code.
  Registro& Enumerado(int ordinal, int quantos, int width, std::string_view campo);
  // A price already formatted by PrecoUrano or PrecoURF32 (empty when it did not fit).
  Registro& Preco(const std::optional<std::string>& texto, Currency v, std::string_view campo);
  // Checksum of the bytes from `desde` to the end, in hexadecimal of at least four digits.
  Registro& Soma(size_t desde, bool maiusculas);

  std::string_view Linha() const { return std::string_view(linha_).substr(inicio_); }

  [[noreturn]] void NaoCabe(std::string_view campo, std::string_view valor, int width) const;
  [[noreturn]] void Negativo(std::string_view campo, std::string_view valor) const;
  [[noreturn]] void SemCodigo(std::string_view campo, std::string_view valor) const;
  [[noreturn]] void NaoNumerico(std::string_view campo, std::string_view valor) const;

private:
  Registro& Inteiro(int64_t v, int width, char fill, std::string_view campo);

  const TCargaBalItem& item_;
  std::string_view arquivo_;
  std::string& linha_;   // the file's text; the record begins at inicio_
  size_t inicio_;
};

}  // namespace cargabal
