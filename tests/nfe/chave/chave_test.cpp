// Access key (building, check digit, widths, random numeric code, validation, fields), import,
// export, drawback, RECOPI and NVE numbers, the signature template and reference, municipality
// files and the CSRT hash.
#include "nfe/chave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "nfe/ambiente.h"
#include "nfe/excecoes.h"
#include "platform/rtl/datetime.h"

namespace {

using namespace nfe;

// Checks the access key from both sides: keys are built from their fields, taken apart again,
// validated and regrouped, and related document numbers are judged by table. This sample key is
// the hub: the building test must arrive at it and the field tests read it back. It splits as 35,
// 1904, 11222333000181, 55, 001, 000000123, 1, 12345678 and the digit 2. Two process-wide hooks,
// the random source and the clock, make draws and year rules repeatable, and the fixture withdraws
// both after each test. Municipality lookups read small files below the source root.
const std::string kChave = "35190411222333000181550010000001231123456782";

// From the source root, not __FILE__: a shared compiler cache makes that path relative.
std::string DirFixtures() {
  // getenv gives null when the variable is unset, and a std::string must not be built from null.
  // With the "." fallback the tests have to be started from the source root.
  const char* raiz = std::getenv("QUIREL_SOURCE_DIR");
  return std::string(raiz ? raiz : ".") + "/tests/nfe/chave/fixtures";
}

// A random source that answers from a list, then always the last value.
struct Sorteio {
  // Must hold at least one value: for an empty list size() - 1 wraps to the largest size_t and the
  // index runs past the end.
  std::vector<int64_t> valores;
  std::size_t i = 0;
  // Past the end of the list the last value repeats, so {77} keeps answering 77. That last value
  // has to be an acceptable code, or the redraw loop would not end.
  int64_t operator()(int64_t limite) {
    EXPECT_EQ(limite, 99999999);
    int64_t v = valores[std::min(i, valores.size() - 1)];
    ++i;
    return v;
  }
};

class Chave : public ::testing::Test {
protected:
  // A draw list or a fixed date left in these hooks would reach the next test in the same process.
  // GoogleTest runs TearDown even when an ASSERT has cut the test short.
  void TearDown() override {
    DefinirFonteAleatoria(nullptr);
    SetClock(nullptr);
  }
};

TEST_F(Chave, MontaComOsCamposNasLargurasDoLeiaute) {
  // Only the year and month reach the key, as 1904; day and time leave no trace in it.
  TDateTime emissao = EncodeDate(2019, 4, 15) + EncodeTime(10, 30, 0, 0);
  EXPECT_EQ(MontarChaveAcesso(35, emissao, "11.222.333/0001-81", 1, 123, 1, 12345678, 55), kChave);
  // Series 1000 is cut to "100", a ten-digit number keeps its first nine, a CPF gets three zeros.
  std::string k = MontarChaveAcesso(35, emissao, "529.982.247-25", 1000, 1234567890, 1, 12345678, 55);
  EXPECT_EQ(k.substr(6, 14), "00052998224725");
  EXPECT_EQ(k.substr(22, 3), "100");
  EXPECT_EQ(k.substr(25, 9), "123456789");
  // Oversized series and number must not push the later fields along: 2+4+14+2+3+9+1+8+1 is still
  // 44.
  EXPECT_EQ(k.size(), 44u);
  // A numeric code below -1 is written as zeros; a given code is not checked.
  EXPECT_EQ(MontarChaveAcesso(35, emissao, "11222333000181", 1, 123, 1, -5, 55).substr(35, 8), "00000000");
  // 11111111 is a forbidden code and also equals the document number here, yet it is written as
  // given: those checks belong to the draw, which 0 or -1 asks for.
  EXPECT_EQ(MontarChaveAcesso(35, emissao, "11222333000181", 1, 11111111, 1, 11111111, 55).substr(35, 8),
            "11111111");
}

// Weights 2 to 9 run from the right over the 43 digits; the digit is 11 minus the sum's remainder
// by 11, or 0 where that gives 10 or 11. The first key sums to 526, remainder 9, digit 2. The next
// two change only the numeric code, without which the sum is 370: code 2 adds 4 for 374, remainder
// 0, and code 8 adds 16 for 386, remainder 1.
TEST_F(Chave, DigitoVerificadorModulo11) {
  // Both ways of computing the digit agree, including remainders 0 and 1 (digit 0).
  const char* chaves[] = {"35190411222333000181550010000001231123456782",
                          "35190411222333000181550010000001231000000020",   // remainder 0
                          "35190411222333000181550010000001231000000080",   // remainder 1
                          "35190400052998224725559200000000011000000106"};
  for (std::string c : chaves) {
    int d = -1;
    ASSERT_TRUE(CalcularDigitoChave(d, c.substr(0, 43))) << c;
    EXPECT_EQ(d, c[43] - '0') << c;
    // Rebuilds the key from its own slices, so the builder's digit meets the one
    // CalcularDigitoChave gave. The codes here are above zero, since a code of 0 would start a
    // random draw and the keys would differ. Day 1 is arbitrary.
    EXPECT_EQ(MontarChaveAcesso(std::stoi(c.substr(0, 2)), EncodeDate(2000 + std::stoi(c.substr(2, 2)),
                                                                      std::stoi(c.substr(4, 2)), 1),
                                c.substr(6, 14), std::stoi(c.substr(22, 3)), std::stoi(c.substr(25, 9)),
                                c[34] - '0', std::stoi(c.substr(35, 8)), std::stoi(c.substr(20, 2))),
              c);
  }
  int d = 0;
  // Blanks are skipped before the count, leaving 43 digits.
  EXPECT_TRUE(CalcularDigitoChave(d, "3519 0411 2223 3300 0181 5500 1000 0001 2311 2345 678"));
  EXPECT_EQ(d, 2);
  EXPECT_FALSE(CalcularDigitoChave(d, kChave));           // 44 digits
  EXPECT_FALSE(CalcularDigitoChave(d, kChave.substr(0, 42)));
}

TEST_F(Chave, CodigoNumericoSorteadoEvitaOsProibidos) {
  // The draw repeats while the code is forbidden or equals the document number.
  DefinirFonteAleatoria(Sorteio{{0, 11111111, 123, 1234567, 99999999, 12345678, 90123456, 42}});
  std::string k = MontarChaveAcesso(35, EncodeDate(2019, 4, 15), "11222333000181", 1, 123, 1, 0, 55);
  EXPECT_EQ(k.substr(35, 8), "00000042");
  EXPECT_TRUE(ValidarChaveAcesso(k));
  // -1 asks for a draw just as 0 does, unlike the -5 that gave zeros.
  DefinirFonteAleatoria(Sorteio{{77}});
  EXPECT_EQ(MontarChaveAcesso(35, EncodeDate(2019, 4, 15), "11222333000181", 1, 123, 1, -1, 55).substr(35, 8),
            "00000077");
  for (int proibido : {0, 11111111, 99999999, 12345678, 23456789, 34567890, 45678901, 56789012, 67890123,
                       78901234, 89012345, 90123456, 1234567})
    EXPECT_FALSE(ValidarCodigoNumerico(proibido, 5)) << proibido;
  // 555 is not on the list above; it fails for being equal to the number passed second.
  EXPECT_FALSE(ValidarCodigoNumerico(555, 555));
  EXPECT_TRUE(ValidarCodigoNumerico(555, 556));
  // The program's own generator: codes in range and never forbidden.
  DefinirFonteAleatoria(nullptr);
  // With 13 forbidden codes among a hundred million, 200 draws would hardly meet one; the loop
  // mainly guards the range.
  for (int i = 0; i < 200; ++i) {
    int c = GerarCodigoNumerico(7);
    EXPECT_TRUE(c >= 0 && c <= 99999998 && ValidarCodigoNumerico(c, 7)) << c;
  }
}

// The rows with a wrong state, month or CNPJ carry the check digit that fits their altered digits,
// so the field alone causes the refusal. Month 13 raises the weighted sum from 526 to 527,
// remainder 10, hence the final 1. A new row needs its digit recomputed, or it fails for another
// reason.
TEST_F(Chave, Validacao) {
  const struct {
    const char* chave;
    bool valida;
  } casos[] = {
      {"35190411222333000181550010000001231123456782", true},
      {"NFe35190411222333000181550010000001231123456782", true},   // with its Id prefix
      {"3519 0411 2223 3300 0181 5500 1000 0001 2311 2345 6782", true},   // in groups of four
      {"35190411222333000181550010000001231123456782X", false},    // a letter after it
      {"3519041122233300018155001000000123112345678A2", false},    // a letter inside (45 characters)
      {"35190411222333000181550010000001231-123456782", false},    // a hyphen inside
      {"35190411222333000181550010000001231123456783", false},     // check digit
      {"3519041122233300018155001000000123112345678", false},      // 43 digits
      {"35190400052998224725559200000000011000000106", true},      // series 920: a CPF
      {"35190400052998224725559190000000011000000108", false},     // series 919: no valid CNPJ
      {"91190411222333000181550010000001231123456781", false},     // state 91
      {"90190411222333000181550010000001231123456784", true},      // state 90
      {"35191311222333000181550010000001231123456781", false},     // month 13
      {"35190411222333000182550010000001231123456784", false},     // CNPJ check digits
      {"", false},
  };
  for (const auto& c : casos) EXPECT_EQ(ValidarChaveAcesso(c.chave), c.valida) << c.chave;
  // Two digits of year, two of month: month 00, a blank in place of a digit and a text of three
  // characters are refused.
  EXPECT_TRUE(ValidarAnoMes("1912"));
  EXPECT_FALSE(ValidarAnoMes("1900"));
  EXPECT_FALSE(ValidarAnoMes("19 1"));
  EXPECT_FALSE(ValidarAnoMes("191"));
}

TEST_F(Chave, GruposECampos) {
  EXPECT_EQ(FormatarChaveGrupos(kChave), "3519 0411 2223 3300 0181 5500 1000 0001 2311 2345 6782");
  EXPECT_EQ(FormatarChaveGrupos("NFe" + kChave), FormatarChaveGrupos(kChave));
  EXPECT_EQ(ChaveModelo(kChave), "55");
  // Differs from the sample in the last digit alone: the model comes back empty when the key does
  // not validate.
  EXPECT_EQ(ChaveModelo("35190411222333000181550010000001231123456783"), "");
  EXPECT_EQ(ChaveModelo("NFe" + kChave), "55");
  EXPECT_EQ(ChaveModelo(FormatarChaveGrupos(kChave)), "55");
  EXPECT_EQ(ChaveCodigoUF(kChave), 35);
  EXPECT_EQ(ChaveCNPJ(kChave), "11222333000181");
  EXPECT_EQ(ChaveSerie(kChave), 1);
  EXPECT_EQ(ChaveCodigoNumerico(kChave), 12345678);
  EXPECT_EQ(ChaveTipoEmissao(kChave), 1);
  EXPECT_EQ(ChaveDigito(kChave), 2);
  // Letters where digits are expected give 0, not an exception.
  EXPECT_EQ(ChaveCodigoUF("XX190411"), 0);
  EXPECT_EQ(ChaveDigito("12X"), 0);
  // Model 59 (CF-e SAT): the equipment serial at 23-31 and a six-digit code at 38-43.
  const std::string sat = "35190411222333000181599001234561234560123454";
  // In this key the slices after the model are 900123456, 123456 and 012345. The code is returned
  // as an integer and so loses its leading zero; the emission type has no place in this layout and
  // reads 0.
  EXPECT_EQ(ChaveSerie(sat), 900123456);
  EXPECT_EQ(ChaveCodigoNumerico(sat), 12345);
  EXPECT_EQ(ChaveTipoEmissao(sat), 0);
}

TEST_F(Chave, DocumentosDeImportacaoExportacaoDrawbackERecopi) {
  // Years are judged against the clock, so it is fixed: in 2024 the import numbers of 23, 24 and
  // 25 pass and 22 fails.
  SetClock([] { return EncodeDate(2024, 6, 10); });
  const struct {
    // The validators share one signature, so one table serves them; nome just labels a failure.
    bool (*funcao)(std::string_view);
    const char* nome;
    const char* numero;
    // For export records, an empty text and twelve zeros pass, while year 24 followed by a
    // sequence of zeros fails.
    bool valido;
  } casos[] = {
      {ValidarDIAno, "DIAno", "240000000001", true},
      {ValidarDIAno, "DIAno", "230000000001", true},
      {ValidarDIAno, "DIAno", "250000000001", true},
      {ValidarDIAno, "DIAno", "220000000001", false},
      {ValidarDIAno, "DIAno", "24000000001", false},
      {ValidarDIAno, "DIAno", "24/000000000", false},
      {ValidarDIDigito, "DIDigito", "22412345677", true},
      {ValidarDIDigito, "DIDigito", "22/4123456-77", true},   // the digits count
      {ValidarDIDigito, "DIDigito", "22412345678", false},
      {ValidarDIDigito, "DIDigito", "32412345677", false},    // must begin with 2 or 4
      {ValidarDIDigito, "DIDigito", "2221234567", false},     // ten digits
      {ValidarRegistroExportacao, "RE", "", true},
      {ValidarRegistroExportacao, "RE", "000000000000", true},
      {ValidarRegistroExportacao, "RE", "240000000001", true},
      {ValidarRegistroExportacao, "RE", "240000000999", true},
      {ValidarRegistroExportacao, "RE", "240000000000", false},
      {ValidarRegistroExportacao, "RE", "220000000001", false},
      {ValidarRegistroExportacao, "RE", "24000000001", false},
      {ValidarAtoDrawback, "Drawback", "241234565", true},
      {ValidarAtoDrawback, "Drawback", "20241234565", true},  // eleven digits: the first two dropped
      {ValidarAtoDrawback, "Drawback", "241234566", false},
      {ValidarAtoDrawback, "Drawback", "221234560", true},    // within two years
      {ValidarAtoDrawback, "Drawback", "211234567", false},
      {ValidarAtoDrawback, "Drawback", "2412345650", false},
      {ValidarNumeroRECOPI, "RECOPI", "20240101123000000145", true},
      {ValidarNumeroRECOPI, "RECOPI", "20240101123000000155", false},
      {ValidarNumeroRECOPI, "RECOPI", "20240101123000000146", false},
      {ValidarNumeroRECOPI, "RECOPI", "2024010112300000014", false},
      {ValidarCodigoNVE, "NVE", "AA0001", true},
      {ValidarCodigoNVE, "NVE", "ab1234", true},
      {ValidarCodigoNVE, "NVE", "A10001", false},
      {ValidarCodigoNVE, "NVE", "AA001", false},
      {ValidarCodigoNVE, "NVE", "AA00012", false},
  };
  for (const auto& c : casos) EXPECT_EQ(c.funcao(c.numero), c.valido) << c.nome << " " << c.numero;
}

// The digit fits weights 2 to 9 from the right: 22123456 sums to 111, remainder 1, digit 0. With
// the digit settled, the clock decides: year 22 is two back in 2024 and passes, three back in 2025
// and fails.
TEST_F(Chave, DrawbackDeDoisAnosAtrasCalculado) {
  // 221234560 built on the same rule: year 22 and the digit of 22123456.
  SetClock([] { return EncodeDate(2024, 1, 1); });
  EXPECT_TRUE(ValidarAtoDrawback("221234560"));
  SetClock([] { return EncodeDate(2025, 1, 1); });
  EXPECT_FALSE(ValidarAtoDrawback("221234560"));
}

TEST_F(Chave, ModeloDeAssinatura) {
  // Compared as one whole text, so even a changed blank counts. The first argument becomes the
  // reference with # in front; the second chooses between a certificate slot and an empty KeyInfo.
  EXPECT_EQ(ModeloAssinatura("NFe" + kChave, true, "", adSHA1),
            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
            "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
            "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
            "<Reference URI=\"#NFe" + kChave + "\"><Transforms>"
            "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
            "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms>"
            "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" /><DigestValue></DigestValue>"
            "</Reference></SignedInfo><SignatureValue></SignatureValue>"
            "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>");
  // The extra attribute goes in as it stands after the namespace, so it must bring its own leading
  // blank. An empty identifier gives an empty URI without the #.
  std::string s256 = ModeloAssinatura("", false, " Id=\"Ass\"", adSHA256);
  EXPECT_NE(s256.find("xmldsig#\" Id=\"Ass\"><SignedInfo>"), std::string::npos);
  EXPECT_NE(s256.find("<Reference URI=\"\">"), std::string::npos);
  EXPECT_NE(s256.find("xmldsig-more#rsa-sha256\" />"), std::string::npos);
  EXPECT_NE(s256.find("xmlenc#sha256\" />"), std::string::npos);
  EXPECT_NE(s256.find("<KeyInfo></KeyInfo>"), std::string::npos);
  std::string s512 = ModeloAssinatura("x", false, "", adSHA512);
  EXPECT_NE(s512.find("xmldsig-more#rsa-sha512\" />"), std::string::npos);
  EXPECT_NE(s512.find("xmlenc#sha512\" />"), std::string::npos);
}

TEST_F(Chave, ReferenciaDoElementoAssinado) {
  const std::string xml = "<?xml version=\"1.0\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                          "<infNFe versao=\"4.00\" Id=\"NFe" + kChave + "\"><ide/></infNFe>"
                          "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"></Signature></NFe>";
  EXPECT_EQ(URIReferencia(xml, "infNFe"), "NFe" + kChave);
  // With no attribute name, Id is looked for, and the search runs past the NFe start tag, which
  // has just xmlns, to the Id of infNFe.
  EXPECT_EQ(URIReferencia(xml, "NFe", ""), "NFe" + kChave);
  EXPECT_EQ(URIReferencia(xml, ""), "");
  // A missing element or attribute gives an empty text; the exceptions below are for an attribute
  // that is there but badly quoted.
  EXPECT_EQ(URIReferencia(xml, "evento"), "");
  EXPECT_EQ(URIReferencia(xml, "infNFe", "versao"), "4.00");
  EXPECT_EQ(URIReferencia(xml, "infNFe", "Nada"), "");
  EXPECT_TRUE(TextoXmlAssinado(xml));
  // Case is ignored and an opening tag is enough: this detects a signature element and does not
  // verify it.
  EXPECT_TRUE(TextoXmlAssinado("<SIGNATURE>"));
  EXPECT_FALSE(TextoXmlAssinado("<NFe><infNFe/></NFe>"));
  try {
    // ADD_FAILURE is reached only if the call returns, so a missing exception fails the test too.
    URIReferencia("<infNFe Id=NFe35>", "infNFe");
    ADD_FAILURE();
  } catch (const EDFeException& e) {
    EXPECT_EQ(e.Message(), "Não encontrei inicio do URI: aspas inicial");
  }
  try {
    URIReferencia("<infNFe Id=\"NFe35>", "infNFe");
    ADD_FAILURE();
  } catch (const EDFeException& e) {
    EXPECT_EQ(e.Message(), "Não encontrei inicio do URI: aspas final");
  }
}

TEST_F(Chave, ArquivosDeMunicipios) {
  const std::string dir = DirFixtures();
  // The SP file is in the Windows code page: names come back as UTF-8.
  EXPECT_EQ(NomeMunicipioArquivo("SP", 3550308, dir), "São Paulo");
  EXPECT_EQ(NomeMunicipioArquivo("RJ", 3304557, dir), "Rio de Janeiro");
  // This code exists in the RJ file; the lookup stays within the state it is given.
  EXPECT_EQ(NomeMunicipioArquivo("SP", 3304557, dir), "");
  EXPECT_EQ(NomeMunicipioArquivo("MG", 3106200, dir), "");   // no file
  EXPECT_EQ(CodigoMunicipioArquivo("são josé dos campos", "SP", dir), 3549904);
  // Accents are ignored as well as case, and a slash at the end of the folder makes no difference.
  EXPECT_EQ(CodigoMunicipioArquivo("SAO PAULO", "SP", dir + "/"), 3550308);
  EXPECT_EQ(CodigoMunicipioArquivo("Duque de Caxias", "RJ", dir), 3301702);
  // The whole name wins over a longer name that begins with it and comes first.
  EXPECT_EQ(CodigoMunicipioArquivo("Guará", "SP", dir), 3517406);
  EXPECT_EQ(CodigoMunicipioArquivo("Guaraçaí", "SP", dir), 3517307);
  EXPECT_EQ(CodigoMunicipioArquivo("São José", "SP", dir), 3549904);   // only a beginning: the first such
  // 0 means not found, as the empty text does for names.
  EXPECT_EQ(CodigoMunicipioArquivo("Campinas", "SP", dir), 0);
  EXPECT_EQ(CodigoMunicipioArquivo("Recife", "PE", dir), 0);
}

TEST_F(Chave, HashCSRT) {
  EXPECT_EQ(GerarHashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", "41180678393592000146558900000006041028190697"),
            "aWv6LeEM4X6u4+qBI2OYZ8grigw=");
  // 28 is the Base64 length of a 20-byte hash: 18 bytes make 24 characters and the last two make 4
  // with padding. Empty input is hashed, not refused.
  EXPECT_EQ(GerarHashCSRT("", "").size(), 28u);
}

}  // namespace
