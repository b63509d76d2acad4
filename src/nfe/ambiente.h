#pragma once
// What the NF-e units take from the machine, each replaceable so that tests fix it:
//  - the clock: the program clock of platform/rtl (Now, Date; tests call SetClock);
//  - the machine's offset from UTC (DefinirFusoMaquina);
//  - the random source of the access keys' numeric codes (DefinirFonteAleatoria).
#include <cstdint>
#include <functional>

#include "platform/rtl/datetime.h"

namespace nfe {

// Offset of the machine's local time from UTC, in minutes (negative west of Greenwich), at the
// given local moment of the program clock.
using TFonteFusoMaquina = std::function<int(TDateTime momentoLocal)>;
void DefinirFusoMaquina(TFonteFusoMaquina fonte);   // empty: the machine's own time zone
int FusoMaquinaMinutos(TDateTime momentoLocal);

// A uniformly drawn integer in [0, limite).
using TFonteAleatoria = std::function<int64_t(int64_t limite)>;
void DefinirFonteAleatoria(TFonteAleatoria fonte);  // empty: the program's own generator
int64_t NumeroAleatorio(int64_t limite);

}  // namespace nfe
