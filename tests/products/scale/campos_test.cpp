// Field operations of the scale loading files.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "products/scale/campos.h"

using namespace cargabal;

namespace {

// Checks the functions that turn numbers, prices and texts into the fields of the scale files.
// Most checks are rows of a table, each pairing a call with its expected result, so a new rule
// usually needs only a new row. C builds a Currency from its raw count of ten-thousandths, which
// lets a row state digits beyond the cent exactly: C(79000) is 7.90 and C(150) is 0.015. The later
// tests cover the byte sum, the extra-information number that is written back to the item, and the
// starting and cleared state of an item.
Currency C(int64_t decimosMilesimos) { return Currency::FromRaw(decimosMilesimos); }

// One row of the table. The call is held as a function and runs in the loop, not while the table
// is built. The padding and text functions share the optional result with the numeric ones, so a
// single comparison covers both a text and a refusal.
struct CasoCampo {
  const char* nome;
  std::function<std::optional<std::string>()> op;
  std::optional<std::string> esperado;   // nullopt: the value does not fit its field
};

}  // namespace

// Text and numbers meet a narrow field differently. Padding cuts and keeps the first characters,
// so "123456" in four places gives "1234", while a numeric field refuses with nullopt, because a
// cut number would be another valid number on the scale. Width 0 means no padding or cutting for
// PadRight, but for IntegerField it is a field with no room even for 0.
TEST(CamposCargaBal, OperacoesDeCampo) {
  // DecimalField drops the digits past its decimals, then tests the sign and the width. 7.999 with
  // two decimals is 799; -0.001 becomes 0 and is accepted, but -0.01 becomes -1 and is refused.
  // 12.5 with two decimals is 1250, four digits, so three places refuse it. PrecoUrano rounds
  // instead: 0.005 gives 0,01 and 99.995 carries over to 100,00.
  const CasoCampo casos[] = {
      {"PadRight fills", [] { return PadRight("ABC", 5); }, "ABC  "},
      {"PadRight cuts to the first characters", [] { return PadRight("ABCDEF", 3); }, "ABC"},
      {"PadRight width 0 keeps", [] { return PadRight("ABC", 0); }, "ABC"},
      {"PadLeft fills in front", [] { return PadLeft("12", 5, '0'); }, "00012"},
      {"PadLeft cuts keeping the first", [] { return PadLeft("123456", 4, '0'); }, "1234"},
      {"IntegerField zero fill", [] { return IntegerField(42, 6); }, "000042"},
      {"IntegerField blank fill", [] { return IntegerField(42, 6, ' '); }, "    42"},
      {"IntegerField exact width", [] { return IntegerField(123456, 6); }, "123456"},
      {"IntegerField zero", [] { return IntegerField(0, 2); }, "00"},
      {"IntegerField seven digits in six", [] { return IntegerField(1234567, 6); }, std::nullopt},
      {"IntegerField negative", [] { return IntegerField(-5, 6); }, std::nullopt},
      {"IntegerField width 0 holds not even 0", [] { return IntegerField(0, 0); }, std::nullopt},
      {"IntegerField a power of ten one digit too wide", [] { return IntegerField(1000000, 6); }, std::nullopt},
      {"IntegerField every digit pair", [] { return IntegerField(1020304, 8); }, "01020304"},
      {"IntegerField ten and below", [] { return IntegerField(10, 2).value() + IntegerField(9, 1).value(); }, "109"},
      {"IntegerField beyond 32 bits", [] { return IntegerField(9876543210, 12); }, "009876543210"},
      {"IntegerField beyond 32 bits blank fill", [] { return IntegerField(9876543210, 11, ' '); }, " 9876543210"},
      {"IntegerField largest value", [] { return IntegerField(INT64_MAX, 19); }, "9223372036854775807"},
      {"IntegerField largest value in 18", [] { return IntegerField(INT64_MAX, 18); }, std::nullopt},
      {"IntegerField field wider than 16", [] { return IntegerField(7, 20, ' '); }, std::string(19, ' ') + "7"},
      {"IntegerField zeros wider than 16", [] { return IntegerField(4294967296, 24); }, std::string(14, '0') + "4294967296"},
      {"DecimalField price", [] { return DecimalField(C(79000), 7, 2); }, "0000790"},
      {"DecimalField truncates", [] { return DecimalField(C(79990), 7, 2); }, "0000799"},
      {"DecimalField tare", [] { return DecimalField(C(150), 6, 3); }, "000015"},
      {"DecimalField four decimals", [] { return DecimalField(C(150), 5, 4); }, "00150"},
      {"DecimalField sodium", [] { return DecimalField(Currency::FromInt(2400), 5, 1); }, "24000"},
      {"DecimalField carbohydrate", [] { return DecimalField(C(123000), 4, 1); }, "0123"},
      {"DecimalField 12,5 does not become 125", [] { return DecimalField(C(125000), 3, 2); }, std::nullopt},
      {"DecimalField 123,4 does not become 123", [] { return DecimalField(C(1234000), 3, 1); }, std::nullopt},
      {"DecimalField below a cent truncates to 0", [] { return DecimalField(C(-10), 5, 2); }, "00000"},
      {"DecimalField negative", [] { return DecimalField(C(-100), 5, 2); }, std::nullopt},
      {"DecimalField huge value, no overflow", [] { return DecimalField(C(INT64_MAX), 6, 4); }, std::nullopt},
      {"ChecksumHex four digits", [] { return ChecksumHex(0x1A, true); }, "001A"},
      {"ChecksumHex lower case", [] { return ChecksumHex(0xBEEF, false); }, "beef"},
      {"ChecksumHex five digits", [] { return ChecksumHex(0x1000A, true); }, "1000A"},
      {"Urano price", [] { return PrecoUrano(C(399000)); }, "000039,90"},
      {"Urano price rounds half up", [] { return PrecoUrano(C(50)); }, "000000,01"},
      {"Urano price largest", [] { return PrecoUrano(C(9999999900)); }, "999999,99"},
      {"Urano price a million", [] { return PrecoUrano(Currency::FromInt(1000000)); }, std::nullopt},
      {"Urano price negative", [] { return PrecoUrano(C(-10000)); }, std::nullopt},
      {"Urano price rounds into the next unit", [] { return PrecoUrano(C(999950)); }, "000100,00"},
      {"URF32 price", [] { return PrecoURF32(C(125000)); }, "    12,50"},
      {"URF32 price zero", [] { return PrecoURF32(C(0)); }, "     0,00"},
      {"URF32 price without grouping", [] { return PrecoURF32(C(12345000)); }, "  1234,50"},
      {"URF32 price largest", [] { return PrecoURF32(C(9999999900)); }, "999999,99"},
      {"URF32 price a million", [] { return PrecoURF32(Currency::FromInt(1000000)); }, std::nullopt},
      {"text to Windows-1252", [] { return TextoArquivo("Pão€"); }, "P\xE3o\x80"},
      {"text without a Windows-1252 form", [] { return TextoArquivo("日"); }, "?"},
      {"line breaks and tabs become blanks", [] { return TextoArquivo("a\r\nb\tc"); }, "a  b c"},
      // Long texts are copied eight bytes at a time while they are plain ASCII.
      {"a control character past the first eight", [] { return TextoArquivo("ABCDEFGHIJ\tKLMNOPQRS\x7F"); },
       "ABCDEFGHIJ KLMNOPQRS "},
      {"DEL and a line break among eight", [] { return TextoArquivo("AB\x7F""CD\nEFGHIJKLMNOP"); }, "AB CD EFGHIJKLMNOP"},
      {"an accent past the first eight", [] { return TextoArquivo("QUEIJO MINAS PADRÃO 500G"); },
       "QUEIJO MINAS PADR\xC3O 500G"},
  };
  // nullopt equals only nullopt here, so a row fails both when a refused value comes back as
  // digits and when a fitting one is refused.
  for (const auto& c : casos) EXPECT_EQ(c.op(), c.esperado) << c.nome;
}

