// Field formatters of the line builder: every documented case in one table, then the rounding of
// the quick decimal route against the runtime's, and the faults the builder refuses to pass on.
#include "sped/txt_class.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using sped::TTXTClass;
using sped::Variant;

// Configured as the SPED component configures every block writer.
struct Builder : TTXTClass {
  std::vector<std::string> erros;
  Builder() {
    Delimitador = "|";
    CurMascara = "#0.00";
    TrimString = true;
    OnError = [this](const std::string& m) { erros.push_back(m); };
  }
};

struct Caso {
  const char* nome;
  std::function<std::string(TTXTClass&)> campo;
  const char* esperado;
};

TEST(SpedFormatadores, TabelaDeCampos) {
  const TDateTime dia = EncodeDate(2024, 1, 5);
  const Caso casos[] = {
      {"texto", [](TTXTClass& t) { return t.LFill("ABC"); }, "|ABC"},
      {"texto vazio anulável", [](TTXTClass& t) { return t.LFill("", 0, true); }, "|"},
      {"texto vazio tamanho 0", [](TTXTClass& t) { return t.LFill("", 0, false); }, "|"},
      {"texto vazio tamanho 2", [](TTXTClass& t) { return t.LFill("", 2, false); }, "|00"},
      {"texto completado", [](TTXTClass& t) { return t.LFill("7", 3); }, "|007"},
      {"brancos à direita saem", [](TTXTClass& t) { return t.LFill("ABC  "); }, "|ABC"},
      {"brancos à esquerda ficam", [](TTXTClass& t) { return t.LFill("  ABC"); }, "|  ABC"},
      {"só brancos", [](TTXTClass& t) { return t.LFill("   "); }, "|"},
      {"texto longo cortado", [](TTXTClass& t) { return t.LFill("12345", 3); }, "|123"},
      {"caracteres, não bytes", [](TTXTClass& t) { return t.LFill("ção", 5, false, ' '); }, "|  ção"},
      {"inteiro completado", [](TTXTClass& t) { return t.LFill(int64_t{7}, 3); }, "|007"},
      {"inteiro zero", [](TTXTClass& t) { return t.LFill(int64_t{0}, 0, false); }, "|0"},
      {"inteiro zero anulável", [](TTXTClass& t) { return t.LFill(int64_t{0}, 0, true); }, "|"},
      {"número máscara padrão", [](TTXTClass& t) { return t.LFill(1234.567, 0, 2); }, "|1234,57"},
      {"máscara manda nas decimais", [](TTXTClass& t) { return t.LFill(1234.567, 0, 6); }, "|1234,57"},
      {"número zero", [](TTXTClass& t) { return t.LFill(0.0, 0, 2); }, "|0,00"},
      {"número zero anulável", [](TTXTClass& t) { return t.LFill(0.0, 0, 2, true); }, "|"},
      {"número negativo", [](TTXTClass& t) { return t.LFill(-5.0, 0, 2); }, "|-5,00"},
      {"empate longe do zero", [](TTXTClass& t) { return t.LFill(1.005, 0, 2); }, "|1,01"},
      {"empate negativo", [](TTXTClass& t) { return t.LFill(-2.675, 0, 2); }, "|-2,68"},
      {"sem máscara", [](TTXTClass& t) { return t.LFill(1234.567, 6, 2, false, '0', "#"); }, "|123457"},
      {"sem máscara completado", [](TTXTClass& t) { return t.LFill(12.5, 6, 2, false, '0', "#"); }, "|001250"},
      {"sem máscara, zero nas decimais", [](TTXTClass& t) { return t.LFill(0.001, 6, 2, true, '0', "#"); }, "|"},
      {"sem máscara, inteiro", [](TTXTClass& t) { return t.LFill(7.5, 3, 0, false, '0', "#"); }, "|008"},
      {"máscara com milhar", [](TTXTClass& t) { return t.LFill(1234567.891, 0, 2, false, '0', "#,##0.00"); }, "|1.234.567,89"},
      {"máscara de três decimais", [](TTXTClass& t) { return t.LFill(2.5, 0, 2, false, '0', "0.000"); }, "|2,500"},
      {"data", [dia](TTXTClass& t) { return t.LFill(dia, "ddmmyyyy"); }, "|05012024"},
      {"data vazia", [](TTXTClass& t) { return t.LFill(TDateTime{0}, "ddmmyyyy", true); }, "|"},
      {"decimais fixas", [](TTXTClass& t) { return t.DFill(2.5, 3); }, "|2,500"},
      {"decimais zero", [](TTXTClass& t) { return t.DFill(0, 3); }, "|0,000"},
      {"decimais zero anulável", [](TTXTClass& t) { return t.DFill(0, 3, true); }, "|"},
      {"decimais arredondadas", [](TTXTClass& t) { return t.DFill(1.005, 2); }, "|1,01"},
      {"decimais: inteiro", [](TTXTClass& t) { return t.DFill(123.5, 0); }, "|124"},
      {"decimais: seis", [](TTXTClass& t) { return t.DFill(0.0000005, 6); }, "|0,000001"},
      {"decimais: negativo que vira zero", [](TTXTClass& t) { return t.DFill(-0.0004, 3); }, "|0,000"},
      {"decimais: grande", [](TTXTClass& t) { return t.DFill(98765432109.125, 2); }, "|98765432109,13"},
      {"variante vazia", [](TTXTClass& t) { return t.VLFill(Variant{}, 0, 2); }, "|"},
      {"variante número", [](TTXTClass& t) { return t.VLFill(Variant{12.0}, 0, 2); }, "|12,00"},
      {"variante decimais vazia", [](TTXTClass& t) { return t.VDFill(Variant{}, 3); }, "|"},
      {"variante decimais", [](TTXTClass& t) { return t.VDFill(Variant{2.5}, 1); }, "|2,5"},
      {"à direita", [](TTXTClass& t) { return t.RFill("AB", 4, ' '); }, "|AB"},
      {"à direita com ?", [](TTXTClass& t) { return t.RFill("A B", 5, '?'); }, "|A?B??"},
      {"à direita cortado", [](TTXTClass& t) { return t.RFill("ABCDE", 3, ' '); }, "|ABC"},
  };
  for (const auto& c : casos) {
    Builder b;
    EXPECT_EQ(c.campo(b), c.esperado) << c.nome;
  }
}

