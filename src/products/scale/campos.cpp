#include "products/scale/campos.h"

#include <charconv>
#include <cstdio>

#include "platform/rtl/cp1252.h"

namespace cargabal {

namespace {

// Appends the digits of `v` right-aligned in `width`; false (nothing appended) when the value
// is negative or has more digits than the field.
bool AppendInteger(std::string& out, int64_t v, int width, char fill) {
  if (v < 0) return false;
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  const int n = static_cast<int>(end - buf);
  if (n > width) return false;
  out.append(width - n, fill);
  out.append(buf, n);
  return true;
}

constexpr int64_t kPot10[] = {1, 10, 100, 1000, 10000};

// The fixed-point value with `decimals` implied decimals, truncated toward zero. Dividing the
// raw ten-thousandths by a power of ten is exact, so no floating-point error enters.
int64_t Escalado(Currency v, int decimals) { return v.Raw() / kPot10[4 - decimals]; }

std::string ValorTexto(int64_t v) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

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
  std::string r;
  if (!AppendInteger(r, value, width, fill)) return std::nullopt;
  return r;
}

std::optional<std::string> DecimalField(Currency value, int width, int decimals) {
  return IntegerField(Escalado(value, decimals), width, '0');
}

int32_t Checksum(std::string_view bytes) {
  uint32_t soma = 0;
  for (unsigned char c : bytes) soma += c;
  return static_cast<int32_t>(soma);
}

std::string ChecksumHex(int32_t soma, bool maiusculas) {
  char buf[16];
  std::snprintf(buf, sizeof buf, maiusculas ? "%04X" : "%04x", static_cast<unsigned>(soma));
  return buf;
}

std::optional<std::string> PrecoUrano(Currency value) {
  if (value < Currency()) return std::nullopt;
  std::string r = FormatCurr("000000.00", value);
  if (r.size() != 9) return std::nullopt;
  return r;
}

std::optional<std::string> PrecoURF32(Currency value) {
  if (value < Currency()) return std::nullopt;
  std::string r = FormatCurr("0.00", value);
  if (r.size() > 9) return std::nullopt;
  return PadLeft(r, 9, ' ');
}

std::string TextoArquivo(std::string_view utf8) {
  std::string r = Utf8ToCp1252(utf8);
  for (char& c : r)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return r;
}

int32_t CodigoInfoExtra(TCargaBalItem& item, TCargaBalModelo modelo) {
  auto& info = item.InformacaoExtra;
  switch (modelo) {
    case modFilizola:
    case modToledo:
    case modToledoMGV5:
    case modToledoMGV6:
      if (Length(info.Receita) < 3)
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

Registro& Registro::Inteiro(int64_t v, int width, char fill, std::string_view campo) {
  if (AppendInteger(linha_, v, width, fill)) return *this;
  if (v < 0) Negativo(campo, ValorTexto(v));
  NaoCabe(campo, ValorTexto(v), width);
}

Registro& Registro::Numero(int64_t v, int width, std::string_view campo) {
  return Inteiro(v, width, '0', campo);
}

Registro& Registro::NumeroBrancos(int64_t v, int width, std::string_view campo) {
  return Inteiro(v, width, ' ', campo);
}

Registro& Registro::Decimal(Currency v, int width, int decimals, std::string_view campo) {
  const int64_t e = Escalado(v, decimals);
  if (AppendInteger(linha_, e, width, '0')) return *this;
  if (e < 0) Negativo(campo, CurrToStr(v));
  NaoCabe(campo, CurrToStr(v), width);
}

Registro& Registro::Texto(std::string_view utf8, int width) {
  // Widths count written characters, so the field is cut and filled after conversion.
  const std::string t = TextoArquivo(utf8);
  if (static_cast<int>(t.size()) >= width) {
    linha_.append(t, 0, width);
  } else {
    linha_.append(t);
    linha_.append(width - t.size(), ' ');
  }
  return *this;
}

Registro& Registro::Codigo(std::string_view codigo, std::string_view campo, std::string_view valor) {
  if (codigo.empty()) SemCodigo(campo, valor);
  linha_.append(codigo);
  return *this;
}

Registro& Registro::Enumerado(int ordinal, int quantos, int width, std::string_view campo) {
  if (ordinal < 0 || ordinal >= quantos) SemCodigo(campo, ValorTexto(ordinal));
  AppendInteger(linha_, ordinal, width, '0');
  return *this;
}

Registro& Registro::Preco(const std::optional<std::string>& texto, Currency v, std::string_view campo) {
  if (!texto) {
    if (v < Currency()) Negativo(campo, CurrToStr(v));
    NaoCabe(campo, CurrToStr(v), 9);
  }
  linha_.append(*texto);
  return *this;
}

Registro& Registro::Soma(size_t desde, bool maiusculas) {
  linha_.append(ChecksumHex(Checksum(std::string_view(linha_).substr(desde)), maiusculas));
  return *this;
}

}  // namespace cargabal
