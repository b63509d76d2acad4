#pragma once
// Amounts in words, in Brazilian Portuguese, with the currency names "Real"/"Reais" and
// "Centavo"/"Centavos": 1.000.000,01 is "um milhão de Reais e um Centavo". No leading zero: an
// amount under one real is said in centavos only; zero is "zero Reais".
#include <string>

#include "platform/rtl/currency.h"

std::string ValorPorExtenso(Currency valor);
