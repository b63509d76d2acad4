// The items: the product group with its checks and layout conditions, the detail groups
// (import, export, batches, medicine, fuel) and the count limits.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/fiscal/validador.h"
#include "platform/rtl/datetime.h"
#include "suporte_escrita.h"

namespace {

using namespace nfe;

// Start of the alert text for item 1's product. A field directly in prod is appended as " ID:...",
// with the leading space; a nested group puts its own tag first, as in "<DI> ID:...".
const std::string kProd = "TAG:<det nItem=\"1\"><prod>";

// The unnamed namespace keeps this type and Verificar local to the file, so other tests can use
// the same names with other members. There is no model here: all rows use 55.
struct Caso {
  const char* nome;
  double versao;
  // Gets only the product of the first item, already filled with valid data, so a row states just
  // its differences.
  std::function<void(TProd&)> ajustar;
  std::string tag;
  // Text of the first element with the given tag, or empty when the element must be absent. For
  // repeated groups, the later ones are seen only through the alerts.
  std::string esperado;
  std::vector<std::string> alertas;
};

// Writes a new document per row with the writer's default options. The alerts are compared whole
// and in order, so a row that expects none also proves that its data passes every check.
void Verificar(const Caso& c) {
  escrita::AmbienteFixo ambiente;
  TNFe n = escrita::DocumentoBase(55, c.versao);
  c.ajustar(n.Det[0].Prod);
  auto r = escrita::Escrever(n);
  EXPECT_EQ(escrita::Fragmento(r.xml, c.tag), c.esperado) << c.nome;
  EXPECT_EQ(r.alertas, c.alertas) << c.nome;
}

TEST(Itens, Produto) {
  // The last digit should be 3: the first twelve digits weigh 17 + 3 x 10 = 47, and 3 completes
  // 50. The message is taken from the validator itself, so rewording it there does not break this
  // test.
  const std::string erroGTIN = ValidarGTIN("7891000100104");
  // An empty message means the code was accepted. The test stops here in that case, because the
  // first row's expected alert would make no sense.
  ASSERT_FALSE(erroGTIN.empty());
  const std::vector<Caso> casos = {
      {"GTIN com dígito errado: escrito, com a mensagem do validador", 4.00,
       [](TProd& p) { p.cEAN = "7891000100104"; }, "cEAN", "<cEAN>7891000100104</cEAN>",
       {kProd + " ID:I03/cEAN(Código de Barra do Item) - " + erroGTIN + "."}},
      {"GTIN tributável vazio: sem verificação", 4.00, [](TProd& p) { p.cEANTrib = ""; }, "cEANTrib", "<cEANTrib/>",
       {}},
      {"CEST em 4.00 depois da NVE, com escala e fabricante", 4.00,
       [](TProd& p) {
         p.NVE.New().NVE = "AB1234";
         // The dots are removed on writing: 28.038.00 becomes 2803800. In 4.00 a filled CEST also
         // lets indEscala and CNPJFab through; the next row fills both without a CEST and gets
         // only cBenef, which does not depend on it.
         p.CEST = "28.038.00";
         p.indEscala = ieNaoRelevante;
         p.CNPJFab = "11222333000181";
         p.cBenef = "SP070001";
       },
       "prod",
       "<prod><cProd>001</cProd><cEAN>SEM GTIN</cEAN><xProd>ARROZ TIPO 1 5KG</xProd><NCM>10063021</NCM>"
       "<NVE>AB1234</NVE><CEST>2803800</CEST><indEscala>N</indEscala><CNPJFab>11222333000181</CNPJFab>"
       "<cBenef>SP070001</cBenef><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>25.9000000000</vUnCom>"
       "<vProd>51.80</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib>"
       "<vUnTrib>25.9000000000</vUnTrib><indTot>1</indTot></prod>",
       {}},
      {"sem CEST em 4.00: só o benefício", 4.00,
       [](TProd& p) { p.cBenef = "SP070001"; p.indEscala = ieRelevante; p.CNPJFab = "11222333000181"; },
       "prod",
       "<prod><cProd>001</cProd><cEAN>SEM GTIN</cEAN><xProd>ARROZ TIPO 1 5KG</xProd><NCM>10063021</NCM>"
       "<cBenef>SP070001</cBenef><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>25.9000000000</vUnCom>"
       "<vProd>51.80</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib>"
       "<vUnTrib>25.9000000000</vUnTrib><indTot>1</indTot></prod>",
       {}},
      {"CEST em 3.10: sem escala, fabricante nem benefício", 3.10,
       [](TProd& p) {
         // Layout 3.10 keeps the CEST but drops the three fields set below it, without any alert.
         p.CEST = "2803800";
         p.indEscala = ieRelevante;
         p.CNPJFab = "11222333000181";
         p.cBenef = "SP070001";
         p.IndTot = itNaoSomaTotalNFe;
         // The unit price has ten decimal places here and four in the 1.10 row below. vProd stays
         // at 51.80 although 2 x 10.5 is 21: the writer neither recalculates nor reports it.
         p.vUnCom = 10.5;
       },
       "prod",
       "<prod><cProd>001</cProd><cEAN>SEM GTIN</cEAN><xProd>ARROZ TIPO 1 5KG</xProd><NCM>10063021</NCM>"
       "<CEST>2803800</CEST><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>10.5000000000</vUnCom>"
       "<vProd>51.80</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib>"
       "<vUnTrib>25.9000000000</vUnTrib><indTot>0</indTot></prod>",
       {}},
      {"leiaute anterior a 2.00: valor unitário com quatro casas", 1.10, [](TProd& p) { p.vUnCom = 10.5; }, "vUnCom",
       "<vUnCom>10.5000</vUnCom>", {}},
      {"NVE inválida e mais de oito", 4.00,
       [](TProd& p) {
         // One letter and five digits, where the accepted AB1234 has two letters and four digits.
         // It is added first because the fragment compared is the first NVE; the valid ones must
         // add no content alert.
         p.NVE.New().NVE = "A12345";
         // Eight more make nine, one over the limit, and the excess gives a single alert after the
         // one about the content.
         for (int i = 0; i < 8; ++i) p.NVE.New().NVE = "AB0001";
       },
       "NVE", "<NVE>A12345</NVE>",
       {kProd + " ID:I05a/NVE(Nomenclatura de Valor Aduaneiro e Estatística) - Conteúdo inválido.",
        kProd + " ID:I05a/NVE(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 8."}},
      {"RECOPI inválido", 4.00, [](TProd& p) { p.nRECOPI = "20240101000000000111"; }, "nRECOPI",
       "<nRECOPI>20240101000000000111</nRECOPI>", {kProd + " ID:L109/nRECOPI(Número do RECOPI) - Conteúdo inválido."}},
      {"veículo sem chassi: nada", 4.00, [](TProd& p) { p.veicProd.xCor = "AZUL"; }, "veicProd", "", {}},
      // The layout's sizes: colour 1-4, cylinders 1-4, fuel 1-2, traction 1-9 characters.
      {"veículo com códigos curtos", 4.00,
       [](TProd& p) {
         TveicProd& v = p.veicProd;
         v.tpOP = toVendaConcessionaria;
         // The chassis decides whether the group exists: the row above fills only the colour and
         // gets no veicProd and no alert.
         v.chassi = "9BWZZZ377VT004251";
         v.cCor = "1";
         v.xCor = "BRANCO";
         v.pot = "90";
         v.Cilin = "999";
         v.pesoL = "800";
         v.pesoB = "900";
         v.nSerie = "1";
         v.tpComb = "2";
         v.nMotor = "M1";
         v.CMT = "1.5";
         v.dist = "2400";
         v.anoMod = 2024;
         v.anoFab = 2024;
         v.tpPint = "S";
         v.tpVeic = 6;
         v.espVeic = 1;
         v.VIN = "N";
         v.condVeic = cvAcabado;
         v.cMod = "123456";
         v.cCorDENATRAN = "16";
         v.lota = 5;
         // Zero is a real value here and must be written as 0, not treated as a missing field.
         v.tpRest = 0;
       },
       "veicProd",
       "<veicProd><tpOp>1</tpOp><chassi>9BWZZZ377VT004251</chassi><cCor>1</cCor><xCor>BRANCO</xCor><pot>90</pot>"
       "<cilin>999</cilin><pesoL>800</pesoL><pesoB>900</pesoB><nSerie>1</nSerie><tpComb>2</tpComb><nMotor>M1</nMotor>"
       "<CMT>1.5</CMT><dist>2400</dist><anoMod>2024</anoMod><anoFab>2024</anoFab><tpPint>S</tpPint><tpVeic>6</tpVeic>"
       "<espVeic>1</espVeic><VIN>N</VIN><condVeic>1</condVeic><cMod>123456</cMod><cCorDENATRAN>16</cCorDENATRAN>"
       "<lota>5</lota><tpRest>0</tpRest></veicProd>",
       {}},
  };
  for (const Caso& c : casos) Verificar(c);
}

TEST(Itens, DeclaracaoDeImportacao) {
  // Adds one complete, valid declaration with one addition. Only the transport route varies,
  // because it decides whether vAFRMM is written.
  auto di = [](TProd& p, TdfTipoViaTransp via) {
    TDICollectionItem& d = p.DI.New();
    d.nDi = "240000000001";
    d.dDi = EncodeDate(2024, 3, 1);
    d.xLocDesemb = "SANTOS";
    d.UFDesemb = "SP";
    d.dDesemb = EncodeDate(2024, 3, 2);
    // The maritime route writes vAFRMM as 0.00 although it was not filled, and the road route
    // leaves it out. In 2.00 the route and tpIntermedio are both omitted.
    d.tpViaTransp = via;
    d.tpIntermedio = tiContaPropria;
    d.cExportador = "E1";
    TAdiCollectionItem& a = d.adi.New();
    a.nAdicao = 1;
    a.nSeqAdi = 2;
    a.cFabricante = "F1";
  };
  // End of the declaration, the same in the three layouts tested, so the rows differ only in the
  // part that depends on route and version.
  const std::string kAdi =
      "<cExportador>E1</cExportador><adi><nAdicao>1</nAdicao><nSeqAdic>2</nSeqAdic><cFabricante>F1</cFabricante>"
      "</adi></DI>";
  const std::vector<Caso> casos = {
      {"marítima sem AFRMM: zero", 4.00, [&](TProd& p) { di(p, tvMaritima); }, "DI",
       "<DI><nDI>240000000001</nDI><dDI>2024-03-01</dDI><xLocDesemb>SANTOS</xLocDesemb><UFDesemb>SP</UFDesemb>"
       "<dDesemb>2024-03-02</dDesemb><tpViaTransp>1</tpViaTransp><vAFRMM>0.00</vAFRMM><tpIntermedio>1</tpIntermedio>" +
           kAdi,
       {}},
      {"rodoviária: sem AFRMM", 4.00, [&](TProd& p) { di(p, tvRodoviaria); }, "DI",
       "<DI><nDI>240000000001</nDI><dDI>2024-03-01</dDI><xLocDesemb>SANTOS</xLocDesemb><UFDesemb>SP</UFDesemb>"
       "<dDesemb>2024-03-02</dDesemb><tpViaTransp>7</tpViaTransp><tpIntermedio>1</tpIntermedio>" + kAdi,
       {}},
      {"2.00: sem via nem intermediação", 2.00, [&](TProd& p) { di(p, tvMaritima); }, "DI",
       "<DI><nDI>240000000001</nDI><dDI>2024-03-01</dDI><xLocDesemb>SANTOS</xLocDesemb><UFDesemb>SP</UFDesemb>"
       "<dDesemb>2024-03-02</dDesemb>" + kAdi,
       {}},
      {"número e UF inválidos", 4.00,
       [&](TProd& p) {
         // Has to run first: it creates DI[0] and its addition, which the next lines change.
         di(p, tvRodoviaria);
         p.DI[0].nDi = "123";
         p.DI[0].UFDesemb = "XX";
         p.DI[0].UFTerceiro = "YY";
         // Nine digits fit the size in 4.00, so only the number's own check fails. This and both
         // state errors lie outside the nDI fragment, and the alert list alone proves them, in the
         // order the fields are written.
         p.DI[0].adi[0].nDraw = "123456789";
       },
       "nDI", "<nDI>123</nDI>",
       {kProd + "<DI> ID:I19/nDI(Numero do Documento de Importação DI/DSI/DA) - Conteúdo inválido.",
        kProd + "<DI> ID:I22/UFDesemb(Sigla da UF onde ocorreu o Desembaraço Aduaneiro) - Conteúdo inválido.",
        kProd + "<DI> ID:I23e/UFTerceiro(Sigla da UF) - Conteúdo inválido.",
        kProd + "<DI><adi> ID:I29a/nDraw(Número do Drawback) - Conteúdo inválido."}},
      // Layout 4.00 takes the declaration number up to 15 characters and the drawback number from
      // 1 to 20: no size alert there (the numbers' own checks still apply); 3.10 kept 12 and 9-11.
      {"números longos em 4.00", 4.00,
       [&](TProd& p) {
         di(p, tvRodoviaria);
         // Exactly 15 characters, and the drawback number below has exactly 20, so both sit on the
         // upper limit of 4.00 and must pass the size check.
         p.DI[0].nDi = "24BR00000001234";
         p.DI[0].adi[0].nDraw = "20240000000000000013";
       },
       "nDI", "<nDI>24BR00000001234</nDI>",
       {kProd + "<DI> ID:I19/nDI(Numero do Documento de Importação DI/DSI/DA) - Conteúdo inválido.",
        kProd + "<DI><adi> ID:I29a/nDraw(Número do Drawback) - Conteúdo inválido."}},
      {"números longos em 3.10", 3.10,
       [&](TProd& p) {
         // The same two values under 3.10 exceed 12 and 11 characters. Each field now gives two
         // alerts, size before content: a size error does not stop the content check.
         di(p, tvRodoviaria);
         p.DI[0].nDi = "24BR00000001234";
         p.DI[0].adi[0].nDraw = "20240000000000000013";
       },
       "nDI", "<nDI>24BR00000001234</nDI>",
       {kProd + "<DI> ID:I19/nDI(Numero do Documento de Importação DI/DSI/DA) - Tamanho maior que o máximo permitido "
                "[24BR00000001234].",
        kProd + "<DI> ID:I19/nDI(Numero do Documento de Importação DI/DSI/DA) - Conteúdo inválido.",
        kProd + "<DI><adi> ID:I29a/nDraw(Número do Drawback) - Tamanho maior que o máximo permitido "
                "[20240000000000000013].",
        kProd + "<DI><adi> ID:I29a/nDraw(Número do Drawback) - Conteúdo inválido."}},
  };
  for (const Caso& c : casos) Verificar(c);
}

TEST(Itens, ExportacaoELotes) {
  // Filling only nDraw leaves exportInd out; the export registration and access key in the second
  // row bring it in.
  const std::vector<Caso> casos = {
      {"exportação direta: sem exportInd", 4.00, [](TProd& p) { p.detExport.New().nDraw = "240000013"; }, "detExport",
       "<detExport><nDraw>240000013</nDraw></detExport>", {}},
      {"exportação indireta com erros", 4.00,
       [](TProd& p) {
         TdetExportCollectionItem& e = p.detExport.New();
         // The three ways a field can behave: nRE fails only on content, chNFe fails on size and
         // then on content, and qExport, not filled, goes out as 0.0000 without an alert.
         e.nRE = "1";
         e.chNFe = "123";
       },
       "detExport",
       "<detExport><exportInd><nRE>1</nRE><chNFe>123</chNFe><qExport>0.0000</qExport></exportInd></detExport>",
       {kProd + "<detExport><exportInd> ID:I53/nRE(Número do Registro de Exportação) - Conteúdo inválido.",
        kProd + "<detExport><exportInd> ID:I54/chNFe(Chave de acesso das NF-e referenciadas) - Tamanho menor que o "
                "mínimo permitido [123].",
        kProd + "<detExport><exportInd> ID:I54/chNFe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido."}},
      {"lotes só em 4.00", 3.10,
       [](TProd& p) {
         // The batch is complete and valid, so its absence in 3.10 comes from the layout alone,
         // and it is dropped without an alert.
         TRastroCollectionItem& r = p.rastro.New();
         r.nLote = "L1";
         r.qLote = Currency(1);
         r.dFab = EncodeDate(2024, 1, 1);
         r.dVal = EncodeDate(2025, 1, 1);
       },
       "rastro", "", {}},
  };
  for (const Caso& c : casos) Verificar(c);
}

TEST(Itens, Medicamentos) {
  // Fills the fields of both layouts at once. 4.00 writes the ANVISA code and the exemption
  // reason, 3.10 writes the batch, quantity and dates, and vPMC goes out in both.
  auto med = [](TProd& p, const char* codigo) {
    TmedCollectionItem& m = p.med.New();
    m.cProdANVISA = codigo;
    // The std::string conversion is needed: comparing the char pointer with a literal would
    // compare addresses, not text.
    m.xMotivoIsencao = std::string(codigo) == "ISENTO" ? "RDC 238/2018" : "";
    m.nLote = "L9";
    // Written with three decimal places, 2.500, unlike the four places of the product's own
    // quantities.
    m.qLote = Currency(2.5);
    m.dFab = EncodeDate(2024, 1, 5);
    m.dVal = EncodeDate(2026, 1, 5);
    m.vPMC = Currency(30);
  };
  // The limit of one medicine belongs to 4.00: two entries there give one alert, while the same
  // count in 3.10 gives none. A refused code is still written to the document.
  const std::vector<Caso> casos = {
      {"isento", 4.00, [&](TProd& p) { med(p, "ISENTO"); }, "med",
       "<med><cProdANVISA>ISENTO</cProdANVISA><xMotivoIsencao>RDC 238/2018</xMotivoIsencao><vPMC>30.00</vPMC></med>",
       {}},
      {"código de seis caracteres", 4.00, [&](TProd& p) { med(p, "123456"); }, "med",
       "<med><cProdANVISA>123456</cProdANVISA><vPMC>30.00</vPMC></med>",
       // The message carries its own full stop, and the template adds one.
       {kProd + "<med> ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor inválido.."}},
      // Anything but 13 digits or "ISENTO" is refused by the layout.
      {"código de onze dígitos", 4.00, [&](TProd& p) { med(p, "12345678901"); }, "med",
       "<med><cProdANVISA>12345678901</cProdANVISA><vPMC>30.00</vPMC></med>",
       {kProd + "<med> ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor inválido.."}},
      {"código de treze caracteres com letra", 4.00, [&](TProd& p) { med(p, "123456789012X"); }, "med",
       "<med><cProdANVISA>123456789012X</cProdANVISA><vPMC>30.00</vPMC></med>",
       {kProd + "<med> ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor inválido.."}},
      {"dois em 4.00: ambos escritos, um alerta", 4.00,
       [&](TProd& p) { med(p, "1234567890123"); med(p, "9876543210987"); }, "med",
       "<med><cProdANVISA>1234567890123</cProdANVISA><vPMC>30.00</vPMC></med>",
       {kProd + " ID:K01/med(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 1."}},
      {"3.10: lote e datas", 3.10, [&](TProd& p) { med(p, "1234567890123"); med(p, "1234567890123"); }, "med",
       "<med><nLote>L9</nLote><qLote>2.500</qLote><dFab>2024-01-05</dFab><dVal>2026-01-05</dVal><vPMC>30.00</vPMC></med>",
       {}},
  };
  for (const Caso& c : casos) Verificar(c);
}

TEST(Itens, Combustiveis) {
  // Fills more than any single row writes, so each expected text shows what the layout or the
  // product code leaves out. descANP appears only in 4.00, and pMixGN only in the older layouts.
  auto comb = [](TProd& p, int codigo) {
    TComb& c = p.comb;
    c.cProdANP = codigo;
    c.descANP = "OLEO DIESEL B S10";
    c.pMixGN = Currency(12.5);
    // Goes out only for product 210203001. With the diesel code the 60 is dropped without an
    // alert.
    c.pGLP = Currency(60);
    c.UFcons = "SP";
  };
  // In the GLP row a percentage of 100 has two decimal places, 100.00, while the unfilled pGNn
  // beside it goes out as 0.0000 with four.
  const std::vector<Caso> casos = {
      {"diesel em 4.00: sem percentuais do GLP", 4.00, [&](TProd& p) { comb(p, 820101034); }, "comb",
       "<comb><cProdANP>820101034</cProdANP><descANP>OLEO DIESEL B S10</descANP><UFCons>SP</UFCons></comb>", {}},
      {"GLP: percentual de 100 com duas casas, opcional", 4.00,
       [&](TProd& p) { comb(p, 210203001); p.comb.pGLP = Currency(100); p.comb.pGNi = Currency(100); }, "comb",
       "<comb><cProdANP>210203001</cProdANP><descANP>OLEO DIESEL B S10</descANP><pGLP>100.00</pGLP><pGNn>0.0000</pGNn>"
       "<pGNi>100.00</pGNi><UFCons>SP</UFCons></comb>",
       {}},
      {"3.10: mistura de gás natural", 3.10, [&](TProd& p) { comb(p, 820101034); p.comb.UFcons = "XX"; }, "comb",
       "<comb><cProdANP>820101034</cProdANP><pMixGN>12.5000</pMixGN><UFCons>XX</UFCons></comb>",
       {kProd + "<comb> ID:L120/UFcons(Sigla da UF de consumo) - Conteúdo inválido."}},
      {"anterior a 2.00 com ICMS do combustível", 1.10,
       [&](TProd& p) {
         comb(p, 820101034);
         p.comb.ICMS.vBCICMS = Currency(100);
         p.comb.ICMS.vICMS = Currency(12);
         // The state alone is enough to bring out ICMSCons, with its two values as zeros. The SP
         // set directly on the fuel does not appear in 1.10, so RJ is the only consumption state
         // written.
         p.comb.ICMSCons.UFcons = "RJ";
         // One non-zero value brings out the whole CIDE group; the quantity and unit rate go out
         // as 0.0000.
         p.comb.CIDE.vCIDE = Currency(1);
       },
       "comb",
       "<comb><cProdANP>820101034</cProdANP><pMixGN>12.5000</pMixGN><CIDE><qBCProd>0.0000</qBCProd>"
       "<vAliqProd>0.0000</vAliqProd><vCIDE>1.00</vCIDE></CIDE><ICMSComb><vBCICMS>100.00</vBCICMS><vICMS>12.00</vICMS>"
       "<vBCICMSST>0.00</vBCICMSST><vICMSST>0.00</vICMSST></ICMSComb><ICMSCons><vBCICMSSTCons>0.00</vBCICMSSTCons>"
       "<vICMSSTCons>0.00</vICMSSTCons><UFCons>RJ</UFCons></ICMSCons></comb>",
       {}},
  };
  for (const Caso& c : casos) Verificar(c);
}

TEST(Itens, NumeroDoItemELimite) {
  escrita::AmbienteFixo ambiente;
  // The number comes from the model, not from the position.
  TNFe k = escrita::DocumentoBase();
  // The item stays first in the list, so a number taken from its position would give 1 and fail
  // the search below.
  k.Det[0].Prod.nItem = 7;
  auto t = escrita::Escrever(k);
  EXPECT_NE(t.xml.find("<det nItem=\"7\"><prod>"), std::string::npos);

  TNFe n = escrita::DocumentoBase();
  // Together with the item already in the base document this gives 991, one more than allowed.
  for (int i = 2; i <= 991; ++i) {
    TDetCollectionItem& d = n.Det.New();
    d = n.Det[0];
    // Has to follow the copy, which also brings over the number of the first item; set earlier, it
    // would be overwritten and the items would share one number.
    d.Prod.nItem = i;
  }
  auto r = escrita::Escrever(n);
  // Going over the limit does not cut the list: all 991 items are written.
  EXPECT_EQ(escrita::Ocorrencias(r.xml, "det"), 991);
  EXPECT_NE(r.xml.find("<det nItem=\"991\">"), std::string::npos);
  // One alert for the whole list rather than one for each extra item. The path before the ID is
  // empty because the count concerns the list, not a particular item.
  EXPECT_EQ(r.alertas, (std::vector<std::string>{
                           "TAG: ID:H02/nItem(Numero do item) - Número de ocorrências maior que o máximo permitido - "
                           "Máximo 990."}));
  // Indexes start at zero, so 990 is the last of the 991. Exactly 990 items remain, and the write
  // below must succeed, which proves that the limit itself is allowed.
  n.Det.Delete(990);
  auto s = escrita::Escrever(n);
  EXPECT_TRUE(s.ok) << s.Alertas();
}

}  // namespace
