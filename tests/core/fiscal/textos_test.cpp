// Text services of the data module that need no database: packed phones, ages, reference
// periods and the natures of supplier invoices.
#include <gtest/gtest.h>

#include <cmath>

#include "core/dm/udm.h"
#include "platform/rtl/datetime.h"

namespace {

// Checks static text functions of TDM against tables of literal cases, each row holding an input
// beside its expected outcome. The phone tests share one packed layout: two characters of type,
// two of area, twelve of number, then a note that GetTel cuts to twenty characters. The age test
// pins the clock, because an age is counted up to the present instant, and releases it at the end.
// A failed EXPECT lets the remaining rows run, so many checks print the row's input to tell which
// one failed.
TEST(Telefones, GetTelUnpacksTypeAreaNumberAndNote) {
  struct Caso {
    const char* texto;
    int tip, ddd;
    const char* num;
    const char* obs;
  };
  // The table stores bare c_str() pointers, so these strings must outlive it. A text without a
  // phone comes back as twelve and twenty blanks, not as empty strings.
  const std::string b12(12, ' '), b20(20, ' ');
  const Caso casos[] = {
      {"0112    39001000CASA", 1, 12, "    39001000", "CASA"},
      {"0211   981234567RECADOS COM MARIA   X", 2, 11, "   981234567", "RECADOS COM MARIA   "},
      {"0800    39001000CASA", 0, 0, b12.c_str(), b20.c_str()},   // area "00": no phone
      {"", 0, 0, b12.c_str(), b20.c_str()},
      {"01", 0, 0, b12.c_str(), b20.c_str()},
      {"01      39001000", 0, 0, b12.c_str(), b20.c_str()},     // blank area: no phone
      {"XX12    39001000", 0, 12, "    39001000", ""},          // a type that is no number
      {"01AB    39001000", 1, 12, "    39001000", ""},          // an area that is no number
  };
  for (const Caso& c : casos) {
    TTel t = TDM::GetTel(c.texto);
    EXPECT_EQ(t.tip, c.tip) << c.texto;
    EXPECT_EQ(t.ddd, c.ddd) << c.texto;
    EXPECT_EQ(t.num, c.num) << c.texto;
    EXPECT_EQ(t.obs, c.obs) << c.texto;
    EXPECT_EQ(t.seq, 0);
  }
}

// Packing cuts a number after twelve characters and pads a shorter one on the right: "1234" is
// followed by eight blanks. The row with area 0 packs to a text starting "0800", which GetTel
// reads as no phone, so the two functions are not inverses there.
TEST(Telefones, FormataTelAndPutTel) {
  struct Caso {
    int tip, ddd;
    const char* num;
    const char* obs;
    const char* formatado;
    const char* empacotado;
  };
  const Caso casos[] = {
      {1, 12, "    39001000", "CASA", "(12)     3900-1000 CASA", "0112    39001000CASA"},
      {2, 11, "   981234567", "", "(11)    98123-4567 ", "0211   981234567"},
      {8, 0, "  0800777123", "SAC", "       0800777123  SAC", "0800  0800777123SAC"},   // no area code shown
      {3, 5, "1234", "", "(05) 1234- ", "03051234        "},
      {1, 12, "12345678901234", "", "(12) 12345678-9012 ", "0112123456789012"},
  };
  for (const Caso& c : casos) {
    TTel t;
    t.tip = c.tip;
    t.ddd = c.ddd;
    t.num = c.num;
    t.obs = c.obs;
    EXPECT_EQ(TDM::FormataTel(t), c.formatado) << c.num;
    EXPECT_EQ(TDM::PutTel(t), c.empacotado) << c.num;
  }
}

TEST(Idade, GeraIdadeCountsWholeYearsMonthsAndDays) {
  // The hour shows up in dtH, which must equal the full instant, while the counts go by dates: a
  // birth on March 15 gives zero days.
  TDateTime agora = EncodeDate(2024, 3, 15) + EncodeTime(10, 0, 0, 0);
  SetClock([agora] { return agora; });
  struct Caso {
    TDateTime nasc;
    int ano, mes, dia, tot;
    const char* ext;
  };
  const Caso casos[] = {
      {EncodeDate(2024, 3, 15), 0, 0, 0, 0, "Recém Nascido"},
      {EncodeDate(2024, 3, 14), 0, 0, 1, 1, "1 Dia"},
      {EncodeDate(2024, 3, 12), 0, 0, 3, 3, "3 Dias"},
      {EncodeDate(2024, 2, 15), 0, 1, 0, 29, "1 Mes"},
      {EncodeDate(2024, 1, 31), 0, 1, 15, 44, "1 Mes, 15 Dias"},   // the month ends on Feb 29
      {EncodeDate(2023, 12, 20), 0, 2, 24, 86, "2 Meses, 24 Dias"},
      {EncodeDate(2023, 3, 15), 1, 0, 0, 366, "1 Ano"},
      {EncodeDate(2022, 1, 12), 2, 2, 3, 793, "2 Anos, 2 Meses, 3 Dias"},
      {EncodeDate(2013, 3, 14), 11, 0, 1, 4019, "11 Anos, 1 Dia"},
      {EncodeDate(1924, 3, 15), 100, 0, 0, 36525, "100 Anos"},
  };
  for (const Caso& c : casos) {
    TIdade i = TDM::GeraIdade(c.nasc);
    EXPECT_EQ(i.ext, c.ext) << DateToStr(c.nasc);
    EXPECT_EQ(i.ano, c.ano) << DateToStr(c.nasc);
    EXPECT_EQ(i.mes, c.mes) << DateToStr(c.nasc);
    EXPECT_EQ(i.dia, c.dia) << DateToStr(c.nasc);
    EXPECT_EQ(i.tot, c.tot) << DateToStr(c.nasc);
    EXPECT_EQ(i.dtN, c.nasc);
    EXPECT_EQ(i.dtH, agora);
  }
  // a value that is no date counts as born today
  TIdade i = TDM::GeraIdade(std::nan(""));
  EXPECT_EQ(i.ext, "Recém Nascido");
  EXPECT_EQ(i.dtN, EncodeDate(2024, 3, 15));
  // Without this the fixed instant would stay in place for tests that run later in the same
  // process.
  SetClock(nullptr);
}

// Month 00 falls to January and one above 12 leaves the name blank but keeps the year. A year or
// month that is no number empties the whole text.
TEST(Textos, ConvRefNamesTheMonthOfAPeriod) {
  const std::pair<const char*, const char*> casos[] = {
      {"202403", "MARCO / 2024"},   {"202412", "DEZEMBRO / 2024"}, {"202400", "JANEIRO / 2024"},
      {"202413", " / 2024"},        {"202499", " / 2024"},         {"20AB03", ""},
      {"2024XX", ""},               {"", ""},                      {"0099 1", "JANEIRO / 0099"}};
  for (auto [ref, texto] : casos) EXPECT_EQ(TDM::ConvRef(ref), texto) << ref;
}

TEST(Textos, NaturesOfSupplierInvoices) {
  struct Caso {
    const char* emit;
    const char* nat;
    int cod;
  };
  // The result depends on the flag and on letter case: with "1", lower-case "bonificacao" gives
  // 9999 and not 9998, and with "0" a plain "BONIFICACAO" gives 0.
  const Caso casos[] = {
      {"1", "VENDA DE MERCADORIA", 9999},   {"1", "REMESSA EM BONIFICACAO", 9998},
      {"1", "bonificacao", 9999},           {"0", "BONIFICACAO", 0},
      {"0", "COMPRA DE TERCEIROS", 9999},   {"0", "ENTRADA DE BONIFICACAO", 9998},
      {"1", "", 0},                         {"0", "OUTRA", 0},
  };
  for (const Caso& c : casos) EXPECT_EQ(TDM::PesqNAT(c.emit, c.nat), c.cod) << c.emit << " " << c.nat;
  EXPECT_EQ(TDM::ConvNat("BONIF"), "ENTRADA DE BONIFICACAO");
  EXPECT_EQ(TDM::ConvNat("Bonif"), "COMPRA DE TERCEIROS");
}

}  // namespace