TEST(SpedFormatadores, SemAparoOsBrancosFicam) {
  Builder b;
  b.TrimString = false;
  EXPECT_EQ(b.LFill("ABC  "), "|ABC  ");
  EXPECT_EQ(b.RFill("AB", 4, ' '), "|AB  ");
}

TEST(SpedFormatadores, VarianteTextoNaoENumero) {
  Builder b;
  try {
    b.VLFill(Variant{std::string("12")}, 0, 2);
    FAIL() << "sem exceção";
  } catch (const sped::ETXTClassErro& e) {
    EXPECT_EQ(e.Message(), "Parâmetro \"Value\" não possui um valor numérico.");
  }
}

// The quick decimal route must print exactly what the runtime's FormatFloat prints for the same
// number of decimals, ties and large magnitudes included.
TEST(SpedFormatadores, DecimaisIguaisAoRuntime) {
  std::mt19937_64 gerador(20240105);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> expoente(-9, 13);
  std::uniform_int_distribution<int> decimais(0, 8);
  std::vector<double> valores = {0.5, 1.5, 2.5, 0.125, 1.005, 2.675, 1.115, 1234.5675, 999.995,
                                 9.9999999999999995, 0.0000000049999, 0.000000005, 123456789.125};
  for (int i = 0; i < 20000; ++i)
    valores.push_back(mantissa(gerador) * std::pow(10.0, expoente(gerador)));
  // Values a person types: a few decimals, then half a unit of the last printed place.
  for (int i = 0; i < 5000; ++i) {
    int d = decimais(gerador);
    double base = std::round(mantissa(gerador) * 1e6) / 1e3;
    valores.push_back(base + 0.5 / std::pow(10.0, d));
  }
  Builder b;
  int falhas = 0;
  for (size_t i = 0; i < valores.size() && falhas < 10; ++i) {
    int d = static_cast<int>(i % 9);
    std::string mascara = d == 0 ? "0" : "0." + std::string(static_cast<size_t>(d), '0');
    std::string esperado = "|" + FormatFloat(mascara, valores[i]);
    std::string obtido = b.DFill(valores[i], d);
    if (obtido != esperado) {
      ++falhas;
      ADD_FAILURE() << valores[i] << " com " << d << " decimais: " << obtido << " != " << esperado;
    }
  }
}

