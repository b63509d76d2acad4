#pragma once
// The shares of a composite product's formula. What they leave to 100 % is the formula's loss,
// so they may add up to less, never to more: a formula of 110 % would take 11 units of its
// components into stock for every 10 produced.
#include <string>

#include "platform/rtl/sysutils.h"

namespace composto {

// Whether shares adding up to `soma` percent (four decimals, as stored) pass 100 %.
inline bool PassaDe100(double soma) { return RoundTo(soma, 4) > 100; }

// The refusal of formula `nome` whose shares add up to `soma` percent.
inline std::string SomaRecusada(const std::string& nome, double soma) {
  return "As participações da composição " + nome + " somam " + FormatFloat("##0.0000", soma) +
         "%, mais que 100% !!!";
}

}  // namespace composto
