#pragma once
// Our stand-in for the fiscal component pack's validator: the public check-digit and format rules
// of Brazilian tax identifiers. Shared by the NF-e model, the SPED writer and the screens.
// Each Validar* returns an empty text when the value is valid, otherwise the reason in Portuguese.
#include <string>
#include <string_view>

std::string ValidarCPF(std::string_view cpf);            // 11 digits after removing punctuation
std::string ValidarCNPJ(std::string_view cnpj);          // 14 digits after removing punctuation
std::string ValidarCNPJouCPF(std::string_view doc);      // CNPJ when more than 11 digits, else CPF
std::string ValidarUF(std::string_view uf);              // the 27 states and "EX"
// State registration of the given state; "ISENTO" is accepted. Each state's published rule.
std::string ValidarIE(std::string_view ie, std::string_view uf);
std::string ValidarCEP(std::string_view cep, std::string_view uf);   // 8 digits in the state's range
std::string ValidarGTIN(std::string_view gtin);          // GTIN-8/12/13/14 check digit
// The GS1 check digit of the digits before it (any length); -1 when they are not all digits.
int DigitoGTIN(std::string_view corpo);
std::string ValidarPrefixoGTIN(std::string_view gtin);   // GS1 prefix in use (not 2xx restricted, etc.)
// IBGE municipality code: 7 digits, the state's two leading digits and the IBGE check digit.
std::string ValidarCodigoMunicipio(std::string_view cMun, std::string_view uf = {});

// A CPF, CNPJ or CEP as a person types it, with its punctuation or without: "" when it is empty
// or sound (both check digits of a CPF or CNPJ right; a CEP of 8 digits), and then `digitos` is
// what is stored, the digits alone; else why not (the reason of Validar*), `digitos` left empty.
std::string ConfereCPF(std::string_view texto, std::string& digitos);
std::string ConfereCNPJ(std::string_view texto, std::string& digitos);
std::string ConfereCEP(std::string_view texto, std::string& digitos);

// The most characters each is written with, punctuation included ("123.456.789-09",
// "44.333.222/0001-00", "01.310-100"): a box that takes one as people write it is at least this
// long, whatever the digits its column keeps.
inline constexpr int kEscritaCPF = 14;
inline constexpr int kEscritaCNPJ = 18;
inline constexpr int kEscritaCEP = 10;

// Modulo-11 check digit with weights from `pesoInicial` to `pesoFinal` applied right to left,
// cycling; remainder 0 or 1 gives 0, otherwise 11 - remainder.
int Modulo11(std::string_view digits, int pesoInicial = 2, int pesoFinal = 9);
