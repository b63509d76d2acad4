/*
 * Answers by comparing trimmed text with fixed lists; state codes are also put in upper case, so "
 * sp" counts as "SP". The two state lists share no code and together cover the 26 states and the
 * Federal District, which the rate relies on to tell a state from any other text.
 */
#include "core/funcs/interestadual.h"

#include <array>
#include <string>

#include "platform/rtl/sysutils.h"

namespace {

// The states by region: the South and the Southeast without Espírito Santo on one side, every
// other state on the other.
constexpr std::array<std::string_view, 6> kSulSudeste = {"SP", "RJ", "MG", "PR", "SC", "RS"};
constexpr std::array<std::string_view, 21> kDemais = {"ES", "AC", "AL", "AM", "AP", "BA", "CE", "DF", "GO", "MA", "MS",
                                                      "MT", "PA", "PB", "PE", "PI", "RN", "RO", "RR", "SE", "TO"};

template <size_t N>
bool Em(const std::array<std::string_view, N>& lista, std::string_view uf) {
  for (std::string_view e : lista)
    if (e == uf) return true;
  return false;
}

}  // namespace

double AliquotaEntreEstados(std::string_view origem, std::string_view destino) {
  const std::string o = UpperCase(Trim(origem)), d = UpperCase(Trim(destino));
  const bool oSul = Em(kSulSudeste, o), dSul = Em(kSulSudeste, d);
  // Without the list tests an unknown code would pass for a state outside the South and get 7 or
  // 12.
  if ((!oSul && !Em(kDemais, o)) || (!dSul && !Em(kDemais, d)) || o == d) return 0;
  // SP to BA gives 7; BA to SP and SP to RJ give 12.
  return oSul && !dSul ? 7 : 12;
}

bool OrigemImportada(std::string_view origem) {
  const std::string o = Trim(origem);
  return o == "1" || o == "2" || o == "3" || o == "8";
}

bool ConvenioAbrange(std::string_view estados, std::string_view uf) {
  const std::string u = UpperCase(Trim(uf));
  // The length test keeps a piece such as "SP#MG" from matching as one state.
  if (u.size() != 2) return false;
  std::string e;
  for (char c : UpperCase(estados))
    if (c != ' ') e += c;
  // The added "#" closes the last code, so "MG" is found in "#SP#MG" too.
  return (e + "#").find("#" + u + "#") != std::string::npos;
}
