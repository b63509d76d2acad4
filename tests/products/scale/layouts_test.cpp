// One golden line per record type of every scale model, from the three products of
// CargaExemplo. Expected values are written field by field as the layouts give them.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

const std::string kReceita = "Leite pasteurizado, sal e coalho.";
const std::string kPao = "P\xE3o de Queijo";          // as written in Windows-1252
const std::string kAcougue = "A\xC7OUGUE";

// Generates the example load for a model and returns the lines of one of its files.
class CargaBalLayout : public ::testing::Test {
protected:
  // The model has to be set before GerarArquivos, since it decides which files and layouts are
  // written. A test that changes the load must do so before calling this.
  std::vector<std::string> Gerar(TCargaBalModelo modelo, const std::string& arquivo) {
    bal_.Modelo = modelo;
    bal_.GerarArquivos(pasta_.Caminho());
    return LinhasDe(pasta_ / arquivo);
  }
  // Reads another file of the same generation, so Gerar has to run first.
  std::vector<std::string> Linhas(const std::string& arquivo) { return LinhasDe(pasta_ / arquivo); }

  // GoogleTest builds a new fixture object for each test, so a product changed in one test is back
  // to its example values in the next.
  void SetUp() override { CargaExemplo(bal_); }
  PastaTemp pasta_;
  TCargaBal bal_;
};

}  // namespace

// Prices take seven digits with two implied decimals, so 39,90 becomes 0003990. The last three
// digits of a department line are the product's key.
TEST_F(CargaBalLayout, Filizola) {
  EXPECT_EQ(Gerar(modFilizola, "CADTXT.TXT"),
            (std::vector<std::string>{
                "001234" "P" "Queijo Minas Frescal  " "0003990" "010",
                "000056" "U" + Campo(kPao, 22) + "0001250" "003",
                "000777" "P" "Alcatra Bovina        " "0123450" "005",
            }));
  // The second product has no department line but still counts: the third is position 3.
  EXPECT_EQ(Linhas("SETORTXT.TXT"), (std::vector<std::string>{
                                        "FRIOS       " "001234" "0001" "012",
                                        Campo(kAcougue, 12) + "000777" "0003" "005",
                                    }));
  // Nutrients are written in tenths: 1,2 of carbohydrate is 00012 and 156 of sodium is 01560,
  // while energy stays whole at 00085. Products without nutrition facts give no line.
  EXPECT_EQ(Linhas("NUTRI.TXT"),
            (std::vector<std::string>{"001234" + Campo("1 Fatia ou 30 gramas", 35) +
                                      "00085" "0000" "00012" "0000" "00054" "0000" "00063" "0000"
                                      "00039" "0000" "00000" "0000" "00000" "0000"
                                      "*****" "****" "*****" "****" "01560" "0000"}));
  // The two-character recipe of the third product gives no line.
  EXPECT_EQ(Linhas("REC_ASS.TXT"),
            (std::vector<std::string>{Brancos(12) + "001234" "001234" + Campo(kReceita, 840) + "@"}));
  // 6 for the code, 35 for the portion text and ten groups of 5 + 4 make 131.
  EXPECT_EQ(Linhas("NUTRI.TXT")[0].size(), 131u);
  // 12 blanks, two codes of 6, 840 of recipe and the closing @ make 865.
  EXPECT_EQ(Linhas("REC_ASS.TXT")[0].size(), 865u);
}

TEST_F(CargaBalLayout, Toledo) {
  // The text has 251 characters, so only the final z may be lost; a cut one place too early would
  // also drop the y and fail the comparison.
  bal_.Produtos[2]->InformacaoExtra.Receita = std::string(249, 'x') + "yz";   // cut to 250
  EXPECT_EQ(Gerar(modToledo, "TXITENS.TXT"),
            (std::vector<std::string>{
                "03" "01" "0" "001234" "003990" "010" + Campo("Queijo Minas Frescal", 50) + Campo(kReceita, 250),
                "00" "01" "1" "000056" "001250" "003" + Campo(kPao, 50) + Brancos(250),
                "04" "01" "0" "000777" "123450" "005" + Campo("Alcatra Bovina", 50) + std::string(249, 'x') + "y",
            }));
  // This model puts everything in one file; an extra file left in the folder would fail here.
  EXPECT_EQ(pasta_.Arquivos(), std::vector<std::string>{"TXITENS.TXT"});
}

