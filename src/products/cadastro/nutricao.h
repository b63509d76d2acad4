#pragma once
// Rules of the nutrition page: the percentage of the daily value and the limits of the recipe
// text the scales print (characters per line, lines).
#include <string>

#include "platform/ui/types.h"

namespace produtos {

enum class TNutriente { Energia, Carboidratos, Proteinas, GordurasTotais, GordurasSaturadas, Fibras, Sodio };

// value / reference x 100, references of a 2000 kcal diet (energy 2000 kcal, carbohydrates
// 300 g, protein 75 g, total fat 55 g, saturated fat 22 g, fibre 25 g, sodium 2400 mg).
double PercentualVD(TNutriente n, double valor);

// Whether a key typed in the recipe with the caret on line `linha` (from 0) keeps the text
// within the limits: a full line takes only Backspace and Enter; Enter (or a line feed) is
// refused once the text has `maxLinhas` lines. A limit of 0 or less limits nothing.
bool AceitaTecla(const std::string& texto, int linha, TChar tecla, int maxColunas, int maxLinhas);

// The text held to the limits (pasted text): its first `maxLinhas` lines, each cut to
// `maxColunas` characters.
std::string AjustaTexto(const std::string& texto, int maxColunas, int maxLinhas);

}  // namespace produtos
