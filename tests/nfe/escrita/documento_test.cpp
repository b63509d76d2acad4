// The document writer: whole documents against golden files, the frame (key, signature element,
// embedded protocol, QR code), the identification by layout, and the parties.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "nfe/chave.h"
#include "nfe/nfew.h"
#include "platform/rtl/datetime.h"
#include "suporte_escrita.h"

namespace {

using namespace nfe;
using escrita::Fragmento;

// Writes complete and base documents and compares the outcome with reference files, XML fragments,
// alert lists and the schema. Many tests go through escrita::Escrever, which hands back the XML, a
// success flag and the alerts; those that set options on the writer or call it twice create a
// TNFeW and read its Gerador after GerarXml. Writing also changes the document: the key, the check
// digit and a drawn code are stored in it, so several tests look at the TNFe afterwards.
class Documento : public ::testing::Test {
protected:
  // gtest builds a new fixture for each test, so this is in place before the test body creates its
  // document and lasts until the body has ended.
  escrita::AmbienteFixo ambiente;
};

TEST_F(Documento, CompletoModelo55ComoNaReferencia) {
  TNFe n = escrita::DocumentoCompleto55();
  auto r = escrita::Escrever(n, nullptr, escrita::kIdCSRT, escrita::kCSRT);
  EXPECT_TRUE(r.ok) << r.Alertas();
  escrita::CompararComReferencia(r.xml, "nfe55_v400_completa.xml");
  // The digits after "NFe" are the state 35, year and month 2403, the emitter's CNPJ, model 55,
  // series 001, number 000001234, emission type 1, code 10203040 and check digit 8, which makes
  // 44.
  EXPECT_EQ(n.infNFe.ID, "NFe35240311222333000181550010000012341102030408");
  // The writer takes the key-derived values back into the document.
  EXPECT_EQ(n.Ide.cDV, 8);
  EXPECT_EQ(n.Ide.cNF, 10203040);
}

TEST_F(Documento, CompletoModelo65ComoNaReferencia) {
  TNFe n = escrita::DocumentoCompleto65();
  auto r = escrita::Escrever(n, nullptr, escrita::kIdCSRT, escrita::kCSRT);
  EXPECT_TRUE(r.ok) << r.Alertas();
  escrita::CompararComReferencia(r.xml, "nfe65_v400_completa.xml");
}

TEST_F(Documento, MesmoDocumentoMesmosBytes) {
  TNFe n = escrita::DocumentoCompleto55();
  n.Ide.cNF = 0;   // drawn once, then kept
  TNFeW w(n);
  ASSERT_TRUE(w.GerarXml()) << w.Gerador.ListaDeAlertas.Text();
  // Copies are needed because the second GerarXml writes to the same buffer and the same document.
  std::string primeiro = w.Gerador.ArquivoFormatoXML, chave = n.infNFe.ID;
  // A code of 0 asks for a draw, which the fixed environment makes predictable. The drawn code is
  // part of the key, so it has to stay in the document for later runs to give the same Id.
  EXPECT_EQ(n.Ide.cNF, 48151623);
  // Running the same writer again must start from an empty buffer; text left over from the first
  // run would make the comparison fail.
  ASSERT_TRUE(w.GerarXml());
  EXPECT_EQ(w.Gerador.ArquivoFormatoXML, primeiro);
  EXPECT_EQ(n.infNFe.ID, chave);
  // substr(3) takes off "NFe", so the file name starts with the bare 44 digits.
  EXPECT_EQ(w.ObterNomeArquivo(), chave.substr(3) + "-nfe.xml");
}

TEST_F(Documento, ChaveComOEmitenteAvulsoEComCodigoSorteado) {
  TNFe n = escrita::DocumentoBase();
  n.Ide.cNF = 0;
  // With this CNPJ filled, the key is built on it instead of on the emitter's.
  n.Avulsa.CNPJ = "11444777000161";
  n.Avulsa.xOrgao = "SEFAZ";
  n.Avulsa.matr = "1";
  n.Avulsa.xAgente = "AGENTE";
  n.Avulsa.UF = "SP";
  n.Avulsa.repEmi = "POSTO";
  auto r = escrita::Escrever(n);
  EXPECT_TRUE(r.ok) << r.Alertas();
  // Offset 9 skips "NFe" (3), the state (2) and year with month (4); the CNPJ fills the next 14
  // places.
  EXPECT_EQ(n.infNFe.ID.substr(9, 14), "11444777000161");
  // The code starts at 38: 9 + 14 for the CNPJ, then 2 for the model, 3 for the series, 9 for the
  // number and 1 for the emission type.
  EXPECT_EQ(n.infNFe.ID.substr(38, 8), "48151623");
  // The CNPJ and the code both differ from the base key, so the check digit has to be worked out
  // anew from the changed digits.
  EXPECT_TRUE(ValidarChaveAcesso(n.infNFe.ID.substr(3)));
}

// The same data gives three shapes of ide. Layout 2.00 has separate date and time elements, puts
// NFref before tpImp and has no idDest, indFinal or indPres. Layout 3.10 joins date and time with
// an offset and moves NFref to the end. Layout 4.00 differs from 3.10 in that indPag is gone.
TEST_F(Documento, IdentificacaoPorLeiaute) {
  struct Caso {
    double versao;
    std::string ide;
  } casos[] = {
      {2.00,
       "<ide><cUF>35</cUF><cNF>10203040</cNF><natOp>VENDA DE MERCADORIA</natOp><indPag>0</indPag><mod>55</mod>"
       "<serie>1</serie><nNF>1234</nNF><dEmi>2024-03-15</dEmi><dSaiEnt>2024-03-16</dSaiEnt><hSaiEnt>08:15:00</hSaiEnt>"
       "<tpNF>1</tpNF><cMunFG>3550308</cMunFG><NFref><refNFe>35190411222333000181550010000001231123456782</refNFe>"
       "</NFref><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>8</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><procEmi>0</procEmi>"
       "<verProc>QUIREL 1.0</verProc></ide>"},
      {3.10,
       "<ide><cUF>35</cUF><cNF>10203040</cNF><natOp>VENDA DE MERCADORIA</natOp><indPag>0</indPag><mod>55</mod>"
       "<serie>1</serie><nNF>1234</nNF><dhEmi>2024-03-15T10:30:00-03:00</dhEmi>"
       "<dhSaiEnt>2024-03-16T08:15:00-03:00</dhSaiEnt><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
       "<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>8</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal>"
       "<indPres>1</indPres><procEmi>0</procEmi><verProc>QUIREL 1.0</verProc>"
       "<NFref><refNFe>35190411222333000181550010000001231123456782</refNFe></NFref></ide>"},
      {4.00,
       "<ide><cUF>35</cUF><cNF>10203040</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod>"
       "<serie>1</serie><nNF>1234</nNF><dhEmi>2024-03-15T10:30:00-03:00</dhEmi>"
       "<dhSaiEnt>2024-03-16T08:15:00-03:00</dhSaiEnt><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
       "<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>8</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal>"
       "<indPres>1</indPres><procEmi>0</procEmi><verProc>QUIREL 1.0</verProc>"
       "<NFref><refNFe>35190411222333000181550010000001231123456782</refNFe></NFref></ide>"},
  };
  for (const Caso& c : casos) {
    TNFe n = escrita::DocumentoBase(55, c.versao);
    n.Ide.dSaiEnt = EncodeDate(2024, 3, 16);
    n.Ide.hSaiEnt = EncodeTime(8, 15, 0, 0);
    // A date-time counts days, with the time as a fraction: 08:15 is 0.34375 of a day. The later
    // layouts write a single dhSaiEnt, so the time has to be added to the date; 2.00 reads the two
    // fields separately, and there the date stays whole.
    if (c.versao >= 3) n.Ide.dSaiEnt += n.Ide.hSaiEnt;
    n.Ide.NFref.New().refNFe = "35190411222333000181550010000001231123456782";
    auto r = escrita::Escrever(n);
    EXPECT_TRUE(r.ok) << c.versao << "\n" << r.Alertas();
    EXPECT_EQ(Fragmento(r.xml, "ide"), c.ide) << c.versao;
    // The text is chosen by range, so no double has to be compared for equality or formatted.
    std::string versao = c.versao < 3 ? "2.00" : c.versao < 4 ? "3.10" : "4.00";
    EXPECT_NE(r.xml.find("<infNFe versao=\"" + versao + "\" Id=\"NFe352403"), std::string::npos) << c.versao;
    // Payments are written from layout 4.00 (model 55), the technical responsible too.
    EXPECT_EQ(Fragmento(r.xml, "pag").empty(), c.versao < 4) << c.versao;
  }
}

TEST_F(Documento, Contingencia) {
  for (double versao : {2.00, 4.00}) {
    TNFe n = escrita::DocumentoBase(55, versao);
    // teSVCAN is written as 6. This contingency mode is what calls for the time of entry and the
    // reason set below.
    n.Ide.tpEmis = teSVCAN;
    n.Ide.dhCont = EncodeDate(2024, 3, 15) + EncodeTime(9, 0, 0, 0);
    n.Ide.xJust = "Falha de comunicacao com a SEFAZ de origem";
    auto r = escrita::Escrever(n);
    std::string dh = versao < 3 ? "2024-03-15T09:00:00" : "2024-03-15T09:00:00-03:00";
    EXPECT_NE(r.xml.find("<tpEmis>6</tpEmis>"), std::string::npos);
    // Searching from verProc onwards checks the place as well as the text: dhCont and xJust have
    // to follow it directly, in this order.
    EXPECT_NE(r.xml.find("<verProc>QUIREL 1.0</verProc><dhCont>" + dh +
                         "</dhCont><xJust>Falha de comunicacao com a SEFAZ de origem</xJust>"),
              std::string::npos)
        << versao;
  }
}

TEST_F(Documento, DocumentosReferenciados) {
  TNFe n = escrita::DocumentoCompleto55();
  auto r = escrita::Escrever(n, nullptr, escrita::kIdCSRT, escrita::kCSRT);
  // The index starts at 0, so this is the second reference. The model is padded to two digits,
  // "01".
  EXPECT_EQ(Fragmento(r.xml, "NFref", 1),
            "<NFref><refNF><cUF>35</cUF><AAMM>2401</AAMM><CNPJ>11222333000181</CNPJ><mod>01</mod><serie>2</serie>"
            "<nNF>10</nNF></refNF></NFref>");
  EXPECT_EQ(Fragmento(r.xml, "NFref", 2),
            "<NFref><refNFP><cUF>35</cUF><AAMM>2402</AAMM><CPF>52998224725</CPF><IE>ISENTO</IE><mod>04</mod>"
            "<serie>0</serie><nNF>55</nNF></refNFP></NFref>");
  EXPECT_EQ(Fragmento(r.xml, "NFref", 4),
            "<NFref><refECF><mod>2D</mod><nECF>001</nECF><nCOO>000123</nCOO></refECF></NFref>");

  // Faulty references: written, each with its alert; above 500 entries one more alert.
  TNFe m = escrita::DocumentoBase();
  TNFrefCollectionItem& a = m.Ide.NFref.New();
  // The valid key used elsewhere in these tests ends in 2; ending it in 1 makes the check digit
  // wrong.
  a.refNFe = "35190411222333000181550010000001231123456781";
  TNFrefCollectionItem& b = m.Ide.NFref.New();
  b.RefNF.cUF = 99;
  // Month 13 does not exist. Along with state 99 and model 55, which this kind of reference does
  // not accept, it gives three alerts for one entry.
  b.RefNF.AAMM = "2413";
  b.RefNF.CNPJ = "11222333000181";
  b.RefNF.modelo = 55;
  b.RefNF.nNF = 1;
  // Borrows the CT-e key from the document written above, so the fillers are valid and add no
  // alerts. The 8 is the length of "<refCTe>" and the 44 that of the key. With the two faulty
  // entries the total is 501, one over the limit.
  for (int i = 0; i < 499; ++i) m.Ide.NFref.New().refCTe = r.xml.substr(r.xml.find("<refCTe>") + 8, 44);
  auto s = escrita::Escrever(m);
  EXPECT_EQ(escrita::Ocorrencias(s.xml, "NFref"), 501);
  // The faults of the entries come first, in the order of the list and of the fields; the alert
  // about the count closes the list.
  EXPECT_EQ(s.alertas,
            (std::vector<std::string>{
                "TAG:<ide><NFref> ID:B13/refNFe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido.",
                "TAG:<ide><NFref><refNF> ID:B15/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido.",
                "TAG:<ide><NFref><refNF> ID:B16/AAMM(Ano e Mês) - Periodo inválido.",
                "TAG:<ide><NFref><refNF> ID:B18/mod(Modelo) - Modelo de documento inválido.",
                "TAG:<ide> ID:B12a/NFref(Quantidade de Documento Fiscal) - Número de ocorrências maior que o máximo "
                "permitido - Máximo 500."}));
}

TEST_F(Documento, EmitenteEDestinatario) {
  TNFe n = escrita::DocumentoBase();
  n.Emit.IE = "ISENTO";
  n.Emit.IM = "12345";
  n.Emit.CNAE = "4711302";
  n.Dest.indIEDest = inContribuinte;
  n.Dest.IE = "110.042.490.114";
  n.Emit.IEST = "110.042.490.114";   // the layout takes digits only
  auto r = escrita::Escrever(n);
  EXPECT_TRUE(r.ok) << r.Alertas();
  EXPECT_NE(r.xml.find("</enderEmit><IE>ISENTO</IE><IEST>110042490114</IEST><IM>12345</IM><CNAE>4711302</CNAE>"
                       "<CRT>3</CRT></emit>"),
            std::string::npos);
  EXPECT_NE(r.xml.find("<indIEDest>1</indIEDest><IE>110042490114</IE>"), std::string::npos);

  // Before 3.10 there is no indicator: the document's is reset, and an empty IE is still written.
  TNFe m = escrita::DocumentoBase(55, 2.00);
  m.Dest.indIEDest = inNaoContribuinte;
  auto s = escrita::Escrever(m);
  // Writing with the old layout changes the caller's document: the indicator set above does not
  // survive the call.
  EXPECT_EQ(m.Dest.indIEDest, inContribuinte);
  EXPECT_NE(s.xml.find("</enderDest><IE/><email>"), std::string::npos);

  // An exempt addressee: no IE whatever it holds.
  TNFe k = escrita::DocumentoBase();
  k.Dest.indIEDest = inIsento;
  k.Dest.IE = "110042490114";
  auto t = escrita::Escrever(k);
  EXPECT_NE(t.xml.find("<indIEDest>2</indIEDest><email>"), std::string::npos);
}

// What XML forbids is never written, and what the layout's texts cannot hold (control
// characters, line breaks, anything beyond U+00FF) is filtered, with or without accent removal:
// the document stays well-formed and valid.
TEST_F(Documento, TextosSempreDentroDoLeiaute) {
  for (bool acentos : {true, false}) {
    TNFe n = escrita::DocumentoBase();
    // Each odd character has its own outcome. The backspace and the tab turn into blanks. The long
    // dash lies beyond U+00FF: it disappears when accents are removed and becomes "?" when they
    // are kept. Blanks that end up side by side are merged into one.
    n.Det[0].Prod.xProd = "CAFÉ\bTORRADO — 500\tG";
    n.InfAdic.infCpl = "ENTREGAR\r\nAPOS AS 14H";
    TNFeW w(n);
    // Has to be set before GerarXml, which filters the texts while it writes them.
    w.Gerador.Opcoes.RetirarAcentos = acentos;
    EXPECT_TRUE(w.GerarXml()) << w.Gerador.ListaDeAlertas.Text();
    const std::string& xml = w.Gerador.ArquivoFormatoXML;
    // The validator answers with its error text, so an empty string means that the document fits
    // the schema.
    EXPECT_EQ(escrita::ValidarEsquema(xml), "") << acentos;
    EXPECT_EQ(Fragmento(xml, "xProd"), acentos ? "<xProd>CAFE TORRADO 500 G</xProd>" : "<xProd>CAFÉ TORRADO ? 500 G</xProd>");
    EXPECT_EQ(Fragmento(xml, "infCpl"), "<infCpl>ENTREGAR APOS AS 14H</infCpl>");
  }
}

TEST_F(Documento, NumeroDoEndereco) {
  // With the option on, a number made of digits alone is filled up to three places: 7 gives 007
  // and 12 gives 012, while 1234 is already longer. Values such as 12A or S/N are not padded,
  // though outer blanks are removed.
  struct Caso {
    const char* nro;
    bool ajustar;
    const char* escrito;
  } casos[] = {{"7", true, "007"}, {"12", true, "012"}, {" 12A ", true, "12A"}, {"1234", true, "1234"},
               {"7", false, "7"},  {"S/N", true, "S/N"}};
  for (const Caso& c : casos) {
    TNFe n = escrita::DocumentoBase();
    n.Emit.EnderEmit.nro = c.nro;
    n.Dest.EnderDest.nro = c.nro;
    TNFeW::TGeradorOpcoes o;
    o.AjustarTagNro = c.ajustar;
    auto r = escrita::Escrever(n, &o);
    std::string esperado = "<nro>" + std::string(c.escrito) + "</nro>";
    EXPECT_NE(Fragmento(r.xml, "enderEmit").find(esperado), std::string::npos) << c.nro;
    EXPECT_NE(Fragmento(r.xml, "enderDest").find(esperado), std::string::npos) << c.nro;
  }
}

TEST_F(Documento, DestinatarioEstrangeiro) {
  TNFe n = escrita::DocumentoBase();
  n.Ide.idDest = doExterior;
  // The tax number has to go, because dest then opens with idEstrangeiro in its place.
  n.Dest.CNPJCPF.clear();
  n.Dest.idEstrangeiro = "AR20123456";
  n.Dest.xNome = "IMPORTADORA DEL SUR";
  n.Dest.EnderDest.cPais = 639;
  n.Dest.EnderDest.xPais = "ARGENTINA";
  n.Dest.EnderDest.CEP = 0;
  // This name does not reach the XML. For an address abroad the municipality is written as 9999999
  // and EXTERIOR and the state as EX, while the country keeps its own code and name. The postal
  // code of 0 set above leaves CEP out.
  n.Dest.EnderDest.xMun = "BUENOS AIRES";
  auto r = escrita::Escrever(n);
  EXPECT_TRUE(r.ok) << r.Alertas();
  EXPECT_EQ(Fragmento(r.xml, "dest"),
            "<dest><idEstrangeiro>AR20123456</idEstrangeiro><xNome>IMPORTADORA DEL SUR</xNome><enderDest>"
            "<xLgr>AVENIDA BRASIL</xLgr><nro>2000</nro><xBairro>JARDIM AMERICA</xBairro><cMun>9999999</cMun>"
            "<xMun>EXTERIOR</xMun><UF>EX</UF><cPais>639</cPais><xPais>ARGENTINA</xPais></enderDest>"
            "<indIEDest>9</indIEDest><email>compras@cliente.com.br</email></dest>");
}

TEST_F(Documento, NFCeEHomologacao) {
  // Without an identified consumer there is no dest group at all.
  TNFe n = escrita::DocumentoBase(65);
  // A fresh TDest wipes the consumer that the base document brings along.
  n.Dest = TDest();
  auto r = escrita::Escrever(n);
  EXPECT_TRUE(r.ok) << r.Alertas();
  EXPECT_EQ(Fragmento(r.xml, "dest"), "");

  // In homologation the addressee's name and the first item's description are fixed texts.
  TNFe m = escrita::DocumentoBase(65);
  m.Ide.tpAmb = taHomologacao;
  TDetCollectionItem& segundo = m.Det.New();
  // A reference cannot be bound again, so this copies the contents of the first item into the new
  // one. The copy has the first item's number and description too, hence the two changes that
  // follow.
  segundo = m.Det[0];
  segundo.Prod.nItem = 2;
  segundo.Prod.xProd = "FEIJAO 1KG";
  // The second item repeats the amount of the first, so the product total is raised to cover both.
  m.Total.ICMSTot.vProd = Currency(103.6);
  auto s = escrita::Escrever(m);
  EXPECT_EQ(Fragmento(s.xml, "dest"),
            "<dest><CPF>52998224725</CPF><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
            "<indIEDest>9</indIEDest></dest>");
  EXPECT_EQ(Fragmento(s.xml, "xProd", 0), "<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>");
  // Looking at the second item shows that the fixed text replaces just the first description.
  EXPECT_EQ(Fragmento(s.xml, "xProd", 1), "<xProd>FEIJAO 1KG</xProd>");

  // A model-55 document in homologation: the name is replaced, the items are not.
  TNFe k = escrita::DocumentoBase(55);
  k.Ide.tpAmb = taHomologacao;
  auto t = escrita::Escrever(k);
  EXPECT_NE(Fragmento(t.xml, "dest").find("<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"),
            std::string::npos);
  EXPECT_EQ(Fragmento(t.xml, "xProd"), "<xProd>ARROZ TIPO 1 5KG</xProd>");
}

TEST_F(Documento, LocaisDeRetiradaEEntregaEAutorizados) {
  TNFe n = escrita::DocumentoCompleto55();
  auto r = escrita::Escrever(n, nullptr, escrita::kIdCSRT, escrita::kCSRT);
  EXPECT_EQ(Fragmento(r.xml, "retirada"),
            "<retirada><CNPJ>11222333000181</CNPJ><xNome>MERCADO EXEMPLO DEPOSITO</xNome><xLgr>RUA DO DEPOSITO</xLgr>"
            "<nro>045</nro><xCpl>GALPAO 2</xCpl><xBairro>VILA MARIANA</xBairro><cMun>3550308</cMun>"
            "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>04101000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
            "<fone>1140041234</fone><email>logistica@exemplo.com.br</email><IE>110042490114</IE></retirada>");
  EXPECT_NE(Fragmento(r.xml, "entrega").find("<entrega><CPF>52998224725</CPF><xNome>MARIA DA SILVA</xNome>"),
            std::string::npos);
  // The document has a single CNPJCPF field; the 11 digits held here come out as a CPF element.
  EXPECT_EQ(Fragmento(r.xml, "autXML", 1), "<autXML><CPF>52998224725</CPF></autXML>");

  // Eleven authorised parties: all written, one alert; a blank place is left out.
  TNFe m = escrita::DocumentoBase();
  // Blanks alone in the street count as no address, so the group is dropped without an alert.
  m.Entrega.xLgr = "   ";
  // The same valid CNPJ is repeated. Duplicates are not reported, which leaves the count as the
  // one fault.
  for (int i = 0; i < 11; ++i) m.autXML.New().CNPJCPF = "11444777000161";
  auto s = escrita::Escrever(m);
  EXPECT_EQ(escrita::Ocorrencias(s.xml, "autXML"), 11);
  EXPECT_EQ(Fragmento(s.xml, "entrega"), "");
  EXPECT_EQ(s.alertas, (std::vector<std::string>{
                           "TAG: ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10."}));
}

TEST_F(Documento, MunicipiosCompletadosPelaTabela) {
  TNFe n = escrita::DocumentoBase();
  // The two gaps are opposite. The emitter has a name but no code, and CAMPINAS gives 3509502; the
  // addressee has a code but no name, and 3550308 gives "Sao Paulo", spelled as in the table.
  n.Emit.EnderEmit.cMun = 0;
  n.Emit.EnderEmit.xMun = "CAMPINAS";
  n.Dest.EnderDest.xMun.clear();
  TNFeW::TGeradorOpcoes o;
  o.NormatizarMunicipios = true;
  std::string tabela = escrita::CaminhoReferencia("MunIBGE");
  o.PathArquivoMunicipios = tabela;
  auto r = escrita::Escrever(n, &o);
  EXPECT_TRUE(r.ok) << r.Alertas();
  EXPECT_NE(Fragmento(r.xml, "enderEmit").find("<cMun>3509502</cMun><xMun>CAMPINAS</xMun>"), std::string::npos);
  EXPECT_NE(Fragmento(r.xml, "enderDest").find("<cMun>3550308</cMun><xMun>Sao Paulo</xMun>"), std::string::npos);

  // Without the option nothing is looked up.
  TNFe m = escrita::DocumentoBase();
  // The code stays 0 and is reported as invalid, although the name could have identified the
  // municipality.
  m.Emit.EnderEmit.cMun = 0;
  auto s = escrita::Escrever(m);
  EXPECT_TRUE(s.TemAlerta("ID:C10/cMun(Código do Município) - Conteúdo inválido.")) << s.Alertas();
}

TEST_F(Documento, ValidacaoDasInscricoes) {
  TNFe n = escrita::DocumentoBase();
  n.Emit.IE = "123";
  n.Dest.indIEDest = inContribuinte;
  n.Dest.IE = "999";
  n.Dest.ISUF = "12345678";
  TNFeW::TGeradorOpcoes o;
  // With the check off by default, the three made-up registrations go through without an alert.
  // The same document and options serve the second run, so the switch is all that differs.
  auto semValidar = escrita::Escrever(n, &o);
  EXPECT_TRUE(semValidar.ok) << semValidar.Alertas();
  o.ValidarInscricoes = true;
  auto r = escrita::Escrever(n, &o);
  EXPECT_EQ(r.alertas, (std::vector<std::string>{
                           "TAG:<emit> ID:C17/IE(Inscrição Estadual) - Conteúdo inválido.",
                           "TAG:<dest> ID:E17/IE(Inscrição Estadual) - Conteúdo inválido.",
                           "TAG:<dest> ID:E18/ISUF(Inscrição na SUFRAMA) - Conteúdo inválido."}));
}

TEST_F(Documento, AlertasDeEnderecoECodigos) {
  TNFe n = escrita::DocumentoBase();
  n.Ide.cUF = 99;
  n.Ide.cMunFG = 1234567;
  n.Emit.EnderEmit.UF = "XX";
  n.Dest.EnderDest.cPais = 1059;
  n.Dest.idEstrangeiro = "X1";
  auto r = escrita::Escrever(n);
  // Looks for single alerts rather than comparing the list, so further alerts raised by the same
  // faults do not matter here. The TAG path tells a fault in an address from one in the group
  // around it.
  EXPECT_TRUE(r.TemAlerta("TAG:<ide> ID:B02/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido."))
      << r.Alertas();
  EXPECT_TRUE(r.TemAlerta("TAG:<ide> ID:B12/cMunFG(Código do Município) - Conteúdo inválido.")) << r.Alertas();
  EXPECT_TRUE(r.TemAlerta("TAG:<emit><enderEmit> ID:C12/UF(Sigla da UF) - Conteúdo inválido.")) << r.Alertas();
  EXPECT_TRUE(r.TemAlerta("TAG:<dest><enderDest> ID:E14/cPais(Código do País) - Conteúdo inválido.")) << r.Alertas();
}

// A signature counts as present when digest, signature value and certificate are all filled, and
// as absent when all three are empty. With two of them filled, neither taSomenteSeAssinada nor
// taSomenteParaNaoAssinada writes the element; taSempre and taNunca do not depend on the values.
TEST_F(Documento, ElementoDaAssinaturaPorOpcao) {
  // Signature values filled: all three, two (one missing) or none.
  struct Caso {
    TdfTagAssinatura opcao;
    int valores;
    bool escrito;
  } casos[] = {
      {taSempre, 0, true},           {taSempre, 3, true},           {taNunca, 3, false},
      {taNunca, 0, false},           {taSomenteSeAssinada, 3, true}, {taSomenteSeAssinada, 2, false},
      {taSomenteSeAssinada, 0, false}, {taSomenteParaNaoAssinada, 0, true}, {taSomenteParaNaoAssinada, 2, false},
      {taSomenteParaNaoAssinada, 3, false},
  };
  for (const Caso& c : casos) {
    TNFe n = escrita::DocumentoBase();
    // The base document comes with all three values. Anything below 3 loses SignatureValue here,
    // and 0 loses the other two as well.
    if (c.valores < 3) n.signature.SignatureValue.clear();
    if (c.valores == 0) {
      n.signature.DigestValue.clear();
      n.signature.X509Certificate.clear();
    }
    TNFeW w(n);
    w.Opcoes.GerarTagAssinatura = c.opcao;
    w.GerarXml();
    const std::string& x = w.Gerador.ArquivoFormatoXML;
    std::string assinatura = Fragmento(x, "Signature");
    EXPECT_EQ(!assinatura.empty(), c.escrito) << c.opcao << " " << c.valores;
    if (!c.escrito) continue;
    // The reference is "#" followed by the Id of infNFe. It has to match that Id exactly, or the
    // signature would point at nothing.
    EXPECT_NE(assinatura.find("<Reference URI=\"#NFe35240311222333000181550010000012341102030408\">"),
              std::string::npos);
    // Both searches give the same position just when Signature follows directly after the first
    // </infNFe>.
    EXPECT_EQ(x.find("</infNFe><Signature"), x.find("</infNFe>"));
    // The empty template passes the schema as well (its values are empty base64).
    EXPECT_EQ(escrita::ValidarEsquema(x), "") << c.opcao << " " << c.valores;
  }
}

// Once the protocol data is filled, the document is wrapped in nfeProc, with protNFe after the
// closed NFe. A message code of 0 means no message, so cMsg and xMsg are both left out and infProt
// ends with xMotivo.
TEST_F(Documento, ProtocoloEmbutido) {
  struct Caso {
    int cMsg;
    std::string xMsg, fim;
  } casos[] = {
      {0, "", "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>"},
      {200, "Mensagem da SEFAZ", "<xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>200</cMsg>"
                                 "<xMsg>Mensagem da SEFAZ</xMsg></infProt></protNFe></nfeProc>"},
  };
  for (const Caso& c : casos) {
    TNFe n = escrita::DocumentoBase();
    TProcNFe& p = n.procNFe;
    p.tpAmb = taProducao;
    p.verAplic = "SP_NFE_PL009_V4";
    // The same key that the writer computes for the base document, so protocol and document belong
    // together.
    p.chNFe = "35240311222333000181550010000012341102030408";
    p.dhRecbto = EncodeDate(2024, 3, 15) + EncodeTime(10, 31, 5, 0);
    p.nProt = "135240000012345";
    p.digVal = "2jmj7l5rSw0yVb/vlWAYkK/YBwk=";
    p.cStat = 100;
    p.xMotivo = "Autorizado o uso da NF-e";
    p.cMsg = c.cMsg;
    p.xMsg = c.xMsg;
    auto r = escrita::Escrever(n);   // validated against the nfeProc schema
    EXPECT_TRUE(r.ok) << r.Alertas();
    // rfind with position 0 can match at the very start only, so this tests how the text begins.
    EXPECT_EQ(r.xml.rfind("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=", 0), 0u);
    EXPECT_NE(r.xml.find("</Signature></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb>"
                         "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>35240311222333000181550010000012341102030408"
                         "</chNFe><dhRecbto>2024-03-15T10:31:05-03:00</dhRecbto><nProt>135240000012345</nProt>"
                         "<digVal>2jmj7l5rSw0yVb/vlWAYkK/YBwk=</digVal><cStat>100</cStat>" +
                         c.fim),
              std::string::npos)
        << r.xml;
  }
  // Before 3.10 the receipt time has no offset.
  TNFe m = escrita::DocumentoBase(55, 2.00);
  // The number and the time of receipt are enough for the protocol to be written; the remaining
  // fields stay at their defaults.
  m.procNFe.nProt = "135240000012345";
  m.procNFe.dhRecbto = EncodeDate(2024, 3, 15) + EncodeTime(10, 31, 5, 0);
  auto s = escrita::Escrever(m);
  EXPECT_NE(s.xml.find("<dhRecbto>2024-03-15T10:31:05</dhRecbto>"), std::string::npos);
}

TEST_F(Documento, QRCodeDaNFCe) {
  TNFe n = escrita::DocumentoCompleto65();
  auto r = escrita::Escrever(n, nullptr, escrita::kIdCSRT, escrita::kCSRT);
  std::string supl = Fragmento(r.xml, "infNFeSupl");
  // The code is held in CDATA, so an & between its parameters needs no escaping. The expected text
  // is read from the document after writing, so it takes in whatever the writer stored there.
  EXPECT_EQ(supl, "<infNFeSupl><qrCode><![CDATA[" + n.infNFeSupl.qrCode + "]]></qrCode><urlChave>" +
                      n.infNFeSupl.urlChave + "</urlChave></infNFeSupl>");
  EXPECT_EQ(r.xml.find("</infNFe><infNFeSupl>"), r.xml.find("</infNFe>"));

  // Layout 3.10 has no urlChave; a short code is written with its alert.
  TNFe m = escrita::DocumentoBase(65, 3.10);
  m.infNFeSupl.qrCode = "https://x?p=1";
  auto s = escrita::Escrever(m);
  EXPECT_EQ(Fragmento(s.xml, "infNFeSupl"), "<infNFeSupl><qrCode><![CDATA[https://x?p=1]]></qrCode></infNFeSupl>");
  EXPECT_TRUE(s.TemAlerta("ID:ZX02/qrCode(Texto com o QR-Code impresso no DANFE NFC-e.) - Tamanho menor que o "
                          "mínimo permitido [<![CDATA[https://x?p=1]]>]."))
      << s.Alertas();

  // The CDATA markers do not count: a code of the layout's 600 characters passes, 601 do not.
  for (std::size_t tamanho : {600u, 601u}) {
    TNFe k = escrita::DocumentoCompleto65();
    std::string& qr = k.infNFeSupl.qrCode;
    // Stretches the code to the exact length by putting x's in front of the path, which leaves the
    // parameters at the end intact. The subtraction is unsigned, so the code must start out no
    // longer than 600 characters.
    qr.insert(qr.find("/NFCeConsultaPublica"), std::string(tamanho - qr.size(), 'x'));
    auto t = escrita::Escrever(k, nullptr, escrita::kIdCSRT, escrita::kCSRT);
    EXPECT_EQ(t.ok, tamanho == 600) << t.Alertas();
    if (tamanho == 601) EXPECT_TRUE(t.TemAlerta("ID:ZX02/qrCode(Texto com o QR-Code impresso no DANFE NFC-e.) - Tamanho "
                                                "maior que o máximo permitido"));
  }
}

TEST_F(Documento, TextoIndentado) {
  TNFe n = escrita::DocumentoBase();
  TNFeW w(n);
  w.Gerador.Opcoes.IdentarXML = true;
  ASSERT_TRUE(w.GerarXml()) << w.Gerador.ListaDeAlertas.Text();
  const std::string& x = w.Gerador.ArquivoFormatoXML;
  // Each level is indented by three blanks and lines end in CR LF: infNFe stands at 3, ide at 6
  // and cUF at 9.
  EXPECT_EQ(x.rfind("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">\r\n   <infNFe versao=\"4.00\" Id=\"NFe3524", 0), 0u);
  EXPECT_NE(x.find("\r\n      <ide>\r\n         <cUF>35</cUF>\r\n"), std::string::npos);
  // The signature element is written by its own generator, from the left margin.
  EXPECT_NE(x.find("   </infNFe>\r\n<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">\r\n   <SignedInfo>"),
            std::string::npos);
  // Eight characters are the six of </NFe> plus CR LF, so the text ends with a line break and
  // nothing after it.
  EXPECT_EQ(x.substr(x.size() - 8), "</NFe>\r\n");
  // Blanks between elements carry no data in this schema, so the indented text has to validate
  // like the compact one.
  EXPECT_EQ(escrita::ValidarEsquema(x), "");
}

}  // namespace