TEST_F(CargaBalLayout, ToledoMGV5eMGV6) {
  // Fields after the name tie the item to the other files: 001234 to TXINFO and INFNUTRI, 0007 to
  // TXFORN, 0002 to TARA. Zeros mean there is no such record. The supplier's EAN-13 7891234567895
  // loses its last digit to fit twelve places.
  const std::vector<std::string> itens = {
      "03" "0" "001234" "003990" "010" + Campo("Queijo Minas Frescal", 50) +
          "001234" "0000" "001234" "1" "1" "0007" + Zeros(12) + Zeros(11) + "0" "0000" "0002" +
          Zeros(16) + "789123456789",
      "00" "1" "000056" "001250" "003" + Campo(kPao, 50) +
          "000000" "0000" "000000" "1" "1" "0000" + Zeros(12) + Zeros(11) + "0" "0000" "0000" +
          Zeros(16) + "000000000000",
      // A two-character recipe: no extra information, although the item said 9.
      "04" "0" "000777" "123450" "005" + Campo("Alcatra Bovina", 50) +
          "000000" "0000" "000000" "1" "1" "0000" + Zeros(12) + Zeros(11) + "0" "0000" "0000" +
          Zeros(16) + "000000000000",
  };
  // The load gives this product no extra-information number, so the record carries 1234, the
  // product code, and the item line must point to the same number.
  const std::vector<std::string> info = {"001234" + Campo("Manter refrigerado", 100) + Campo(kReceita, 840)};
  // The portion 1 1/2 slice is coded as 01, 3 and 07. Energy is whole, and the nutrients are in
  // tenths, with four digits for carbohydrate, three for the next ones and five for sodium.
  const std::vector<std::string> nutri = {
      "N" "001234" "0" "030" "0" "01" "3" "07" "0085" "0012" "054" "063" "039" "000" "000" "01560"};
  // The tare of 0,0150 is written with three decimals, giving 000015.
  const std::vector<std::string> tara = {"0002" "000015" + Campo("Bandeja P", 20)};
  // The load fills two of the five 56-character description fields; the other three must still be
  // there as blanks.
  const std::vector<std::string> forn = {"0007" + Campo("Laticinio Boa Vista", 100) + Campo("Rua A, 1", 56) +
                                         Campo("Cidade", 56) + Brancos(3 * 56)};
  // The product without a department adds no line, although its item line says 00.
  const std::vector<std::string> depto = {"03" + Campo("FRIOS", 40), "04" + Campo(kAcougue, 40)};

  for (TCargaBalModelo modelo : {modToledoMGV5, modToledoMGV6}) {
    // A folder and load for each pass: with shared ones, a file left by MGV5 could hide one that
    // MGV6 failed to write.
    PastaTemp pasta;
    TCargaBal bal;
    CargaExemplo(bal);
    bal.Modelo = modelo;
    bal.GerarArquivos(pasta.Caminho());
    EXPECT_EQ(LinhasDe(pasta / "ITENSMGV.TXT"), itens) << bal.ModeloStr();
    EXPECT_EQ(LinhasDe(pasta / "TXINFO.TXT"), info);
    EXPECT_EQ(LinhasDe(pasta / "INFNUTRI.TXT"), nutri);
    EXPECT_EQ(LinhasDe(pasta / "TARA.TXT"), tara);
    EXPECT_EQ(LinhasDe(pasta / "TXFORN.TXT"), forn);
    EXPECT_EQ(LinhasDe(pasta / "DEPTO.TXT"), depto);
    // These sizes are measured on the expected lines; the comparisons above carry them over to the
    // written files.
    EXPECT_EQ(itens[0].size(), 150u);
    EXPECT_EQ(info[0].size(), 946u);
    EXPECT_EQ(nutri[0].size(), 45u);
    EXPECT_EQ(forn[0].size(), 384u);
  }
}

// Unlike MGV5 and MGV6, this layout puts the product code in the extra-information field of every
// item, even for 56, which has no recipe, and for 777, whose load says 9. The nutrition number has
// four digits here, and the line ends 37 characters earlier.
TEST_F(CargaBalLayout, ToledoMGV5Ver1) {
  EXPECT_EQ(Gerar(modToledoMGV5Ver1, "ITENSMGV.TXT"),
            (std::vector<std::string>{
                "03" "0" "001234" "003990" "010" + Campo("Queijo Minas Frescal", 50) +
                    "001234" "000" "1234" "1" "1" "0007" + Zeros(12) + Zeros(11) + "0" "00",
                "00" "1" "000056" "001250" "003" + Campo(kPao, 50) +
                    "000056" "000" "0000" "1" "1" "0000" + Zeros(12) + Zeros(11) + "0" "00",
                "04" "0" "000777" "123450" "005" + Campo("Alcatra Bovina", 50) +
                    "000777" "000" "0000" "1" "1" "0000" + Zeros(12) + Zeros(11) + "0" "00",
            }));
  EXPECT_EQ(Linhas("ITENSMGV.TXT")[0].size(), 113u);
  EXPECT_EQ(Linhas("TXINFO.TXT"),
            (std::vector<std::string>{"001234" + Campo("Manter refrigerado", 100) + Campo(kReceita, 840)}));
  // Two departments and one tare come from three products, because a product without them adds no
  // record.
  EXPECT_EQ(Linhas("DEPTO.TXT").size(), 2u);
  EXPECT_EQ(Linhas("TARA.TXT").size(), 1u);
}

