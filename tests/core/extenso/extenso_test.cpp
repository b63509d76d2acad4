// Amounts in words: units, the currency's singular and plural, "de" after an exact million, the
// joining "e" between groups.
#include <gtest/gtest.h>

#include "core/funcs/extenso.h"

TEST(Extenso, AmountsInWords) {
  const std::pair<double, const char*> casos[] = {
      {0.01, "um Centavo"},
      {0.25, "vinte e cinco Centavos"},
      {1.00, "um Real"},
      {2.50, "dois Reais e cinquenta Centavos"},
      {100, "cem Reais"},
      {101, "cento e um Reais"},
      {1000.00, "mil Reais"},
      {1100, "mil e cem Reais"},
      {1020, "mil e vinte Reais"},
      {1234.56, "mil duzentos e trinta e quatro Reais e cinquenta e seis Centavos"},
      {21000, "vinte e um mil Reais"},
      {1000000.01, "um milhão de Reais e um Centavo"},
      {2000000, "dois milhões de Reais"},
      {2001000, "dois milhões e mil Reais"},
      {1000015, "um milhão e quinze Reais"},
      {0, "zero Reais"},
  };
  for (auto [v, esperado] : casos) EXPECT_EQ(ValorPorExtenso(Currency(v)), esperado) << v;
}
