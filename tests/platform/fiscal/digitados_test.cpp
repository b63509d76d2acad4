// Documents and phones as people write them, with their punctuation: what is stored (the digits,
// the phone as the SPED file carries it) or why not. Nothing is ever kept cut or reshaped into
// another number.
#include "platform/fiscal/leiaute_sped.h"
#include "platform/fiscal/validador.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Caso {
  const char* escrito;
  const char* guardado;   // nullptr: refused
};

void Confere(std::string (*confere)(std::string_view, std::string&), const Caso& c) {
  SCOPED_TRACE(c.escrito);
  std::string guardado = "?";
  const std::string erro = confere(c.escrito, guardado);
  if (c.guardado) {
    EXPECT_EQ(erro, "");
    EXPECT_EQ(guardado, c.guardado);
  } else {
    EXPECT_NE(erro, "");
    EXPECT_EQ(guardado, "");
  }
}

TEST(DocumentoDigitado, CpfCnpjECepGuardamOsAlgarismosConferidos) {
  const Caso cpf[] = {
      {"123.456.789-09", "12345678909"}, {"12345678909", "12345678909"}, {" 123 456 789 09 ", "12345678909"},
      {"", ""},                          {"123.456.789", nullptr},       {"123.456.789-00", nullptr},
      {"123.456.789-0", nullptr},        {"111.111.111-11", nullptr},    {"123.456.789-O9", nullptr},
  };
  for (const Caso& c : cpf) Confere(ConfereCPF, c);
  const Caso cnpj[] = {
      {"44.333.222/0001-00", "44333222000100"}, {"44333222000100", "44333222000100"},
      {"44.333.222/000", nullptr},              {"44.333.222/0001-01", nullptr},
  };
  for (const Caso& c : cnpj) Confere(ConfereCNPJ, c);
  const Caso cep[] = {
      {"01310-100", "01310100"}, {"01.310-100", "01310100"}, {"01310100", "01310100"},
      {"01310-10", nullptr},     {"01310-1000", nullptr},   {"00000-000", nullptr}, {"0131O-100", nullptr},
  };
  for (const Caso& c : cep) Confere(ConfereCEP, c);
  // The boxes are as long as the longest of these writings.
  EXPECT_EQ(std::string("123.456.789-09").size(), size_t(kEscritaCPF));
  EXPECT_EQ(std::string("44.333.222/0001-00").size(), size_t(kEscritaCNPJ));
  EXPECT_EQ(std::string("01.310-100").size(), size_t(kEscritaCEP));
}

// A phone is its area code and number; a number of no area keeps its 0; the carrier prefix
// "0xx" is no part of it; an area code that does not exist is refused, never stored as another
// phone.
TEST(DocumentoDigitado, UmTelefoneEDddENumeroOuUmNumeroSemArea) {
  const Caso casos[] = {
      {"(011) 98765-4321", "11987654321"},
      {"+55 21 2222-3333", "2122223333"},
      {"+55 (021) 2222-3333", "2122223333"},
      {"(55) 3222-1234", "5532221234"},   // 55 is also an area code
      {"0800 772 1234", "08007721234"},
      {"0800-772-1234", "08007721234"},
      {"0300 789 0000", "03007890000"},
      {"0500 123 4567", "05001234567"},
      {"0900 123 4567", "09001234567"},
      {"+55 0800 772 1234", "08007721234"},
      {"0xx11 3285-1234", "1132851234"},
      {"0XX21 98765-4321", "21987654321"},
      {"", ""},
      {"800 772 1234", nullptr},         // area code 80 does not exist
      {"0800 772 123", nullptr},         // a 0800 number has 11 digits
      {"(20) 3285-1234", nullptr},
      {"3285-1234", nullptr},            // no area code
      {"+55 21 2222-333", nullptr},      // 55 21 2222-333 would be another phone
      {"0xx11 3285", nullptr},
      {"(11) 3333-4444 r. 21", nullptr},
  };
  for (const Caso& c : casos) Confere(sped::ConfereTelefone, c);
  std::string t;
  EXPECT_EQ(sped::ConfereTelefone("800 772 1234", t), "o telefone \"800 772 1234\" tem o DDD 80, que não existe");
  EXPECT_EQ(sped::ConfereTelefone("0800 772 123", t), "o telefone \"0800 772 123\" deve ter 11 algarismos, 0800 e o número");
  EXPECT_LE(std::string("+55 (011) 98765-4321").size(), size_t(sped::kEscritaTelefone));
  // The file's own reading of a stored phone: the 0 of a 0800 number stays.
  EXPECT_EQ(sped::TelefoneSped("08007721234"), "08007721234");
  EXPECT_EQ(sped::TelefoneSped("01132851234"), "1132851234");
}

TEST(DocumentoDigitado, UmDddComOuSemOZeroDaOperadora) {
  const Caso casos[] = {
      {"11", "11"},    {"011", "11"},  {"(11)", "11"}, {"(011)", "11"}, {" 21 ", "21"},
      {"01", nullptr}, {"1", nullptr}, {"80", nullptr}, {"111", nullptr}, {"1O", nullptr},
  };
  for (const Caso& c : casos) Confere(sped::ConfereDDD, c);
  EXPECT_EQ(std::string("(011)").size(), size_t(sped::kEscritaDDD));
}

}  // namespace
