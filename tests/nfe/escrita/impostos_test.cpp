// The item's other taxes: IPI in both forms and not taxed, II, PIS and COFINS by CST with their
// substitution groups, ISSQN of service items, the destination state's share and returned goods.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "suporte_escrita.h"

namespace {

using namespace nfe;

// Start of the alert text expected for item 1. Each row appends the tax group, a space and the
// field's ID, so the alerts compared here carry the full path to the group.
const std::string kCaminho = "TAG:<det nItem=\"1\"><imposto>";

// One table row: a document to build, one change to its item, and what the writer must return. The
// last two members have defaults, so a row names them only when it departs from them.
struct Caso {
  const char* nome;
  int modelo;
  double versao;
  // Runs on the first item of an already filled base document, so a row states only what differs.
  // Whatever it leaves alone, such as the PIS and COFINS on a base of 51.80, still reaches the
  // writer.
  std::function<void(TDetCollectionItem&)> ajustar;
  std::string tag;                   // the group compared
  std::string esperado;              // empty: the group is absent
  // Compared as a whole, in order. An empty list is therefore an assertion too: the case must
  // raise no alert.
  std::vector<std::string> alertas;
  // Passed to GerarTagIPIparaNaoTributado. The same CST 53 gives an IPINT group when this is true
  // and no IPI group at all when it is false.
  bool ipiNaoTributado = true;
  // Being the last member, it can be set only by a row that also spells out ipiNaoTributado, hence
  // the rows ending in "true, true".
  bool validarServicos = false;
};

// Builds a new document for each row, so no change leaks into the next one. Both comparisons are
// EXPECT and carry the row's name, so a wrong fragment does not hide a wrong alert list, and the
// remaining rows still run.
void Verificar(const Caso& c) {
  escrita::AmbienteFixo ambiente;
  TNFe n = escrita::DocumentoBase(c.modelo, c.versao);
  // Must come after the base document is built and before it is written, since it overrides the
  // base's values.
  c.ajustar(n.Det[0]);
  TNFeW::TGeradorOpcoes o;
  o.GerarTagIPIparaNaoTributado = c.ipiNaoTributado;
  o.ValidarListaServicos = c.validarServicos;
  auto r = escrita::Escrever(n, &o);
  EXPECT_EQ(escrita::Fragmento(r.xml, c.tag), c.esperado) << c.nome;
  EXPECT_EQ(r.alertas, c.alertas) << c.nome;
}

TEST(Impostos, IPI) {
  // With CST 00 the values decide: all zero gives no group, while vIPI = 1 alone brings it out
  // with the base and rate as zeros. A missing cEnq is written as 999, and a model 65 document
  // gets no IPI even with a value of 5.
  const std::vector<Caso> casos = {
      {"00 sem enquadramento nem valores", 55, 4.00, [](TDetCollectionItem& d) { d.Imposto.IPI.CST = ipi00; }, "IPI", "", {}},
      {"00 com valor: enquadramento 999", 55, 4.00,
       [](TDetCollectionItem& d) { d.Imposto.IPI.vIPI = Currency(1); },
       "IPI", "<IPI><cEnq>999</cEnq><IPITrib><CST>00</CST><vBC>0.00</vBC><pIPI>0.0000</pIPI><vIPI>1.00</vIPI></IPITrib></IPI>",
       {}},
      {"tributado por alíquota em 3.10", 55, 3.10,
       [](TDetCollectionItem& d) {
         TIPI& i = d.Imposto.IPI;
         // Here cEnq is filled, so 001 is written instead of the 999 used when it is missing. The
         // amount agrees with the rate: 10% of 100.00 is 10.00.
         i.CST = ipi50; i.clEnq = "A1"; i.cEnq = "001"; i.vBC = Currency(100); i.pIPI = Currency(10); i.vIPI = Currency(10);
       },
       "IPI", "<IPI><clEnq>A1</clEnq><cEnq>001</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.0000</pIPI>"
              "<vIPI>10.00</vIPI></IPITrib></IPI>",
       {}},
      {"as duas formas: vale a da quantidade", 55, 4.00,
       [](TDetCollectionItem& d) {
         TIPI& i = d.Imposto.IPI;
         // Fills both forms with the same result, 100 at 10% and 5 units at 2.00, each giving
         // 10.00. The writer drops vBC and pIPI, keeps the quantity form and reports the conflict
         // in an alert.
         i.CST = ipi99; i.vBC = Currency(100); i.pIPI = Currency(10); i.qUnid = Currency(5); i.vUnid = Currency(2);
         i.vIPI = Currency(10);
       },
       "IPI", "<IPI><cEnq>999</cEnq><IPITrib><CST>99</CST><qUnid>5.0000</qUnid><vUnid>2.0000</vUnid>"
              "<vIPI>10.00</vIPI></IPITrib></IPI>",
       {kCaminho + "<IPI> ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem ser informadas em conjunto "
                   "com as TAG <qUnid> e <vUnid>."}},
      {"não tributado", 55, 4.00, [](TDetCollectionItem& d) { d.Imposto.IPI.CST = ipi53; },
       "IPI", "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>", {}},
      {"não tributado sem o grupo", 55, 4.00, [](TDetCollectionItem& d) { d.Imposto.IPI.CST = ipi53; }, "IPI", "", {},
       false},
      {"NFC-e não tem IPI", 65, 4.00,
       [](TDetCollectionItem& d) { d.Imposto.IPI.CST = ipi50; d.Imposto.IPI.vIPI = Currency(5); }, "IPI", "", {}},
  };
  for (const Caso& c : casos) Verificar(c);

  // The code 999 stays in the document.
  escrita::AmbienteFixo ambiente;
  TNFe n = escrita::DocumentoBase();
  n.Det[0].Imposto.IPI.CST = ipi02;
  // The result is ignored because the side effect is what counts: the writer fills cEnq in the
  // caller's own document. Code that writes a document must expect it to be changed.
  escrita::Escrever(n);
  EXPECT_EQ(n.Det[0].Imposto.IPI.cEnq, "999");
}

TEST(Impostos, ImpostoDeImportacao) {
  // Two separate conditions bring the group out. The import CFOP 3.102 does so with four zeros
  // though nothing was filled, and on an ordinary sale one non-zero value, the IOF of 3, is
  // enough, the other three going out as 0.00.
  const std::vector<Caso> casos = {
      {"importação sem valores", 55, 4.00, [](TDetCollectionItem& d) { d.Prod.CFOP = "3.102"; },
       "II", "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>", {}},
      {"venda interna sem valores", 55, 4.00, [](TDetCollectionItem&) {}, "II", "", {}},
      {"venda com IOF", 55, 4.00, [](TDetCollectionItem& d) { d.Imposto.II.vIOF = Currency(3); },
       "II", "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>3.00</vIOF></II>", {}},
  };
  for (const Caso& c : casos) Verificar(c);
}

// Fills PIS by percentage and COFINS by quantity for every CST, so each pair shows how the group
// follows the code and which of the filled values survive in it.
TEST(Impostos, PISeCOFINSPorCST) {
  // Both enum values of a row stand for the same two-digit code. The group is kept as a suffix, so
  // "Qtde" serves for both PISQtde and COFINSQtde.
  struct Linha {
    TdfCstPis pis;
    TdfCstCofins cofins;
    const char* codigo;
    const char* grupo;   // Aliq, Qtde, NT or Outr
  } linhas[] = {
      {pis01, cof01, "01", "Aliq"}, {pis02, cof02, "02", "Aliq"}, {pis03, cof03, "03", "Qtde"},
      {pis04, cof04, "04", "NT"},   {pis06, cof06, "06", "NT"},   {pis09, cof09, "09", "NT"},
      {pis49, cof49, "49", "Outr"}, {pis50, cof50, "50", "Outr"}, {pis70, cof70, "70", "Outr"},
      {pis98, cof98, "98", "Outr"}, {pis99, cof99, "99", "Outr"},
  };
  for (const Linha& l : linhas) {
    escrita::AmbienteFixo ambiente;
    TNFe n = escrita::DocumentoBase(55, 3.10);
    TImposto& imp = n.Det[0].Imposto;
    // Replaces the PIS of the base document, which already holds a base, a rate and a value.
    // Without the reset those leftovers would mix with the values set below; COFINS is cleared for
    // the same reason.
    imp.PIS = TPIS();
    imp.PIS.CST = l.pis;
    imp.PIS.vBC = Currency(100);
    imp.PIS.pPIS = Currency(1.65);
    imp.PIS.vPIS = Currency(1.65);
    imp.COFINS = TCOFINS();
    imp.COFINS.CST = l.cofins;
    // Only the quantity form is filled, 10 units at 0.50 giving 5.00; vBC and pCOFINS stay zero.
    imp.COFINS.qBCProd = Currency(10);
    imp.COFINS.vAliqProd = Currency(0.5);
    imp.COFINS.vCOFINS = Currency(5);
    auto r = escrita::Escrever(n);
    std::string g = l.grupo, cst = "<CST>" + std::string(l.codigo) + "</CST>";
    // Opens the outer and inner elements. CST 03 gives "<PIS><PISQtde><CST>03</CST>", and the
    // closing tags are added at the comparison. NT gets nothing in between, although values were
    // filled.
    std::string pis = "<PIS><PIS" + g + ">" + cst, cofins = "<COFINS><COFINS" + g + ">" + cst;
    if (g == "Aliq" || g == "Outr") pis += "<vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS>";
    // The CST picks the form, not the filled fields. PISQtde ignores the base of 100 and writes
    // zero quantity and unit rate, yet keeps the 1.65 of vPIS, which is not recalculated.
    if (g == "Qtde") pis += "<qBCProd>0.0000</qBCProd><vAliqProd>0.0000</vAliqProd><vPIS>1.65</vPIS>";
    if (g == "Aliq") cofins += "<vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>5.00</vCOFINS>";
    // In the Outr group the filled fields choose the form: COFINS goes out by quantity here, while
    // PIS, filled by percentage, goes out with vBC and pPIS.
    if (g == "Qtde" || g == "Outr") cofins += "<qBCProd>10.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vCOFINS>5.00</vCOFINS>";
    EXPECT_EQ(escrita::Fragmento(r.xml, "PIS"), pis + "</PIS" + g + "></PIS>") << l.codigo;
    EXPECT_EQ(escrita::Fragmento(r.xml, "COFINS"), cofins + "</COFINS" + g + "></COFINS>") << l.codigo;
    // Values that the chosen group cannot carry are dropped silently. COFINS with CST 01 loses its
    // quantity of 10 and the result must still be ok.
    EXPECT_TRUE(r.ok) << l.codigo << "\n" << r.Alertas();
  }
}

TEST(Impostos, PISeCOFINSCasosEspeciais) {
  // The model matters when all values are zero: NF-e writes PISAliq with zeros, NFC-e leaves the
  // group out for CST 01 and 50, but CST 07 still gives PISNT because that group holds no values.
  // Layout 2.00 writes rates with two places, 1.65 instead of 1.6500.
  const std::vector<Caso> casos = {
      {"NF-e com CST 01 sem valores: zeros", 55, 4.00,
       [](TDetCollectionItem& d) { d.Imposto.PIS = TPIS(); },
       "PIS", "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>", {}},
      {"NF-e em 2.00: alíquota com duas casas", 55, 2.00, [](TDetCollectionItem&) {},
       "PIS", "<PIS><PISAliq><CST>01</CST><vBC>51.80</vBC><pPIS>1.65</pPIS><vPIS>0.85</vPIS></PISAliq></PIS>", {}},
      {"NFC-e com CST 01 sem valores: nada", 65, 4.00, [](TDetCollectionItem& d) { d.Imposto.PIS = TPIS(); },
       "PIS", "", {}},
      {"NFC-e com CST 07: não tributado", 65, 4.00,
       [](TDetCollectionItem& d) { d.Imposto.PIS = TPIS(); d.Imposto.PIS.CST = pis07; },
       "PIS", "<PIS><PISNT><CST>07</CST></PISNT></PIS>", {}},
      {"NFC-e com CST 50 sem valores: nada", 65, 4.00,
       [](TDetCollectionItem& d) { d.Imposto.COFINS = TCOFINS(); d.Imposto.COFINS.CST = cof50; },
       "COFINS", "", {}},
      {"PIS outras com as duas formas", 55, 4.00,
       [](TDetCollectionItem& d) {
         TPIS& p = d.Imposto.PIS;
         // The PIS is not reset, so pPIS keeps the base document's 1.65 next to the new vBC and
         // both forms are filled. The quantity form wins, 2 at 0.10 giving 0.20.
         p.CST = pis99; p.vBC = Currency(10); p.qBCProd = Currency(2); p.vAliqProd = Currency(0.1); p.vPIS = Currency(0.2);
       },
       "PIS", "<PIS><PISOutr><CST>99</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>0.20</vPIS>"
              "</PISOutr></PIS>",
       {kCaminho + "<PIS> ID:Q05/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser "
                   "informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."}},
      {"COFINS outras com as duas formas", 55, 4.00,
       [](TDetCollectionItem& d) {
         TCOFINS& c = d.Imposto.COFINS;
         // A unit rate alone counts as the quantity form. qBCProd was not set and goes out as
         // 0.0000, while the vBC left from the base document and the 7.6 set here are dropped with
         // an alert.
         c.CST = cof98; c.pCOFINS = Currency(7.6); c.vAliqProd = Currency(0.1); c.vCOFINS = Currency(0.2);
       },
       "COFINS", "<COFINS><COFINSOutr><CST>98</CST><qBCProd>0.0000</qBCProd><vAliqProd>0.1000</vAliqProd>"
                 "<vCOFINS>0.20</vCOFINS></COFINSOutr></COFINS>",
       {kCaminho + "<COFINS> ID:S05/COFINSOutr(Grupo COFINS outras operações) - As TAG <vBC> e <pCOFINS> não podem "
                   "ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."}},
  };
  for (const Caso& c : casos) Verificar(c);
}

// Substitution groups treat a conflict differently from the Outr groups: both forms are written,
// each in its own element, instead of the quantity form replacing the other.
TEST(Impostos, SubstituicaoDoPISeDaCOFINS) {
  escrita::AmbienteFixo ambiente;
  TNFe n = escrita::DocumentoBase();
  TImposto& imp = n.Det[0].Imposto;
  imp.PISST.vBc = Currency(10);
  imp.PISST.pPis = Currency(1.65);
  // vAliqProd stays zero, so this one field is enough to bring out the second PISST. Both groups
  // repeat the same vPIS of 0.17, which is 1.65% of 10.00 rounded.
  imp.PISST.qBCProd = Currency(2);
  imp.PISST.vPIS = Currency(0.17);
  // COFINS has only the quantity form, 2 at 0.35 giving 0.70, so it must produce a single group
  // and add no alert.
  imp.COFINSST.qBCProd = Currency(2);
  imp.COFINSST.vAliqProd = Currency(0.35);
  imp.COFINSST.vCOFINS = Currency(0.7);
  auto r = escrita::Escrever(n);
  // Both forms of PIS ST: two groups one after the other, and the alert.
  EXPECT_NE(r.xml.find("</PIS><PISST><vBC>10.00</vBC><pPIS>1.6500</pPIS><vPIS>0.17</vPIS></PISST>"
                       "<PISST><qBCProd>2.0000</qBCProd><vAliqProd>0.0000</vAliqProd><vPIS>0.17</vPIS></PISST><COFINS>"),
            std::string::npos)
      << r.xml;
  // The closing imposto tag in the searched text fixes the position: COFINSST is the last group of
  // the item's taxes.
  EXPECT_NE(r.xml.find("</COFINS><COFINSST><qBCProd>2.0000</qBCProd><vAliqProd>0.3500</vAliqProd>"
                       "<vCOFINS>0.70</vCOFINS></COFINSST></imposto>"),
            std::string::npos);
  EXPECT_EQ(r.alertas, (std::vector<std::string>{
                           "TAG:<det nItem=\"1\"><imposto> ID:R01/PISST(Grupo PIS Substituição Tributária) - As TAG "
                           "<vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."}));

  TNFe m = escrita::DocumentoBase();
  // One field from each form, with pCOFINS and qBCProd left at zero, is already a conflict and
  // gives two groups.
  m.Det[0].Imposto.COFINSST.vBC = Currency(10);
  m.Det[0].Imposto.COFINSST.vAliqProd = Currency(0.35);
  auto s = escrita::Escrever(m);
  EXPECT_EQ(escrita::Ocorrencias(s.xml, "COFINSST"), 2);
  EXPECT_EQ(s.alertas.size(), 1u);
  // Looks for part of the message only, so the size check above is what proves there is no other
  // alert.
  EXPECT_TRUE(s.TemAlerta("ID:T01/COFINSST(Grupo de COFINS Substituição Tributária) - As TAG <vBC> e <pCOFINS>"))
      << s.Alertas();
}

TEST(Impostos, ServicoComISSQN) {
  // Turns the base item into a service: 5% of 100.00 gives 5.00. The rows that start from it
  // change one field or add more afterwards, so it has to run first in their lambdas.
  auto servico = [](TDetCollectionItem& d) {
    TISSQN& s = d.Imposto.ISSQN;
    s.vBC = Currency(100);
    s.vAliq = Currency(5);
    s.vISSQN = Currency(5);
    s.cMunFG = 3550308;
    s.cListServ = "14.01";
    d.Prod.NCM = "00";
  };
  // The first row compares the whole imposto element, which proves that no ICMS group precedes
  // ISSQN. indISS and indIncentivo go out as 1 although servico sets neither. Municipality 9999999
  // passes without an alert, while 3550309, one digit away from the valid 3550308, is written and
  // reported.
  const std::vector<Caso> casos = {
      {"4.00: sem ICMS, com ISSQN", 55, 4.00, servico, "imposto",
       "<imposto><ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>3550308</cMunFG>"
       "<cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>1</indIncentivo></ISSQN><PIS><PISAliq><CST>01</CST>"
       "<vBC>51.80</vBC><pPIS>1.6500</pPIS><vPIS>0.85</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST>"
       "<vBC>51.80</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>3.94</vCOFINS></COFINSAliq></COFINS></imposto>",
       {}, true, true},
      {"código fora da lista", 55, 4.00,
       [&](TDetCollectionItem& d) { servico(d); d.Imposto.ISSQN.cListServ = "99.99"; }, "cListServ",
       "<cListServ>99.99</cListServ>",
       {kCaminho + "<ISSQN> ID:U06/cListServ(Lista Prestação de Serviços) - Conteúdo inválido."}, true, true},
      {"município do exterior", 55, 4.00,
       [&](TDetCollectionItem& d) { servico(d); d.Imposto.ISSQN.cMunFG = 9999999; }, "ISSQN",
       "<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>9999999</cMunFG>"
       "<cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>1</indIncentivo></ISSQN>", {}},
      {"município inválido", 55, 4.00,
       [&](TDetCollectionItem& d) { servico(d); d.Imposto.ISSQN.cMunFG = 3550309; }, "ISSQN",
       "<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>3550309</cMunFG>"
       "<cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>1</indIncentivo></ISSQN>",
       {kCaminho + "<ISSQN> ID:U05/cMunFG(Código do Município FG) - Conteúdo inválido."}},
      {"2.00: situação tributária, sem IPI", 55, 2.00,
       [](TDetCollectionItem& d) {
         TISSQN& s = d.Imposto.ISSQN;
         // Layout 2.00 writes cSitTrib as the last field of the group, in the place where the
         // later layouts have indISS and indIncentivo.
         s.cSitTrib = ISSQNcSitTribNORMAL;
         s.vBC = Currency(100);
         s.vAliq = Currency(5);
         s.vISSQN = Currency(5);
         s.cMunFG = 3550308;
         s.cListServ = "1401";
         // A taxed CST with a value would normally bring out the IPI group. The expected imposto
         // element has none, so the service item suppresses it.
         d.Imposto.IPI.CST = ipi50;
         d.Imposto.IPI.vIPI = Currency(1);
       },
       "imposto",
       "<imposto><ISSQN><vBC>100.00</vBC><vAliq>5.00</vAliq><vISSQN>5.00</vISSQN><cMunFG>3550308</cMunFG>"
       "<cListServ>1401</cListServ><cSitTrib>N</cSitTrib></ISSQN><PIS><PISAliq><CST>01</CST><vBC>51.80</vBC>"
       "<pPIS>1.65</pPIS><vPIS>0.85</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>51.80</vBC>"
       "<pCOFINS>7.60</pCOFINS><vCOFINS>3.94</vCOFINS></COFINSAliq></COFINS></imposto>",
       {}},
      {"3.10: todos os campos", 55, 3.10,
       [&](TDetCollectionItem& d) {
         servico(d);
         TISSQN& s = d.Imposto.ISSQN;
         s.vDeducao = Currency(1);
         s.vISSRet = Currency(2);
         // Overrides the value servico leaves in place: the output changes from 1 to 4, as
         // indIncentivo below changes from 1 to 2.
         s.indISS = iiExportacao;
         s.cServico = "A1";
         s.cMun = 3550308;
         s.cPais = 1058;
         s.nProcesso = "P1";
         s.indIncentivo = iiNao;
       },
       "ISSQN",
       "<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>3550308</cMunFG>"
       "<cListServ>14.01</cListServ><vDeducao>1.00</vDeducao><vISSRet>2.00</vISSRet><indISS>4</indISS>"
       "<cServico>A1</cServico><cMun>3550308</cMun><cPais>1058</cPais><nProcesso>P1</nProcesso>"
       "<indIncentivo>2</indIncentivo></ISSQN>",
       {}},
  };
  for (const Caso& c : casos) Verificar(c);
}

TEST(Impostos, PartilhaDoICMSEDevolucao) {
  // Leaves pICMSInterPart at zero, and that field controls the whole group: the first row expects
  // nothing, although every other percentage and value is filled.
  auto partilha = [](TDetCollectionItem& d) {
    TICMSUFDest& u = d.Imposto.ICMSUFDest;
    u.vBCUFDest = Currency(100);
    u.vBCFCPUFDest = Currency(100);
    u.pFCPUFDest = Currency(2);
    u.pICMSUFDest = Currency(18);
    u.pICMSInter = Currency(12);
    u.vFCPUFDest = Currency(2);
    // 100.00 at the difference between 18% and 12% gives 6.00. The 3.10 row sets the share to 60
    // and still expects 6.00 and 0.00, so the writer copies the amounts and does not split them.
    u.vICMSUFDest = Currency(6);
  };
  // pICMSInter has two decimal places, 12.00, while the percentages around it have four.
  // vBCFCPUFDest is filled in all rows but goes out only in 4.00.
  const std::vector<Caso> casos = {
      {"sem percentual de partilha: nada", 55, 4.00, partilha, "ICMSUFDest", "", {}},
      {"4.00", 55, 4.00,
       [&](TDetCollectionItem& d) { partilha(d); d.Imposto.ICMSUFDest.pICMSInterPart = Currency(100); },
       "ICMSUFDest",
       "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest><pFCPUFDest>2.0000</pFCPUFDest>"
       "<pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
       "<vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>6.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>",
       {}},
      {"3.10 sem base do FCP", 55, 3.10,
       [&](TDetCollectionItem& d) { partilha(d); d.Imposto.ICMSUFDest.pICMSInterPart = Currency(60); },
       "ICMSUFDest",
       "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><pFCPUFDest>2.0000</pFCPUFDest><pICMSUFDest>18.0000</pICMSUFDest>"
       "<pICMSInter>12.00</pICMSInter><pICMSInterPart>60.0000</pICMSInterPart><vFCPUFDest>2.00</vFCPUFDest>"
       "<vICMSUFDest>6.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>",
       {}},
  };
  for (const Caso& c : casos) Verificar(c);

  // Returned goods: their group follows the taxes, before the item's additional information.
  escrita::AmbienteFixo ambiente;
  TNFe n = escrita::DocumentoBase();
  n.Det[0].pDevol = Currency(50);
  n.Det[0].vIPIDevol = Currency(1.5);
  // Filled so that the search below can run from the end of imposto to the end of det, fixing the
  // order of all that lies between.
  n.Det[0].infAdProd = "Devolucao parcial";
  auto r = escrita::Escrever(n);
  EXPECT_NE(r.xml.find("</imposto><impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>1.50</vIPIDevol></IPI>"
                       "</impostoDevol><infAdProd>Devolucao parcial</infAdProd></det>"),
            std::string::npos);
  EXPECT_TRUE(r.ok) << r.Alertas();
}

}  // namespace
