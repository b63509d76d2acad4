#pragma once
// The rows a new installation needs before the first product can be registered: units, origins,
// subgroup and tax kinds, alternative-code kinds, change reasons, the "DIVERSOS" group, subgroup
// and brand, and one tax code. Written once on a new local database (quirel-conecta
// --primeiro-operador) and by the screen tests' fixture, so both start alike.
class TDM;

namespace produtos {

// Writes what is missing (rows already there are kept). False when a statement failed (the
// data module's error log says which).
bool GravaConjuntoInicial(TDM& dm);

}  // namespace produtos
