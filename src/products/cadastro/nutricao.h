#pragma once
// Rules of the nutrition page: the percentage of the daily value and the recipe text the scales
// print (its letters, its lines and their limits).
#include <string>

#include "platform/ui/types.h"

namespace produtos {

enum class TNutriente { Energia, Carboidratos, Proteinas, GordurasTotais, GordurasSaturadas, Fibras, Sodio };

// value / reference x 100, references of a 2000 kcal diet (energy 2000 kcal, carbohydrates
// 300 g, protein 75 g, total fat 55 g, saturated fat 22 g, fibre 25 g, sodium 2400 mg).
double PercentualVD(TNutriente n, double valor);

// The accented letters the tills and the scales print as plain ones (À Á Â Ã as A, Ç as C, ...):
// the key filter of the description and of the recipe. Any other character stays as it is.
TChar LetraSimples(TChar c);

// The lines of a recipe text (one for an empty text; a text ending in a line break has an
// empty last line, where the caret stands).
int LinhasDaReceita(const std::string& texto);

// The recipe as the scales take it: accented letters as plain ones and every line longer than
// `maxColunas` broken into lines of at most that many characters, at the last blank that keeps
// the line within them (the blank becomes the break) or, without one, at the limit. Nothing
// typed is dropped. (linha, coluna), a caret in `texto` (from 0), moves to the same place in
// the result. A limit of 0 or less breaks nothing.
std::string QuebraReceita(const std::string& texto, int maxColunas, int& linha, int& coluna);
std::string QuebraReceita(const std::string& texto, int maxColunas);

// The recipe for a scale's text field, which the scale prints `colunas` characters a line:
// broken as above and every line but the last filled with blanks to `colunas`, so each line
// typed starts a line on the label. With no width the text goes as it is.
std::string ReceitaParaBalanca(const std::string& texto, int colunas);

// The recipe's limits, system parameters "TAMLINRECBAL" (characters a line, the scales' line)
// and "QTDLINRECBAL" (lines); a parameter that cannot be read keeps the seeded 56 and 85.
int ColunasDaReceita();
int LinhasMaximasDaReceita();

}  // namespace produtos