namespace {

// The 40 characters shared by the product, nutrition and recipe records: code 5, type 1, name 20,
// price 9 with a decimal comma, shelf life 4 and a D. The D stays for 777 too, although its shelf
// life is in months.
const std::string kQueijoUrano = "01234" "P" "Queijo Minas Frescal" "000039,90" "0010" "D";
const std::string kPaoUrano = "00056" "U" + Campo(kPao, 20) + "000012,50" "0003" "D";
const std::string kAlcatraUrano = "00777" "P" + Campo("Alcatra Bovina", 20) + "001234,50" "0005" "D";

}  // namespace

// The four hex digits before \x03 are the sum of all bytes ahead of them, the two leading control
// characters included. For the first record, 10 + 2 + 2933 = 2945, which is 0B81. Any change to a
// field therefore changes the checksum as well.
TEST_F(CargaBalLayout, Urano) {
  const auto linhas = Gerar(modUrano, "PRODUTOS.TXT");
  EXPECT_EQ(linhas, (std::vector<std::string>{
                        "\x0A\x02" + kQueijoUrano + "0B81\x03",
                        // nutrition: the product fields and 209 blanks
                        "\x0B\x02" + kQueijoUrano + Brancos(209) + "25A2\x03",
                        // recipe after a nutrition record: no blank block
                        "\x0C\x02" + kQueijoUrano + Campo(kReceita, 615) + "6046\x03",
                        "\x0A\x02" + kPaoUrano + "0A0F\x03",
                        "\x0A\x02" + kAlcatraUrano + "0A1C\x03",
                        // a recipe of two characters still gives a record; without nutrition it
                        // carries the 209 blanks
                        "\x0C\x02" + kAlcatraUrano + Brancos(209) + Campo("ok", 615) + "71B8\x03",
                    }));
  // 2 control characters, 40 of product fields, 4 of checksum and the final \x03.
  EXPECT_EQ(linhas[3].size(), 47u);
}

TEST_F(CargaBalLayout, UranoS) {
  const auto linhas = Gerar(modUranoS, "PRODUTOS.TXT");
  // An assertion that stops the test, because the lines below index up to 5.
  ASSERT_EQ(linhas.size(), 6u);
  // Product records: six-digit code, thirty characters of name, lower-case checksum that leaves
  // out the two control characters in front.
  EXPECT_EQ(linhas[0], "\x10\x02" "001234" "P" + Campo("Queijo Minas Frescal", 30) + "000039,90" "0010" "D0000" +
                           Brancos(28) + "1125\x03");
  // \x02 and the code are separate literals on purpose: a hex escape takes in every hex digit that
  // follows it, so joined together they would form one wrong character.
  EXPECT_EQ(linhas[3], "\x10\x02" "000056" "U" + Campo(kPao, 30) + "000012,50" "0003" "D0000" + Brancos(28) +
                           "0fb3\x03");
  EXPECT_EQ(linhas[4], "\x10\x02" "000777" "P" + Campo("Alcatra Bovina", 30) + "001234,50" "0005" "D0000" +
                           Brancos(28) + "0fc0\x03");
  EXPECT_EQ(linhas[0].size(), 90u);
  // Nutrition and recipe records are Urano's.
  EXPECT_EQ(linhas[1], "\x0B\x02" + kQueijoUrano + Brancos(209) + "25A2\x03");
  EXPECT_EQ(linhas[2], "\x0C\x02" + kQueijoUrano + Campo(kReceita, 615) + "6046\x03");
  EXPECT_EQ(linhas[5], "\x0C\x02" + kAlcatraUrano + Brancos(209) + Campo("ok", 615) + "71B8\x03");
}

// A sum above 65535 no longer fits in four hex digits; the record must then grow by one character
// rather than lose the top digit.
TEST(CargaBalUrano, ChecksumDeCincoDigitosSobreOsBytesGravados) {
  PastaTemp pasta;
  TCargaBal bal;
  bal.Modelo = modUrano;
  TCargaBalItem* i = bal.Produtos.New();
  i->Codigo = 1;
  i->Descricao = "X";
  i->ValorVenda = Currency::FromInt(1);
  // 615 times ÿ, two UTF-8 bytes in memory and one byte 0xFF in the file.
  std::string ys;
  // The recipe takes 1230 bytes in memory but fills the 615-character field exactly, so counting
  // or cutting by UTF-8 bytes would show here.
  for (int k = 0; k < 615; ++k) ys += "ÿ";
  i->InformacaoExtra.Receita = ys;
  bal.GerarArquivos(pasta.Caminho());
  const auto linhas = LinhasDe(pasta / "PRODUTOS.TXT");
  // Without nutrition facts only the product and recipe records are written.
  ASSERT_EQ(linhas.size(), 2u);
  // 615 × 255 = 156825 from the recipe plus 8408 from the rest is 165233, or 28571 in hex. Summing
  // the UTF-8 bytes would give another value.
  EXPECT_EQ(linhas[1], "\x0C\x02" "00001" "P" + Campo("X", 20) + "000001,00" "0000" "D" + Brancos(209) +
                           std::string(615, '\xFF') + "28571\x03");
  EXPECT_EQ(linhas[1].size(), 866u + 6u);
}

