#pragma once
// CPF and CNPJ check digits (modulo 11). Characters that are not digits count with their code
// minus 48; lengths are not checked.
#include <string>
#include <string_view>

int DigitoParaNum(char c);
char NumParaDigito(int n);
char DVMod11CNPJ(std::string_view digits);   // weights 2..9 from the right, then 2 again
char DVMod11CPF(std::string_view digits);    // weights 2, 3, 4, ... from the right, no restart
std::string DVsCNPJ(std::string_view base12);
std::string DVsCPF(std::string_view base9);
bool ValidaCNPJ(std::string_view cnpj14);
bool ValidaCPF(std::string_view cpf11);