// A "|", a line break or any other control character inside a value would split the register
// or the field: it becomes a blank, and it is said.
TEST(SpedFormatadores, DelimitadorQuebraDeLinhaEControleViramEspaco) {
  const std::string kAviso = "\" continha o delimitador \"|\", quebra de linha ou caractere de controle, trocados "
                             "por espaço!";
  const struct {
    const char* valor;
    const char* campo;
  } casos[] = {
      {"A|B\r\nC", "|A B  C"},
      {"CAIXA\tC/ 12", "|CAIXA C/ 12"},
      {"NOTA\x01X\x1F\x7F", "|NOTA X"},   // the blanks at the end go with the trimming
      {"AÇÃO\bFIM", "|AÇÃO FIM"},
  };
  for (const auto& c : casos) {
    Builder b;
    EXPECT_EQ(b.LFill(c.valor), c.campo) << c.valor;
    ASSERT_EQ(b.erros.size(), 1u) << c.valor;
    EXPECT_EQ(b.erros[0].substr(0, 9), "O valor \"") << c.valor;
    EXPECT_EQ(b.erros[0].substr(b.erros[0].size() - kAviso.size()), kAviso) << c.valor;
  }
  Builder b;
  EXPECT_EQ(b.RFill("X|Y", 0, ' '), "|X Y");
  EXPECT_EQ(b.erros.at(0), "O valor \"X Y" + kAviso);
  // Within a register line the message names the register.
  sped::TLinhaSped l(b, "0150");
  l.LFill("RUA A\tB");
  EXPECT_EQ(l.Texto(), "|0150|RUA A B");
  EXPECT_EQ(b.erros.back(), "(0-0150) O valor \"RUA A B" + kAviso);
  // Texts without them pass untouched, also long ones that take the eight-byte scan.
  EXPECT_EQ(b.LFill("FORNECEDOR E CLIENTE NÚMERO 12345 ~ {x}"), "|FORNECEDOR E CLIENTE NÚMERO 12345 ~ {x}");
  EXPECT_EQ(b.erros.size(), 2u);
}

