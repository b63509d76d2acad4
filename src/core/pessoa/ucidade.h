#pragma once
// The city of a person's address on the register screens (customers, suppliers): the state's
// municipalities in a combo (TDM::PegaMunEst, items carrying the IBGE code) and the stored code.
// A stored code the list cannot show (a municipality the city table lacks) is kept as it was
// while the state stays the one it was shown with, so that saving the person never erases it.
#include <string>

#include "platform/ui/stdctrls.h"

class TCidadePessoa {
public:
  // Selects `est` in `uf`, fills `cid` with its municipalities when the state changed, and
  // selects the municipality of `codIBGE` (none when the list lacks it).
  void Mostra(TComboBox& uf, TComboBox& cid, const std::string& est, const std::string& codIBGE);
  // The code to save for state `est`: the chosen municipality's; with none chosen, the code
  // shown last for that same state; "" otherwise.
  std::string Codigo(const TComboBox& cid, const std::string& est) const;

private:
  std::string estMostrado_;     // the state whose municipalities the combo holds
  std::string estGuardado_;     // the state and code shown last
  std::string codGuardado_;     // only when the list could not show it
};