// The sum runs over the bytes as they stand in the file, so accented text has to pass through
// TextoArquivo first. An empty text sums to 0.
TEST(CamposCargaBal, ChecksumSomaOsBytesEscritos) {
  EXPECT_EQ(Checksum(""), 0);
  EXPECT_EQ(Checksum("A"), 65);
  // Control bytes count by their value as well: 10 + 2 = 12.
  EXPECT_EQ(Checksum("\x0A\x02"), 12);
  // é is one byte 0xE9 in the file, not two UTF-8 bytes and not a negative char.
  EXPECT_EQ(Checksum(TextoArquivo("é")), 0xE9);
  EXPECT_EQ(Checksum(TextoArquivo("€")), 0x80);   // U+20AC would give 8364
}

// CodigoInfoExtra both returns the number and stores it in the item, so a call can change what a
// later call sees. The rows show which models do so and which return the number already there.
TEST(CamposCargaBal, CodigoInfoExtraGuardaOResultadoNoItem) {
  struct Caso {
    TCargaBalModelo modelo;
    const char* receita;
    int32_t antes;
    int32_t esperado;
  } casos[] = {
      {modFilizola, "ab", 77, 0},       // shorter than three characters: none, even when set
      {modToledo, "abc", 0, 1234},      // without a number: the item's code
      {modToledoMGV5, "abc", 9, 9},     // a number given is kept
      {modToledoMGV6, "", 5, 0},
      {modUrano, "ab", 77, 77},         // other models leave it alone
      {modUranoURF32, "abc", 0, 0},
      {modToledoMGV5Ver1, "ab", 77, 77},
  };
  for (const auto& c : casos) {
    TCargaBalItem item;
    // Differs from the numbers set in the rows, so a result of 1234 can only have come from the
    // item's own code.
    item.Codigo = 1234;
    item.InformacaoExtra.Receita = c.receita;
    item.InformacaoExtra.Codigo = c.antes;
    EXPECT_EQ(CodigoInfoExtra(item, c.modelo), c.esperado) << c.modelo << " " << c.receita;
    // The stored number must match the returned one, also where a short recipe resets 77 to 0.
    EXPECT_EQ(item.InformacaoExtra.Codigo, c.esperado);
  }
}