// Numbers are padded with blanks instead of zeros, and the digit after the asterisk is 0 for
// weighed and 6 for unit products.
TEST_F(CargaBalLayout, UranoURF32) {
  EXPECT_EQ(Gerar(modUranoURF32, "PRODUTOS.TXT"),
            (std::vector<std::string>{
                "  1234" "*" "0" "Queijo Minas Frescal" "    39,90" "   10" "D",
                "    56" "*" "6" + Campo(kPao, 20) + "    12,50" "    3" "D",
                // 1234,50 without thousands grouping; shelf life in months
                "   777" "*" "0" + Campo("Alcatra Bovina", 20) + "  1234,50" "    5" "M",
            }));
  // Every product gets a nutrition line, zeros when it has none.
  EXPECT_EQ(Linhas("INFORMACOESNUTRICIONAIS.TXT"),
            (std::vector<std::string>{
                " 1234" "000030" "00085" "000012" "000054" "000063" "000039" "000000" "000000" "15600",
                "   56" "000000" "00000" + Zeros(36) + "00000",
                "  777" "000000" "00000" + Zeros(36) + "00000",
            }));
  // The link files pair a product with its record, and only product 1234 has one. The zero
  // nutrition lines of the other two products get no link, nor does the two-character recipe.
  EXPECT_EQ(Linhas("PRODUTOSINFORMACOESNUTRICIONAIS.TXT"), std::vector<std::string>{"  1234" " 1234"});
  EXPECT_EQ(Linhas("RECEITAS.TXT"), std::vector<std::string>{"1234" " " + Campo(kReceita, 254)});
  EXPECT_EQ(Linhas("PRODUTOSRECEITAS.TXT"), std::vector<std::string>{"  1234" " 1234"});
  // 5 for the code, 6 for the portion, 5 for energy, six nutrients of 6 and 5 for sodium, which
  // has two decimals here: 156 is 15600.
  EXPECT_EQ(Linhas("INFORMACOESNUTRICIONAIS.TXT")[0].size(), 57u);
  EXPECT_EQ(Linhas("RECEITAS.TXT")[0].size(), 259u);
}

TEST_F(CargaBalLayout, Ramuza) {
  // Ramuza keeps every nutrient in three places with two decimals: below 10.
  bal_.Produtos[0]->Nutricional.Sodio = Currency::FromRaw(45000);
  // The eight nutrient groups of a product without nutrition facts, less the leading 01, which the
  // lines below write themselves. Each group is a number, a five-digit portion and a three-digit
  // value.
  const std::string semNutricao = "00000" "000" "02" "00000" "000" "03" "00000" "000" "04" "00000" "000"
                                  "05" "00000" "000" "06" "00000" "000" "07" "00000" "000" "08" "00000" "000";
  // The first four digits are the product's position in the load, not its code. Energy is whole,
  // 085, but the nutrients have two decimals: 1,2 is 120 and the sodium of 4,5 set above is 450.
  const auto linhas = Gerar(modRamuza, "RAMUZA_ORIGINAL.TXT");
  EXPECT_EQ(linhas, (std::vector<std::string>{
                        "0001" "A" "0" "001234" "003990" "0" "010" + Zeros(13) + "00150" "01" "01"
                        "00030" "085" "02" "00030" "120" "03" "00030" "540" "04" "00030" "630"
                        "05" "00030" "390" "06" "00030" "000" "07" "00030" "000" "08" "00030" "450" +
                            Zeros(40) + "##" "Queijo Minas Frescal    " "####",
                        "0002" "A" "0" "000056" "001250" "1" "003" + Zeros(13) + "00000" "01" "01" + semNutricao +
                            Zeros(40) + "##" + Campo(kPao, 24) + "####",
                        "0003" "A" "0" "000777" "123450" "0" "005" + Zeros(13) + "00000" "01" "01" + semNutricao +
                            Zeros(40) + "##" + Campo("Alcatra Bovina", 24) + "####",
                    }));
  // 42 characters up to the first group, 80 for the eight groups, 40 zeros, 2 for ##, 24 of name
  // and 4 for ####.
  EXPECT_EQ(linhas[0].size(), 192u);
}
