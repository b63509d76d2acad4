// The NF-e reader on small documents built for one rule each: item numbering and isolation,
// tax situations, the IPI code, quantities, and document-level defaults and errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nfe/nfe.h"
#include "nfe/nfer.h"
#include "platform/rtl/sysutils.h"
#include "util_leitor_nfe.h"

namespace {

using namespace nfe;
using namespace nfe_teste;

// Access key in its 44-digit form. Documento writes it after the letters NFe in the Id attribute,
// and the protocol test passes the same value to NfeProc so that both parts carry one key.
const std::string kChave = "35190511222333000181550010000012341123456780";
// Needed for items to be read at all: with no total, or with the total before the items, the
// reader finds no det and only raises an alert. Tests that expect items therefore append it after
// them.
const std::string kTotal = "<total><ICMSTot><vNF>1.00</vNF></ICMSTot></total>";

// Neither versao nor corpo is escaped, so a case can pass deliberately broken markup. aspas sets
// the quotes of this element's two attributes only; the items choose their own through Item.
std::string Documento(const std::string& versao, const std::string& corpo, char aspas = '"') {
  std::string q(1, aspas);
  return "<NFe><infNFe versao=" + q + versao + q + " Id=" + q + "NFe" + kChave + q + ">" + corpo +
         "</infNFe></NFe>";
}

// nItem is pasted raw between the quotes, which lets a case pass a value that closes the attribute
// early: 2, a quote and a tab leave a tab and a stray quote before the end of the mark. An empty
// imposto still produces an empty group.
std::string Item(const std::string& nItem, const std::string& prod, const std::string& imposto = "",
                 const std::string& depois = "", char aspas = '"') {
  std::string q(1, aspas);
  return "<det nItem=" + q + nItem + q + "><prod>" + prod + "</prod><imposto>" + imposto + "</imposto>" + depois +
         "</det>";
}

// extra lands inside prod, after the fixed fields, which is how cases add quantities, DI, med or
// other product groups.
std::string Prod(const std::string& cProd, const std::string& extra = "") {
  return "<cProd>" + cProd + "</cProd><xProd>Produto " + cProd + "</xProd><CFOP>5102</CFOP>" + extra;
}

// Pairs the number the reader stored with the product code, so one string shows both where an item
// ended up and which item it was.
std::vector<std::string> Codigos(const TNFe& nfe) {
  std::vector<std::string> r;
  for (const auto& d : nfe.Det) r.push_back(std::to_string(d.Prod.nItem) + ":" + d.Prod.cProd);
  return r;
}

// ---- the items ----------------------------------------------------------------------------------

TEST(LeitorNFeItens, NumeradosPelaPosicao) {
  // Each code carries the number written in the document, which exposes the renumbering: items
  // marked 3 and 7 come back as 1:A3 and 2:A7, and items marked 10 and 2 keep document order
  // instead of being sorted.
  const struct {
    std::vector<std::string> numeros;
    std::vector<std::string> lidos;
  } casos[] = {
      {{"1", "2", "3"}, {"1:A1", "2:A2", "3:A3"}},
      {{"3", "7"}, {"1:A3", "2:A7"}},
      {{"10", "2"}, {"1:A10", "2:A2"}},
  };
  for (const auto& c : casos) {
    std::string itens;
    for (const auto& n : c.numeros) itens += Item(n, Prod("A" + n));
    TNFe nfe;
    EXPECT_EQ(Ler(nfe, Documento("4.00", itens + kTotal)), "");
    EXPECT_EQ(Codigos(nfe), c.lidos);
  }
}

TEST(LeitorNFeItens, QuebrasDeLinhaNaoMudamOsItens) {
  // The same document with LF, with CR LF and with no line break at all.
  const std::string lf = Fixture("nfe400.xml");
  std::string crlf, corrido;
  // In corrido the line feed is dropped with nothing in its place, so neighbouring tags touch.
  for (char c : lf) {
    if (c == '\n') crlf += "\r\n"; else crlf += c;
    if (c != '\n') corrido += c;
  }
  // Flattens the items to one text line each, mixing plain fields, counts of repeated groups,
  // taxes and trailing fields, so that a shift in any of these shows up in a single comparison.
  auto resumo = [](const std::string& xml) {
    TNFe nfe;
    EXPECT_EQ(Ler(nfe, xml), "");
    std::string r;
    for (const auto& d : nfe.Det)
      r += d.Prod.cProd + "|" + CurrToStr(d.Prod.qCom) + "|" + std::to_string(d.Prod.rastro.Count()) + "|" +
           std::to_string(d.Prod.NVE.Count()) + "|" + CurrToStr(d.Imposto.ICMS.vBC) + "|" +
           CurrToStr(d.Imposto.COFINS.vCOFINS) + "|" + d.infAdProd + "|" + CurrToStr(d.vIPIDevol) + "\n";
    return r;
  };
  const std::string esperado = resumo(lf);
  // The LF result is pinned to a literal first; comparing the three variants only with each other
  // would pass if they were wrong in the same way. The first line reads as quantity 2,5, two
  // rastro, no NVE, ICMS base 26,5, COFINS 1,9, the free text and no returned IPI.
  EXPECT_EQ(esperado, "MED-01|2,5|2|0|26,5|1,9|Lote <A> &amp; B|0\nGLP-13|3|0|2|0|0||2,5\n");
  EXPECT_EQ(resumo(crlf), esperado);
  EXPECT_EQ(resumo(corrido), esperado);
}

TEST(LeitorNFeItens, ItensNaoEncontradosSaoAvisados) {
  const std::string itens = Item("1", Prod("A")) + Item("2", Prod("B"));
  const struct {
    const char* caso;
    std::string corpo;
    std::vector<std::string> lidos;
    // Expected texts in order. In the long-mark case the quoted piece has 60 characters: the start
    // of the mark up to the tab takes 15, leaving room for 45 of the 50 accented letters. Counting
    // bytes would give another cut.
    std::vector<std::string> alertas;
  } casos[] = {
      {"sem total", itens, {}, {"Nenhum item (det) encontrado na NF-e."}},
      {"total antes dos itens", kTotal + itens, {}, {"Nenhum item (det) encontrado na NF-e."}},
      {"sem itens", kTotal, {}, {"Nenhum item (det) encontrado na NF-e."}},
      {"último item sem fechamento", Item("1", Prod("A")) + "<det nItem=\"2\"><prod>" + Prod("B") + "</prod>" + kTotal,
       {"1:A"}, {"Itens da NF-e não lidos a partir de: <det nItem=\"2\">"}},
      {"item com tabulação antes do fim da marca", Item("1", Prod("A")) + Item("2\"\t", Prod("B")) + kTotal,
       {"1:A"}, {"Item da NF-e não pôde ser lido: <det nItem=\"2\"\t\">"}},
      // the piece shown is cut in characters: a letter at the cut stays whole
      {"item ilegível de marca longa", Item("1", Prod("A")) + Item("2\"\t" + StringOfChar("Á", 50), Prod("B")) + kTotal,
       {"1:A"}, {"Item da NF-e não pôde ser lido: <det nItem=\"2\"\t" + StringOfChar("Á", 45)}},
      // A stray closing tag between items does not stop the items after it.
      {"fechamento solto", Item("1", Prod("A")) + "</det>" + Item("2", Prod("B")) + kTotal, {"1:A", "2:B"}, {}},
  };
  for (const auto& c : casos) {
    TNFe nfe;
    // The reader is built here because the test needs its alert list after the reading.
    TNFeR leitor(nfe);
    leitor.Leitor().SetArquivo(Documento("4.00", c.corpo));
    // Unread items are not a failure of the reading: LerXml returns true even when no item was
    // found, and the alerts are what tell the caller that something is missing.
    ASSERT_TRUE(leitor.LerXml()) << c.caso;
    EXPECT_EQ(Codigos(nfe), c.lidos) << c.caso;
    std::vector<std::string> alertas;
    for (const auto& a : leitor.ListaDeAlertas()) alertas.push_back(a.text);
    EXPECT_EQ(alertas, c.alertas) << c.caso;
  }
}

// The first item fills lists, a fuel code and an ICMS base precisely so that anything carried over
// into the second would be visible as a non-empty value.
TEST(LeitorNFeItens, ItemSemProdNaoHerdaOItemAnterior) {
  const std::string item1 = Item("1",
                                 Prod("A", "<NVE>AA0001</NVE><med><cProdANVISA>1</cProdANVISA></med>"
                                           "<comb><cProdANP>210203001</cProdANP></comb>"),
                                 "<ICMS><ICMS00><CST>00</CST><vBC>5.00</vBC></ICMS00></ICMS>");
  // Written by hand because Item always adds a prod and an imposto group, and this case needs both
  // absent.
  const std::string item2 = "<det nItem=\"2\"><infAdProd>so texto</infAdProd></det>";
  TNFe nfe;
  Ler(nfe, Documento("4.00", item1 + item2 + kTotal));
  // Stops the test before Det[1] is touched if the second item was not read.
  ASSERT_EQ(nfe.Det.Count(), 2);
  const TDetCollectionItem& d2 = nfe.Det[1];
  EXPECT_EQ(d2.infAdProd, "so texto");
  EXPECT_EQ(d2.Prod.cProd, "");
  EXPECT_EQ(d2.Prod.NVE.Count(), 0);
  EXPECT_EQ(d2.Prod.med.Count(), 0);
  EXPECT_EQ(d2.Prod.comb.cProdANP, 0);
  EXPECT_EQ(d2.Imposto.ICMS.vBC, Currency(0.0));
}

TEST(LeitorNFeItens, AspasDoItemDiferentesDasDoDocumento) {
  // versao in double quotes, items in apostrophes, and the whole document in apostrophes.
  for (char aspasDoc : {'"', '\''}) {
    // The two empty strings repeat the defaults of imposto and depois, only to reach the quote
    // parameter. With a double-quoted document this mixes both styles; with apostrophes the style
    // is uniform.
    std::string itens = Item("1", Prod("A"), "", "", '\'') + Item("2", Prod("B"), "", "", '\'');
    TNFe nfe;
    EXPECT_EQ(Ler(nfe, Documento("4.00", itens + kTotal, aspasDoc)), "");
    EXPECT_EQ(Codigos(nfe), (std::vector<std::string>{"1:A", "2:B"}));
  }
}

// Unlike a malformed mark, which gives an alert, an item number that is not an integer raises an
// exception.
TEST(LeitorNFeItens, NumeroQueNaoEInteiroInterrompeComErroDeConversao) {
  TNFe nfe;
  TNFeR leitor(nfe);
  leitor.Leitor().SetArquivo(Documento("4.00", Item("1", Prod("A")) + Item("x", Prod("B")) + kTotal));
  EXPECT_THROW(leitor.LerXml(), EConvertError);
  // Item A stays in the caller's object, and the failing item leaves no half-filled entry behind
  // it.
  EXPECT_EQ(Codigos(nfe), (std::vector<std::string>{"1:A"}));
  // The reader's text still contains the offending item after the exception, so a caller can look
  // there for the cause.
  EXPECT_NE(leitor.Leitor().Arquivo().find("nItem=\"x\""), std::string::npos);
}

// The CST code alone does not decide the result; the enclosing group counts too. Code 10 gives
// cst10 inside ICMS10 but cstPart10 inside ICMSPart, and 41 gives cst41 inside ICMS40 but cstRep41
// inside ICMSST. Groups with a CSOSN leave CST at cstVazio, and the others leave CSOSN at
// csosnVazio.
TEST(LeitorNFeItens, SituacoesDeICMS) {
  const struct {
    const char* grupo;
    TdfCSTIcms cst;
    TdfCSOSNIcms csosn;
  } casos[] = {
      {"<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>", cstVazio, csosn102},
      {"<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN></ICMSSN500>", cstVazio, csosn500},
      {"<ICMS00><orig>0</orig><CST>00</CST></ICMS00>", cst00, csosnVazio},
      {"<ICMSPart><orig>0</orig><CST>10</CST></ICMSPart>", cstPart10, csosnVazio},
      {"<ICMSPart><orig>0</orig><CST>90</CST></ICMSPart>", cstPart90, csosnVazio},
      {"<ICMSST><orig>0</orig><CST>60</CST></ICMSST>", cstRep60, csosnVazio},
      {"<ICMSST><orig>0</orig><CST>41</CST></ICMSST>", cstRep41, csosnVazio},
      {"<ICMS60><orig>0</orig><CST>60</CST></ICMS60>", cst60, csosnVazio},
      {"<ICMS40><orig>0</orig><CST>41</CST></ICMS40>", cst41, csosnVazio},
      {"<ICMS90><orig>0</orig><CST>90</CST></ICMS90>", cst90, csosnVazio},
      {"<ICMS10><orig>0</orig><CST>10</CST></ICMS10>", cst10, csosnVazio},
  };
  for (const auto& c : casos) {
    TNFe nfe;
    // The explicit std::string is required: grupo is a const char*, and a literal cannot be added
    // to a pointer.
    Ler(nfe, Documento("4.00", Item("1", Prod("A"), std::string("<ICMS>") + c.grupo + "</ICMS>") + kTotal));
    ASSERT_EQ(nfe.Det.Count(), 1) << c.grupo;
    EXPECT_EQ(nfe.Det[0].Imposto.ICMS.CST, c.cst) << c.grupo;
    EXPECT_EQ(nfe.Det[0].Imposto.ICMS.CSOSN, c.csosn) << c.grupo;
  }
}

TEST(LeitorNFeItens, CodigoDoIPI) {
  const struct {
    const char* tpNF;
    std::string imposto;
    TdfCstIpi cst;
  } casos[] = {
      {"1", "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>", ipi53},
      {"0", "<IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI>", ipi52},
      {"1", "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vIPI>1.00</vIPI></IPITrib></IPI>", ipi50},
      {"1", "<IPI><cEnq>999</cEnq></IPI>", ipi03},   // neither sub-group: the exit's code
      {"0", "<IPI><cEnq>999</cEnq></IPI>", ipi53},   // neither sub-group: the entry's code
      {"1", "", ipi00},                              // no IPI group: untouched
  };
  for (const auto& c : casos) {
    // A new object for each case, so a field the reader does not touch shows its initial value and
    // not the previous case's result.
    TNFe nfe;
    Ler(nfe, Documento("4.00", std::string("<ide><tpNF>") + c.tpNF + "</tpNF></ide>" + Item("1", Prod("A"), c.imposto) +
                                   kTotal));
    ASSERT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(nfe.Det[0].Imposto.IPI.CST, c.cst) << c.imposto;
  }
}

// qCom keeps four decimals and vUnCom is a double that keeps the twelve given. A comma is accepted
// as the decimal mark, text that is no number reads as 0 without an exception, and a missing
// indTot reads as itNaoSomaTotalNFe.
TEST(LeitorNFeItens, QuantidadesValoresEIndicadorDeTotal) {
  const struct {
    const char* campos;
    // FromRaw counts ten-thousandths, so the expected rounding is stated exactly: 1.123456 becomes
    // 11235, that is 1.1235, and the tie in -1.00005 goes away from zero to -10001.
    Currency qCom;
    double vUnCom;
    TdfIndicadorTotal indTot;
  } casos[] = {
      {"<qCom>1.123456</qCom><vUnCom>1.123456789012</vUnCom><indTot>1</indTot>", Currency::FromRaw(11235),
       1.123456789012, itSomaTotalNFe},
      {"<qCom>2,5</qCom><vUnCom>0,1</vUnCom><indTot>0</indTot>", Currency(2.5), 0.1, itNaoSomaTotalNFe},
      {"<qCom>-1.00005</qCom><vUnCom>x</vUnCom>", Currency::FromRaw(-10001), 0, itNaoSomaTotalNFe},
  };
  for (const auto& c : casos) {
    TNFe nfe;
    Ler(nfe, Documento("4.00", Item("1", Prod("A", c.campos)) + kTotal));
    ASSERT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(nfe.Det[0].Prod.qCom, c.qCom) << c.campos;
    EXPECT_DOUBLE_EQ(nfe.Det[0].Prod.vUnCom, c.vUnCom) << c.campos;
    EXPECT_EQ(nfe.Det[0].Prod.IndTot, c.indTot) << c.campos;
  }
}

TEST(LeitorNFeItens, GruposDeDetalheIncompletos) {
  // An export detail without exportInd reads empty, even after a group cut out at that level.
  const std::string prod = Prod("A",
                                "<DI><nDI>1</nDI><dDI>2019-01-02</dDI><adi><nAdicao>4</nAdicao><nDraw>X</nDraw></adi></DI>"
                                "<detExport><nDraw>20190009999</nDraw></detExport>");
  TNFe nfe;
  Ler(nfe, Documento("4.00", Item("1", prod) + kTotal));
  ASSERT_EQ(nfe.Det.Count(), 1);
  const TProd& p = nfe.Det[0].Prod;
  ASSERT_EQ(p.DI.Count(), 1);
  EXPECT_EQ(p.DI[0].adi[0].nAdicao, 4);
  ASSERT_EQ(p.detExport.Count(), 1);
  // nDraw also occurs in the adi of the DI, with the value X. Getting the export's own number
  // proves that the search did not fall back on the earlier group.
  EXPECT_EQ(p.detExport[0].nDraw, "20190009999");
  EXPECT_EQ(p.detExport[0].nRE, "");
  EXPECT_EQ(p.detExport[0].chNFe, "");
  EXPECT_EQ(p.detExport[0].qExport, Currency(0.0));

  // A date of an import declaration that is no date stops the reading.
  TNFe outra;
  // The same field accepted 2019-01-02 above; the day/month/year form is refused, and the
  // exception passes through Ler to the caller.
  EXPECT_THROW(Ler(outra, Documento("4.00", Item("1", Prod("A", "<DI><dDI>02/01/2019</dDI></DI>")) + kTotal)),
               EConvertError);
}

// ---- document-level rules -----------------------------------------------------------------------

TEST(LeitorNFeCasos, NumeroAleatorioDaChave) {
  // A missing cNF and one made of zeros both give -2, so the two cannot be told apart afterwards.
  // Leading zeros are dropped, and a negative number is kept as it is.
  const struct {
    const char* ide;
    int cNF;
  } casos[] = {
      {"<cNF>00000000</cNF>", -2}, {"", -2}, {"<cNF>00001234</cNF>", 1234}, {"<cNF>-5</cNF>", -5},
  };
  for (const auto& c : casos) {
    TNFe nfe;
    Ler(nfe, Documento("4.00", std::string("<ide>") + c.ide + "</ide>" + Item("1", Prod("A")) + kTotal));
    EXPECT_EQ(nfe.Ide.cNF, c.cNF) << c.ide;
  }
}

TEST(LeitorNFeCasos, CamposQueOLayout200NaoTem) {
  // Both emission dates are present and differ by years, so the result reveals which tag was used.
  // The two readings share this body, leaving versao as the only thing that can change the
  // outcome.
  const std::string corpo =
      "<ide><dEmi>2010-03-15</dEmi><dhEmi>2019-05-10T10:00:00</dhEmi><idDest>2</idDest><indFinal>1</indFinal>"
      "<indPres>1</indPres></ide><dest><CNPJ>1</CNPJ><idEstrangeiro>X1</idEstrangeiro><indIEDest>2</indIEDest>"
      "<IM>99</IM></dest>" + Item("1", Prod("A")) + kTotal + "<pag><detPag><tPag>01</tPag></detPag></pag>";
  TNFe v2, v4;
  Ler(v2, Documento("2.00", corpo));
  Ler(v4, Documento("4.00", corpo));
  // Both layouts fill the same dEmi field: 2.00 takes it from the dEmi tag, while 4.00 takes it
  // from dhEmi and keeps the time.
  EXPECT_DOUBLE_EQ(v2.Ide.dEmi, Momento(2010, 3, 15));
  // The tags are in the text with other values, idDest 2 for example, yet under 2.00 the fields
  // keep their defaults and the payment list stays empty.
  EXPECT_EQ(v2.Ide.idDest, doInterna);
  EXPECT_EQ(v2.Ide.indFinal, cfNao);
  EXPECT_EQ(v2.Ide.indPres, pcNao);
  EXPECT_EQ(v2.Dest.idEstrangeiro, "");
  EXPECT_EQ(v2.Dest.indIEDest, inContribuinte);
  EXPECT_EQ(v2.Dest.IM, "");
  EXPECT_EQ(v2.pag.Count(), 0);
  EXPECT_DOUBLE_EQ(v4.Ide.dEmi, Momento(2019, 5, 10, 10, 0, 0));
  EXPECT_EQ(v4.Ide.idDest, doInterestadual);
  EXPECT_EQ(v4.Ide.indFinal, cfConsumidorFinal);
  EXPECT_EQ(v4.Ide.indPres, pcPresencial);
  EXPECT_EQ(v4.Dest.idEstrangeiro, "X1");
  EXPECT_EQ(v4.Dest.indIEDest, inIsento);
  EXPECT_EQ(v4.Dest.IM, "99");
  EXPECT_EQ(v4.pag.Count(), 1);
}

// With no dest group the result is inNaoContribuinte, not the inContribuinte that a 2.00 document
// with a recipient gets. The address also holds country code 1058, although nothing in the text
// supplies it.
TEST(LeitorNFeCasos, SemDestinatarioNaoContribuinte) {
  TNFe nfe;
  Ler(nfe, Documento("4.00", Item("1", Prod("A")) + kTotal));
  EXPECT_EQ(nfe.Dest.indIEDest, inNaoContribuinte);
  EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
}

TEST(LeitorNFeCasos, ErrosDeConversaoGuardamOQueJaFoiLido) {
  // In these fields a missing value is as fatal as a malformed one: an absent cMunFG or dia raises
  // EConvertError just as abc does, whereas an unreadable vUnCom simply becomes 0.
  const struct {
    const char* caso;
    std::string resto;
  } casos[] = {
      {"vencimento dia/mês/ano", "<cobr><dup><nDup>1</nDup><dVenc>10/06/2019</dVenc></dup></cobr>"},
      {"município de retenção sem número", "<transp><retTransp><cMunFG>abc</cMunFG></retTransp></transp>"},
      {"município de retenção ausente", "<transp><retTransp><vServ>1.00</vServ></retTransp></transp>"},
      {"dia do fornecimento ausente", "<cana><forDia><qtde>1</qtde></forDia></cana>"},
  };
  for (const auto& c : casos) {
    TNFe nfe;
    EXPECT_THROW(Ler(nfe, Documento("4.00", "<ide><nNF>9</nNF></ide>" + Item("1", Prod("A")) + kTotal + c.resto)),
                 EConvertError)
        << c.caso;
    // The reader writes into the object as it goes and does not roll back. After an exception the
    // number and the item are there, so a caller that catches it holds a partly filled NF-e.
    EXPECT_EQ(nfe.Ide.nNF, 9) << c.caso;
    EXPECT_EQ(nfe.Det.Count(), 1) << c.caso;
  }
}

TEST(LeitorNFeCasos, AmbienteDesconhecidoNoProtocolo) {
  std::string xml = NfeProc(Documento("4.00", Item("1", Prod("A")) + kTotal), kChave);
  // 16 is the length of the text being replaced. The body built here has no tpAmb, so the match is
  // the protocol's; if NfeProc stopped writing that exact text, find would return npos and replace
  // would throw std::out_of_range.
  xml.replace(xml.find("<tpAmb>2</tpAmb>"), 16, "<tpAmb>7</tpAmb>");
  TNFe nfe;
  // Set beforehand to the other value, so the taProducao below proves that the reader assigns it
  // for the unknown code 7 and does not just leave the field alone.
  nfe.procNFe.tpAmb = taHomologacao;
  EXPECT_EQ(Ler(nfe, xml), "");
  EXPECT_EQ(nfe.procNFe.tpAmb, taProducao);
  // The unknown environment neither stops the reading nor costs the rest of the protocol.
  EXPECT_EQ(nfe.procNFe.cStat, 100);
}

}  // namespace