// Within a register line the layout's size of each field holds: a free text longer than its
// field is cut counting characters (an accented letter is one, and never split), and said so; a
// code, key or number that does not fit (by the layout's size or by the width it is padded to)
// refuses the line, naming the register, the field and the document. Outside a line the bare
// formatter still cuts.
TEST(SpedFormatadores, CampoMaiorQueOLeiaute) {
  const std::string rua81 = "RUA " + std::string(70, 'X') + " NÚMERO";  // 81 letters, 82 bytes
  ASSERT_EQ(rua81.size(), 82u);
  const std::string nome = std::string(99, 'A') + "ÇÃO";  // the 100th letter is a two-byte one
  // A participant: COD_PART, NOME, COD_PAIS, CNPJ, CPF, IE, COD_MUN, SUFRAMA, END, NUM, COMPL,
  // BAIRRO.
  auto participante = [](Builder& b, const std::vector<std::string>& v) {
    sped::TLinhaSped l(b, "0150");
    l.LFill(v[0]).LFill(v[1]).LFill(v[2]).LFill(v[3]).LFill(v[4]).LFill(v[5]);
    l.LFill(int64_t{3550308}, 7).LFill(v[6]).LFill(v[7]).LFill(v[8]).LFill(v[9]).LFill(v[10]);
    return l.Texto();
  };
  const std::vector<std::string> bom = {"30", "SITIO", "1058", "33000167000101", "", "110042490114",
                                        "", "RUA", "1", "", "CENTRO"};
  struct Caso {
    const char* nome;
    size_t campo;  // index in `bom`
    std::string valor;
    std::string gravado;  // the field as written; empty when the line is refused
    std::string aviso;    // the message (or its start)
  };
  const Caso casos[] = {
      {"rua de 81 letras", 7, rua81, rua81.substr(0, 60),
       "(0-0150) O valor \"" + rua81 + "\" excede o tamanho do campo END (60 caracteres) e foi "
       "gravado cortado: \"" + rua81.substr(0, 60) + "\"!"},
      {"nome com acento no corte", 1, nome, std::string(99, 'A') + "Ç", "(0-0150) O valor"},
      {"nome de 100 letras", 1, std::string(98, 'B') + "ÉÉ", std::string(98, 'B') + "ÉÉ", ""},
      {"número de 11", 8, "12345678901", "1234567890", "(0-0150) O valor \"12345678901\" excede"},
      {"inscrição de 15", 5, "110.042.490.114", "",
       "(0-0150) Registro 0150 (COD_PART 30): o campo IE tem \"110.042.490.114\", 15 "
       "caracteres, e o leiaute admite 14. Um código, chave ou número não é gravado cortado: "
       "corrija o cadastro ou o documento e gere o arquivo de novo."},
      {"país de 6", 2, "001058", "", "(0-0150) Registro 0150 (COD_PART 30): o campo COD_PAIS"},
      {"participante de 61", 0, std::string(61, '9'), "", "(0-0150) Registro 0150 (COD_PART 9999"},
  };
  for (const auto& c : casos) {
    Builder b;
    std::vector<std::string> v = bom;
    v[c.campo] = c.valor;
    if (c.gravado.empty()) {
      try {
        participante(b, v);
        ADD_FAILURE() << c.nome << ": gravado";
      } catch (const sped::ECampoNaoCabe& e) {
        EXPECT_EQ(e.Message().substr(0, c.aviso.size()), c.aviso) << c.nome;
      }
      continue;
    }
    std::string linha = participante(b, v);
    // COD_MUN is the 7th field: the value asked for sits at its own position.
    size_t pos = c.campo < 6 ? c.campo + 2 : c.campo + 3;
    std::vector<std::string> campos(1);
    for (char ch : linha.substr(1)) {
      if (ch == '|') campos.emplace_back();
      else campos.back() += ch;
    }
    ASSERT_GT(campos.size(), pos) << c.nome;
    EXPECT_EQ(campos[pos - 1], c.gravado) << c.nome;
    if (c.aviso.empty()) {
      EXPECT_TRUE(b.erros.empty()) << c.nome << ": " << b.erros.at(0);
    } else {
      ASSERT_EQ(b.erros.size(), 1u) << c.nome;
      EXPECT_EQ(b.erros[0].substr(0, c.aviso.size()), c.aviso) << c.nome;
    }
  }
  // A number padded to its width is a code: one too long for it is refused, in any register, and
  // the refusal of a line under a document names that document.
  Builder b;
  {
    sped::TLinhaSped doc(b, "C100");
    doc.LFill("0").LFill("1").LFill("10").LFill("55").LFill("00").LFill("1").LFill("000001234");
    doc.Texto();
  }
  try {
    sped::TLinhaSped l(b, "C190");
    l.LFill("000", 3).LFill("53530", 4);
    l.Texto();
    ADD_FAILURE() << "CFOP de 5 gravado";
  } catch (const sped::ECampoNaoCabe& e) {
    EXPECT_EQ(e.Message(),
              "(C-C190) Registro C190 (do C100 SER 1, NUM_DOC 000001234): o campo CFOP tem "
              "\"53530\", 5 caracteres, e o leiaute admite 4. Um código, chave ou número não é "
              "gravado cortado: corrija o cadastro ou o documento e gere o arquivo de novo.");
  }
  // The builder goes on after a refusal: the next line is sound.
  {
    sped::TLinhaSped l(b, "C190");
    l.LFill("000", 3).LFill("5102", 4);
    EXPECT_EQ(l.Texto(), "|C190|000|5102");
  }
  EXPECT_EQ(b.LFill("12345", 3), "|123");
  EXPECT_EQ(b.LFill("1234567", 7), "|1234567");
  EXPECT_EQ(b.LFill("", 7), "|0000000");
}

TEST(SpedFormatadores, CheckFormataEmOrdem) {
  Builder b;
  b.Check(true, "nunca %s", {"x"});
  b.Check(false, "(0-0150) %s-%s, o CNPJ \"%s\" digitado é inválido! 100%%", {"7", "ACME", "123"});
  b.Check(false, "simples");
  ASSERT_EQ(b.erros.size(), 2u);
  EXPECT_EQ(b.erros[0], "(0-0150) 7-ACME, o CNPJ \"123\" digitado é inválido! 100%");
  EXPECT_EQ(b.erros[1], "simples");
  TTXTClass semEvento;
  EXPECT_NO_THROW(semEvento.Check(false, "ninguém ouve"));
}

}  // namespace
