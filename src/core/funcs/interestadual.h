#pragma once
// The ICMS of operations between states: the rate the two states give, the rate of imported
// goods, and which states an ICMS substitution agreement binds.
#include <string_view>

// The interstate ICMS rate of an operation from state `origem` to state `destino` (two letters
// each): 7 from the South or the Southeast (Espírito Santo apart) to the North, the Northeast,
// the Centre-West or Espírito Santo, 12 for every other pair of states. 0 when the two are the
// same state (no interstate operation) or either is not a state.
double AliquotaEntreEstados(std::string_view origem, std::string_view destino);

// The interstate rate of imported goods, whatever the states: origins 1, 2, 3 and 8 of the
// goods' origin table (foreign goods, and national goods of an import content above 40 %).
inline constexpr double kAliquotaImportados = 4;
bool OrigemImportada(std::string_view origem);

// Whether an agreement whose states are `estados` (as cdcad001.CadRec keeps them: "#SP#MG")
// binds the state `uf`.
bool ConvenioAbrange(std::string_view estados, std::string_view uf);
