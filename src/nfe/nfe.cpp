/*
 * Gives a new document its default country and builds two texts from stored fields: the version
 * attribute and the vehicle fuel description.
 */
#include "nfe/nfe.h"

#include <array>
#include <cmath>
#include <string_view>

#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

// Looked up by position: the entry for code n must stay at index n - 1, so new codes go at the end
// without gaps.
constexpr std::array<std::string_view, 18> kCombustiveis{
    "01 - ALCOOL", "02 - GASOLINA", "03 - DIESEL", "04 - GASOGENIO", "05 - GAS METANO",
    "06 - ELETRICO/FONTE INTERNA", "07 - ELETRICO/FONTE EXTERNA", "08 - GASOL/GAS NATURAL COMBUSTIVEL",
    "09 - ALCOOL/GAS NATURAL COMBUSTIVEL", "10 - DIESEL/GAS NATURAL COMBUSTIVEL",
    "11 - VIDE/CAMPO/OBSERVACAO", "12 - ALCOOL/GAS NATURAL VEICULAR", "13 - GASOLINA/GAS NATURAL VEICULAR",
    "14 - DIESEL/GAS NATURAL VEICULAR", "15 - GAS NATURAL VEICULAR", "16 - ALCOOL/GASOLINA",
    "17 - GASOLINA/ALCOOL/GAS NATURAL", "18 - GASOLINA/ELETRICO"};

}  // namespace

// Both addresses start out in Brazil and keep these values until something overwrites them.
TNFe::TNFe() {
  Emit.EnderEmit.xPais = "BRASIL";
  Emit.EnderEmit.cPais = 1058;
  Dest.EnderDest.xPais = "BRASIL";
  Dest.EnderDest.cPais = 1058;
}

std::string TInfNFe::VersaoStr() const {
  // Written by hand, not through the C library, so that no locale turns the point into a comma.
  long long centesimos = std::llround(Versao() * 100.0);
  std::string decimais = std::to_string(centesimos % 100);
  // Keeps two decimals: 4.0 gives 400 hundredths, remainder "0", padded to versao="4.00".
  if (decimais.size() < 2) decimais = "0" + decimais;
  return "versao=\"" + std::to_string(centesimos / 100) + "." + decimais + "\"";
}

std::string TveicProd::CombDescricao() const {
  // Text that is no integer becomes 0, which is outside the table.
  int64_t codigo = StrToIntDef(tpComb, 0);
  if (codigo >= 1 && codigo <= static_cast<int64_t>(kCombustiveis.size()))
    return std::string(kCombustiveis[static_cast<std::size_t>(codigo - 1)]);
  // An unknown code comes back as it was written, so "99" gives "99".
  return tpComb;
}

}  // namespace nfe
