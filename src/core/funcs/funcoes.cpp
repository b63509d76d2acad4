#include "core/funcs/funcoes.h"

#include <cmath>

#include "platform/os/os.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

std::string MoedaSQL(Currency amount) {
  std::string t = FormatCurr("#########0.00", amount);
  size_t comma = t.find(DecimalSeparator);
  return t.substr(0, comma) + "." + t.substr(t.size() - 2);
}

std::string NumSQL(std::string_view text) {
  std::string t = Trim(text);
  std::string out = "0";
  for (char c : t) {
    if (c == ',') out += '.';
    else if (c != '.') out += c;
  }
  // what may follow the leading "0": an optional sign, digits, one point, digits
  size_t i = 1;
  bool sign = i < out.size() && (out[i] == '-' || out[i] == '+');
  if (sign) ++i;
  size_t digits = 0, points = 0;
  bool ok = true;
  for (; i < out.size(); ++i) {
    if (out[i] >= '0' && out[i] <= '9') ++digits;
    else if (out[i] == '.' && ++points == 1) continue;
    else { ok = false; break; }
  }
  if (!ok || (sign && digits == 0))
    throw EConvertError("'" + std::string(text) + "' não é um número válido");
  return out;
}

int64_t TempoOcioso() {
  uint64_t now = GetTickCount(), last = LastInputTick();
  return now > last ? static_cast<int64_t>((now - last) / 1000) : 0;
}

std::string Embaralha(std::string_view text, std::string_view key) {
  if (key.empty()) throw Exception("Embaralha: a chave não pode ser vazia");
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
  return out;
}

// The running program knows its own stamp: reading its file (hundreds of megabytes with debug
// information) to find it cost seconds and memory at every start and every NF-e.
std::string VersaoExe() { return ProgramVersion(); }

std::string VersaoArquivo(const std::string& fileName) {
  try {
    return ReadFileVersion(fileName);
  } catch (...) {
    return "#####";
  }
}

std::string SoNumeros(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string NomeMes(int month) {
  static const std::string_view table =
      "JANEIRO  FEVEREIROMARCO    ABRIL    MAIO     JUNHO    JULHO    AGOSTO   SETEMBRO OUTUBRO  NOVEMBRO DEZEMBRO ";
  if (month > 12) return {};
  if (month < 1) month = 1;
  return std::string(table.substr((month - 1) * 9, 9));
}

double TruncaDec(int n, double value) {
  // The power is kept in single precision, as the screens computed it; the product is rounded
  // to nine places first so that 0.29 * 100 = 28.999999999999996 counts as 29.
  double power = static_cast<double>(static_cast<float>(std::pow(10.0, n)));
  double product = RoundTo(value * power, 9);
  return std::trunc(product) / power;
}