// A new item is sold by weight with its validity in days, and its portion is in grams measured by
// the soup spoon. Limpar must bring the nutrition part back to these same values.
TEST(CamposCargaBal, ItemNovoEPartesLimpas) {
  TCargaBalItem item;
  EXPECT_EQ(item.Tipo, tpvPeso);
  EXPECT_EQ(item.TipoValidade, tpvDias);
  EXPECT_EQ(item.Codigo, 0);
  EXPECT_EQ(item.Nutricional.UndPorcao, tpGramas);
  EXPECT_EQ(item.Nutricional.MedCaseira, tpColherSopa);

  // The fields checked after Limpar first get a value other than their default; otherwise the
  // checks would pass even if Limpar did nothing.
  auto& n = item.Nutricional;
  n.Codigo = 5;
  n.Descricao = "1 Fatia";
  n.Qtd = 30;
  n.UndPorcao = tpUnidades;
  n.PartDecimal = tpPara34;
  n.MedCaseira = tpLata;
  n.Sodio = Currency::FromInt(10);
  n.Limpar();
  EXPECT_EQ(n.Codigo, 0);
  EXPECT_EQ(n.Qtd, 0);
  EXPECT_EQ(n.UndPorcao, tpGramas);
  EXPECT_EQ(n.PartDecimal, tpPara0);
  EXPECT_EQ(n.MedCaseira, tpColherSopa);
  EXPECT_EQ(n.Sodio, Currency());
  EXPECT_EQ(n.Descricao, "1 Fatia");   // the portion text stays
}
