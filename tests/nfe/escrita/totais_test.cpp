// Totals, transport, billing and payment, by layout, with their count limits.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "nfe/totais.h"
#include "platform/rtl/datetime.h"
#include "suporte_escrita.h"

namespace {

using namespace nfe;

// Writes small documents whose totals, transport, billing or payments were changed, and holds the
// written XML and the alerts against expected ones. Table rows of this type run through Verificar:
// ajustar varies the base document, the first element named tag must equal esperado to the
// character, and the alert list must match. Cases that need repeated groups past a limit, or text
// spanning several groups, write their document directly. The last two tests go the other way
// round: they fill the items, clear and total them through the library, and check the sums in the
// written text.
struct Caso {
  const char* nome;
  int modelo;
  double versao;
  std::function<void(TNFe&)> ajustar;
  std::string tag;
  std::string esperado;
  std::vector<std::string> alertas;
  // Stands last with a default so that rows may leave it out. Only the invoice row that switches
  // the obligation off sets it.
  bool fatObrigatoria = true;
};

// Order matters: the fixed environment must exist before the document is built and until it is
// written, and ajustar must run before the writer. An empty esperado asserts that the group is not
// written at all. The checks are EXPECT, so a failing row does not stop the rows after it, and the
// row's name tells which one failed.
void Verificar(const Caso& c) {
  escrita::AmbienteFixo ambiente;
  TNFe n = escrita::DocumentoBase(c.modelo, c.versao);
  c.ajustar(n);
  TNFeW::TGeradorOpcoes o;
  o.CamposFatObrigatorios = c.fatObrigatoria;
  auto r = escrita::Escrever(n, &o);
  EXPECT_EQ(escrita::Fragmento(r.xml, c.tag), c.esperado) << c.nome;
  // Compares the whole list, so an additional alert, a missing one or another order fails the row.
  // An empty list in a row therefore asserts silence.
  EXPECT_EQ(r.alertas, c.alertas) << c.nome;
}

TEST(Totais, PorLeiaute) {
  // Sets the same six fields for every layout, each with its own amount so that swapped fields
  // show. Layout 2.00 is expected to write only vTotTrib of them, 3.10 adds vICMSDeson and
  // vFCPUFDest, and 4.00 adds the other three. vNF stays 51.80 even with 4.00 and 5.00 set in
  // vFCPST and vIPIDevol: the writer copies the totals it is given and does not add them up.
  auto valores = [](TNFe& n) {
    TICMSTot& t = n.Total.ICMSTot;
    t.vICMSDeson = Currency(1);
    t.vFCPUFDest = Currency(2);
    t.vFCP = Currency(3);
    t.vFCPST = Currency(4);
    t.vIPIDevol = Currency(5);
    t.vTotTrib = Currency(6);
  };
  const std::string comum =
      "<vBCST>0.00</vBCST><vST>0.00</vST>";
  // In the ISSQNtot rows a date alone does not open the group, but one nonzero amount does. Once
  // open, 3.10 requires dCompet, which comes out as an empty element with an alert, while 2.00
  // writes the amount alone.
  const std::vector<Caso> casos = {
      {"2.00", 55, 2.00, valores, "ICMSTot",
       "<ICMSTot><vBC>51.80</vBC><vICMS>9.32</vICMS>" + comum +
           "<vProd>51.80</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
           "<vIPI>0.00</vIPI><vPIS>0.85</vPIS><vCOFINS>3.94</vCOFINS><vOutro>0.00</vOutro><vNF>51.80</vNF>"
           "<vTotTrib>6.00</vTotTrib></ICMSTot>",
       {}},
      {"3.10: desoneração, partilha só quando há", 55, 3.10, valores, "ICMSTot",
       "<ICMSTot><vBC>51.80</vBC><vICMS>9.32</vICMS><vICMSDeson>1.00</vICMSDeson><vFCPUFDest>2.00</vFCPUFDest>" + comum +
           "<vProd>51.80</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
           "<vIPI>0.00</vIPI><vPIS>0.85</vPIS><vCOFINS>3.94</vCOFINS><vOutro>0.00</vOutro><vNF>51.80</vNF>"
           "<vTotTrib>6.00</vTotTrib></ICMSTot>",
       {}},
      {"4.00: fundos e IPI devolvido", 55, 4.00, valores, "ICMSTot",
       "<ICMSTot><vBC>51.80</vBC><vICMS>9.32</vICMS><vICMSDeson>1.00</vICMSDeson><vFCPUFDest>2.00</vFCPUFDest>"
       "<vFCP>3.00</vFCP>" + comum +
           "<vFCPST>4.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>51.80</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg>"
           "<vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>5.00</vIPIDevol><vPIS>0.85</vPIS>"
           "<vCOFINS>3.94</vCOFINS><vOutro>0.00</vOutro><vNF>51.80</vNF><vTotTrib>6.00</vTotTrib></ICMSTot>",
       {}},
      {"serviços zerados com data: nada", 55, 4.00,
       [](TNFe& n) { n.Total.ISSQNtot.dCompet = EncodeDate(2024, 3, 1); }, "ISSQNtot", "", {}},
      {"serviços em 3.10, regime especial nenhum", 55, 3.10,
       [](TNFe& n) {
         n.Total.ISSQNtot.vServ = Currency(10);
         // This value means there is nothing to write: the expected group has no cRegTrib and no
         // alert about it.
         n.Total.ISSQNtot.cRegTrib = RTISSNenhum;
       },
       "ISSQNtot", "<ISSQNtot><vServ>10.00</vServ><dCompet/></ISSQNtot>",
       {"TAG:<total><ISSQNtot> ID:W22a/dCompet(Data da prestação do serviço) - Nenhum valor informado."}},
      {"serviços em 2.00", 55, 2.00, [](TNFe& n) { n.Total.ISSQNtot.vISS = Currency(5); }, "ISSQNtot",
       "<ISSQNtot><vISS>5.00</vISS></ISSQNtot>", {}},
      {"retenções", 55, 4.00, [](TNFe& n) { n.Total.retTrib.vIRRF = Currency(1.5); }, "retTrib",
       "<retTrib><vIRRF>1.50</vIRRF></retTrib>", {}},
  };
  for (const Caso& c : casos) Verificar(c);
}

TEST(Totais, Transporte) {
  const std::string kX = "TAG:<transp>";
  // Any single filled field is enough to open a group here, and what is then mandatory appears
  // even at zero. With only a CFOP, retTransp gets its four amounts as zeros and cMunFG as 0,
  // which raises two alerts, first for length and then for content. Rejected values are still
  // written, as the UF ZZ shows.
  const std::vector<Caso> casos = {
      {"transportador só com nome", 55, 4.00, [](TNFe& n) { n.Transp.Transporta.xNome = "TRANSPORTADORA X"; },
       "transp", "<transp><modFrete>9</modFrete><transporta><xNome>TRANSPORTADORA X</xNome></transporta></transp>", {}},
      {"IE isento e IE com pontuação", 55, 4.00,
       [](TNFe& n) {
         // The word is kept once the blanks around it are trimmed; an IE without it is reduced to
         // its digits, as the next row checks.
         n.Transp.Transporta.IE = " ISENTO ";
         // Punctuation is dropped first, and the eleven digits that remain select the CPF element
         // instead of CNPJ.
         n.Transp.Transporta.CNPJCPF = "529.982.247-25";
       },
       "transporta", "<transporta><CPF>52998224725</CPF><IE>ISENTO</IE></transporta>", {}},
      {"IE só com dígitos, UF inválida", 55, 4.00,
       [](TNFe& n) {
         n.Transp.Transporta.IE = "110.042.490-114";
         n.Transp.Transporta.UF = "ZZ";
       },
       "transporta", "<transporta><IE>110042490114</IE><UF>ZZ</UF></transporta>",
       {kX + "<transporta> ID:X10/UF(Sigla da UF) - Conteúdo inválido."}},
      {"retenção só com CFOP", 55, 4.00, [](TNFe& n) { n.Transp.retTransp.CFOP = "5.353"; }, "retTransp",
       "<retTransp><vServ>0.00</vServ><vBCRet>0.00</vBCRet><pICMSRet>0.0000</pICMSRet><vICMSRet>0.00</vICMSRet>"
       "<CFOP>5353</CFOP><cMunFG>0</cMunFG></retTransp>",
       {kX + "<retTransp> ID:X17/cMunFG(Código do Município FG) - Tamanho menor que o mínimo permitido [0].",
        kX + "<retTransp> ID:X17/cMunFG(Código do Município FG) - Conteúdo inválido."}},
      {"retenção com alíquota de quatro casas", 55, 4.00,
       [](TNFe& n) {
         TretTransp& r = n.Transp.retTransp;
         r.vServ = Currency(300);
         r.vBCRet = Currency(300);
         // The rate needs all four decimal places: 300.00 at 33.3333% gives 99.9999, which is the
         // 100.00 of vICMSRet, while a rate cut to 33.33 would give 99.99.
         r.pICMSRet = Currency(33.3333);
         r.vICMSRet = Currency(100);
         r.CFOP = "5353";
         r.cMunFG = 3550308;
       },
       "retTransp",
       "<retTransp><vServ>300.00</vServ><vBCRet>300.00</vBCRet><pICMSRet>33.3333</pICMSRet><vICMSRet>100.00</vICMSRet>"
       "<CFOP>5353</CFOP><cMunFG>3550308</cMunFG></retTransp>",
       {}},
      {"vagão sozinho", 55, 4.00, [](TNFe& n) { n.Transp.vagao = "VAG-1"; }, "transp",
       "<transp><modFrete>9</modFrete><vagao>VAG-1</vagao></transp>", {}},
      {"veículo, balsa e volumes em 3.10", 55, 3.10,
       [](TNFe& n) {
         n.Transp.modFrete = mfContaDestinatario;
         n.Transp.veicTransp.placa = "ABC1234";
         n.Transp.veicTransp.UF = "SP";
         n.Transp.balsa = "BALSA 7";
         TVolCollectionItem& v = n.Transp.Vol.New();
         // The quantity is expected even at zero, and also in the second volume, which never sets
         // it. Other fields left unset leave no element.
         v.qVol = 0;
         // Weights have three places. 1.2345 lies exactly between 1.234 and 1.235, and the
         // expected 1.235 fixes that such a tie goes up.
         v.pesoB = Currency(1.2345);
         v.Lacres.New().nLacre = "L1";
         n.Transp.Vol.New().esp = "FARDO";
       },
       "transp",
       "<transp><modFrete>1</modFrete><veicTransp><placa>ABC1234</placa><UF>SP</UF></veicTransp><balsa>BALSA 7</balsa>"
       "<vol><qVol>0</qVol><pesoB>1.235</pesoB><lacres><nLacre>L1</nLacre></lacres></vol>"
       "<vol><qVol>0</qVol><esp>FARDO</esp></vol></transp>",
       {}},
  };
  for (const Caso& c : casos) Verificar(c);

  // Six trailers: all written, one alert before them.
  escrita::AmbienteFixo ambiente;
  TNFe n = escrita::DocumentoBase();
  for (int i = 0; i < 6; ++i) {
    TreboqueCollectionItem& r = n.Transp.Reboque.New();
    r.placa = "XYZ987" + std::to_string(i);
    // The sixth trailer, the one past the limit of five, gets a one-letter state. Its two alerts
    // prove that items beyond the limit are still checked, and their place in the list proves that
    // the count is checked first.
    r.UF = i == 5 ? "X" : "PR";
  }
  auto r = escrita::Escrever(n);
  EXPECT_EQ(escrita::Ocorrencias(r.xml, "reboque"), 6);
  EXPECT_EQ(r.alertas,
            (std::vector<std::string>{
                kX + " ID:X22/reboque(Reboque) - Número de ocorrências maior que o máximo permitido - Máximo 5.",
                kX + "<reboque> ID:X24/UF(Sigla da UF) - Tamanho menor que o mínimo permitido [X].",
                kX + "<reboque> ID:X24/UF(Sigla da UF) - Conteúdo inválido."}));
}

TEST(Totais, Cobranca) {
  // The second instalment has only a value. Layout 4.00 answers with empty nDup and dVenc and an
  // alert for each, and 3.10 leaves both out silently, so one adjustment serves both rows.
  auto duasParcelas = [](TNFe& n) {
    TDupCollectionItem& a = n.Cobr.Dup.New();
    a.nDup = "001";
    a.dVenc = EncodeDate(2024, 4, 15);
    a.vDup = Currency(25.9);
    TDupCollectionItem& b = n.Cobr.Dup.New();
    b.vDup = Currency(25.9);
  };
  const std::string kY = "TAG:<cobr><dup>";
  // The invoice rows separate option from layout: in 4.00 the obligation adds the three amounts as
  // zeros, without it only nFat remains, and in 3.10 zeros are left out although the option is on.
  // A number made of blanks counts as empty, so no cobr appears.
  const std::vector<Caso> casos = {
      {"sem fatura, duas parcelas em 4.00", 55, 4.00, duasParcelas, "cobr",
       "<cobr><dup><nDup>001</nDup><dVenc>2024-04-15</dVenc><vDup>25.90</vDup></dup>"
       "<dup><nDup/><dVenc/><vDup>25.90</vDup></dup></cobr>",
       {kY + " ID:Y08/nDup(Número da duplicata) - Nenhum valor informado.",
        kY + " ID:Y09/dVenc(Data de vencimento da duplicata) - Nenhum valor informado."}},
      {"duas parcelas em 3.10", 55, 3.10, duasParcelas, "cobr",
       "<cobr><dup><nDup>001</nDup><dVenc>2024-04-15</dVenc><vDup>25.90</vDup></dup>"
       "<dup><vDup>25.90</vDup></dup></cobr>",
       {}},
      {"fatura obrigatória com valores zero", 55, 4.00, [](TNFe& n) { n.Cobr.Fat.nFat = "F1"; }, "cobr",
       "<cobr><fat><nFat>F1</nFat><vOrig>0.00</vOrig><vDesc>0.00</vDesc><vLiq>0.00</vLiq></fat></cobr>", {}},
      {"fatura sem a obrigatoriedade", 55, 4.00, [](TNFe& n) { n.Cobr.Fat.nFat = "F1"; }, "cobr",
       "<cobr><fat><nFat>F1</nFat></fat></cobr>", {}, false},
      {"fatura em 3.10", 55, 3.10, [](TNFe& n) { n.Cobr.Fat.vLiq = Currency(51.8); }, "cobr",
       "<cobr><fat><vLiq>51.80</vLiq></fat></cobr>", {}},
      {"nada a cobrar", 55, 4.00, [](TNFe& n) { n.Cobr.Fat.nFat = "  "; }, "cobr", "", {}},
  };
  for (const Caso& c : casos) Verificar(c);

  escrita::AmbienteFixo ambiente;
  // Layout 3.10 accepts instalments without number and date, so the count alert is the only one
  // expected. In 4.00 each of the 121 would add its own alerts.
  TNFe n = escrita::DocumentoBase(55, 3.10);
  for (int i = 0; i < 121; ++i) n.Cobr.Dup.New().vDup = Currency(1);
  auto r = escrita::Escrever(n);
  EXPECT_EQ(escrita::Ocorrencias(r.xml, "dup"), 121);
  EXPECT_EQ(r.alertas, (std::vector<std::string>{
                           "TAG:<cobr> ID:Y07/dup(Numero do item) - Número de ocorrências maior que o máximo permitido "
                           "- Máximo 120."}));
}

TEST(Totais, Pagamento) {
  // Brand and authorization are filled in every card case, which shows what they depend on: alone
  // they do not open the card group, with only the integration type they are not written, and with
  // the acquirer's CNPJ they are.
  auto cartao = [](TNFe& n, TtpIntegra integra, const char* cnpj) {
    // Removes the cash payment of the base document, which would otherwise be written ahead of the
    // card.
    n.pag.Clear();
    TpagCollectionItem& p = n.pag.New();
    p.tPag = fpCartaoCredito;
    p.vPag = Currency(51.8);
    p.tpIntegra = integra;
    p.CNPJ = cnpj;
    p.tBand = bcVisa;
    p.cAut = "A1";
  };
  // The rows with [&] keep a reference to cartao, so it has to be declared before the table and
  // outlive the loop.
  const std::vector<Caso> casos = {
      {"4.00 sem pagamento: grupo vazio, que o leiaute não aceita", 55, 4.00, [](TNFe& n) { n.pag.Clear(); }, "pag",
       "<pag></pag>",
       {"TAG:<pag> ID:YA01a/detPag(Grupo Detalhamento do Pagamento) - Nenhum valor informado."}},
      {"4.00 só com troco", 55, 4.00, [](TNFe& n) { n.pag.Clear(); n.pag.vTroco = Currency(5); }, "pag",
       "<pag><vTroco>5.00</vTroco></pag>",
       {"TAG:<pag> ID:YA01a/detPag(Grupo Detalhamento do Pagamento) - Nenhum valor informado."}},
      {"cartão sem integração nem credenciadora: sem grupo do cartão", 55, 4.00,
       [&](TNFe& n) { cartao(n, tiNaoInformado, ""); }, "pag",
       "<pag><detPag><tPag>03</tPag><vPag>51.80</vPag></detPag></pag>", {}},
      {"cartão não integrado", 55, 4.00, [&](TNFe& n) { cartao(n, tiPagNaoIntegrado, ""); }, "pag",
       "<pag><detPag><tPag>03</tPag><vPag>51.80</vPag><card><tpIntegra>2</tpIntegra></card></detPag></pag>", {}},
      {"cartão com credenciadora sem integração", 55, 4.00, [&](TNFe& n) { cartao(n, tiNaoInformado, "11444777000161"); },
       "pag",
       "<pag><detPag><tPag>03</tPag><vPag>51.80</vPag><card><tpIntegra/><CNPJ>11444777000161</CNPJ><tBand>01</tBand>"
       "<cAut>A1</cAut></card></detPag></pag>",
       {"TAG:<pag><detPag><card> ID:YA04a/tpIntegra(Tipo de Integração para pagamento) - Nenhum valor informado."}},
      {"indicador e troco", 55, 4.00,
       [](TNFe& n) { n.pag[0].indPag = ipPrazo; n.pag[0].tPag = fpValeAlimentacao; n.pag.vTroco = Currency(0.2); },
       "pag", "<pag><detPag><indPag>1</indPag><tPag>10</tPag><vPag>51.80</vPag></detPag><vTroco>0.20</vTroco></pag>",
       {}},
      {"NF-e em 3.10: sem pagamento", 55, 3.10, [](TNFe&) {}, "pag", "", {}},
  };
  for (const Caso& c : casos) Verificar(c);

  // An NFC-e of layout 3.10: one pag group per payment, no detail group, no change.
  escrita::AmbienteFixo ambiente;
  TNFe n = escrita::DocumentoBase(65, 3.10);
  // Set only to show that this layout does not write it: the text expected below has no vTroco.
  n.pag.vTroco = Currency(1);
  TpagCollectionItem& p = n.pag.New();
  p.tPag = fpCartaoDebito;
  p.vPag = Currency(2);
  p.tpIntegra = tiPagIntegrado;
  auto r = escrita::Escrever(n);
  // Searches from the end of transp to the end of infNFe, which fixes the number, order and
  // position of the pag groups at once. Fragmento would return just one of them.
  EXPECT_NE(r.xml.find("</transp><pag><tPag>01</tPag><vPag>51.80</vPag></pag><pag><tPag>04</tPag><vPag>2.00</vPag>"
                       "<card><tpIntegra>1</tpIntegra></card></pag></infNFe>"),
            std::string::npos)
      << r.xml;
  EXPECT_TRUE(r.ok) << r.Alertas();

  // 101 payments: all written and the alert after them.
  TNFe m = escrita::DocumentoBase();
  // With the payment already in the base document this makes 101, one past the limit.
  for (int i = 0; i < 100; ++i) m.pag.New().vPag = Currency(1);
  auto s = escrita::Escrever(m);
  EXPECT_EQ(escrita::Ocorrencias(s.xml, "detPag"), 101);
  EXPECT_EQ(s.alertas, (std::vector<std::string>{
                           "TAG: ID:YA01/pag() - Número de ocorrências maior que o máximo permitido - Máximo 100."}));
}

// Every ICMS group with every figure filled: what the group has no place for is cleared, what it
// has stays, and the totals are the sums of what the written items carry.
TEST(Totais, SaoASomaDoQueOsGruposDosItensLevam) {
  // Hides the Caso of the table tests inside this function. The regime decides which code counts:
  // crtSimplesNacional goes by csosn, and its cst00 is only a filler, while the other two regimes
  // go by cst.
  struct Caso {
    TdfCRT crt;
    TdfCSTIcms cst;
    TdfCSOSNIcms csosn;
    const char* grupo;
    // What the first item alone contributes; the second item's base is added at the check. 900 is
    // the vICMSST of 9.00. The retained amounts do not count here, so ICMS60 stays at 0 despite a
    // vICMSSTRet of 14.40.
    long long vBC, vST;   // the totals, in cents
  } casos[] = {
      {crtRegimeNormal, cst00, csosnVazio, "ICMS00", 10000, 0},
      {crtRegimeNormal, cst10, csosnVazio, "ICMS10", 10000, 900},
      {crtRegimeNormal, cst20, csosnVazio, "ICMS20", 10000, 0},
      {crtRegimeNormal, cst30, csosnVazio, "ICMS30", 0, 900},
      {crtRegimeNormal, cst40, csosnVazio, "ICMS40", 0, 0},
      {crtRegimeNormal, cst41, csosnVazio, "ICMS40", 0, 0},
      {crtRegimeNormal, cst50, csosnVazio, "ICMS40", 0, 0},
      {crtRegimeNormal, cst51, csosnVazio, "ICMS51", 10000, 0},
      {crtRegimeNormal, cst60, csosnVazio, "ICMS60", 0, 0},
      {crtRegimeNormal, cst70, csosnVazio, "ICMS70", 10000, 900},
      {crtRegimeNormal, cst90, csosnVazio, "ICMS90", 10000, 900},
      {crtRegimeNormal, cstPart10, csosnVazio, "ICMSPart", 10000, 900},
      {crtRegimeNormal, cstPart90, csosnVazio, "ICMSPart", 10000, 900},
      {crtRegimeNormal, cstRep41, csosnVazio, "ICMSST", 0, 0},
      {crtRegimeNormal, cstRep60, csosnVazio, "ICMSST", 0, 0},
      {crtSimplesExcessoReceita, cst60, csosnVazio, "ICMS60", 0, 0},
      {crtSimplesNacional, cst00, csosn101, "ICMSSN101", 0, 0},
      {crtSimplesNacional, cst00, csosn102, "ICMSSN102", 0, 0},
      {crtSimplesNacional, cst00, csosn103, "ICMSSN102", 0, 0},
      {crtSimplesNacional, cst00, csosn201, "ICMSSN201", 0, 900},
      {crtSimplesNacional, cst00, csosn202, "ICMSSN202", 0, 900},
      {crtSimplesNacional, cst00, csosn203, "ICMSSN202", 0, 900},
      {crtSimplesNacional, cst00, csosn300, "ICMSSN102", 0, 0},
      {crtSimplesNacional, cst00, csosn400, "ICMSSN102", 0, 0},
      {crtSimplesNacional, cst00, csosn500, "ICMSSN500", 0, 0},
      {crtSimplesNacional, cst00, csosn900, "ICMSSN900", 10000, 900},
  };
  escrita::AmbienteFixo ambiente;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.grupo + std::string(" ") + CSTIcmsToStr(c.cst) + CSOSNIcmsToStr(c.csosn));
    TNFe n = escrita::DocumentoBase();
    n.Emit.CRT = c.crt;
    // A second item, plainly taxed, so that a wrong total cannot hide behind zeros.
    n.Det.New() = n.Det[0];
    // The copy brought the first item's number along. It was made before the figures below are
    // filled in, so this item keeps the plain tax of the base document.
    n.Det[1].Prod.nItem = 2;
    TICMS& i = n.Det[0].Imposto.ICMS;
    i.CST = c.cst;
    i.CSOSN = c.csosn;
    i.modBC = dbiValorOperacao;
    // Does not change the expected base: vBC is taken as already reduced, so ICMS20 still totals
    // 100.00.
    i.pRedBC = Currency(10);
    i.vBC = Currency(100);
    i.pICMS = Currency(18);
    i.vICMS = Currency(18);
    i.vICMSOp = Currency(18);
    i.pDif = Currency(0);
    i.vICMSDif = Currency(0);
    i.vBCFCP = Currency(100);
    i.pFCP = Currency(2);
    i.vFCP = Currency(2);
    i.modBCST = dbisMargemValorAgregado;
    i.pMVAST = Currency(50);
    i.vBCST = Currency(150);
    i.pICMSST = Currency(18);
    // Consistent with the figures around it: 100.00 plus a 50% margin is 150.00, 18% of that is
    // 27.00, less the item's own 18.00 leaves 9.00.
    i.vICMSST = Currency(9);
    i.vBCFCPST = Currency(150);
    i.pFCPST = Currency(2);
    i.vFCPST = Currency(3);
    i.vBCSTRet = Currency(80);
    i.pST = Currency(18);
    i.vICMSSubstituto = Currency(5);
    i.vICMSSTRet = Currency(14.4);
    i.vBCFCPSTRet = Currency(80);
    i.pFCPSTRet = Currency(2);
    i.vFCPSTRet = Currency(1.6);
    i.vBCSTDest = Currency(80);
    i.vICMSSTDest = Currency(4);
    i.vICMSDeson = Currency(2);
    i.motDesICMS = mdiOutros;
    i.pCredSN = Currency(2);
    i.vCredICMSSN = Currency(2);
    i.pBCOp = Currency(100);
    i.UFST = "RJ";
    // Under this regime the second item needs a CSOSN too. Code 102 has no place for a base, which
    // is why its 51.80 drops out of the expected total.
    if (c.crt == crtSimplesNacional) n.Det[1].Imposto.ICMS.CSOSN = csosn102;
    // Both items are cleared before anything is added up. In the ICMS40 rows the base of 100.00
    // must be gone by then, or the total would hold an amount that no written group carries.
    for (auto& d : n.Det) AjustarImpostoAoGrupo(d.Imposto, n.Emit.CRT, n.Ide.modelo);
    TotalizarItens(n);
    // Possible only after totalling, because the second item and the substitution tax change vNF.
    n.pag[0].vPag = n.Total.ICMSTot.vNF;
    auto r = escrita::Escrever(n);
    EXPECT_TRUE(r.ok) << r.Alertas();
    EXPECT_NE(r.xml.find("<" + std::string(c.grupo) + ">"), std::string::npos);
    EXPECT_EQ(escrita::ConferirTotais(r.xml), "");
    const long long outro = c.crt == crtSimplesNacional ? 0 : 5180;   // the second item's own base
    // The sum check would still agree if a figure were lost from both item and total, so these two
    // are also held against fixed amounts. For ICMS10 that is 100.00 + 51.80 = 151.80 of base and
    // 9.00 of substitution tax.
    EXPECT_EQ(escrita::TotalEmCentavos(r.xml, "vBC"), c.vBC + outro);
    EXPECT_EQ(escrita::TotalEmCentavos(r.xml, "vST"), c.vST);
  }
}

// IPI and the contributions: an NFC-e has no IPI group, the not-taxed situations carry no amount.
TEST(Totais, IpiEContribuicoesSoComoOsGruposLevam) {
  struct Caso {
    int modelo;
    TdfCstIpi ipi;
    TdfCstPis pis;
    TdfCstCofins cofins;
    // Expected totals in cents: 10.00, 1.65 and 7.60 where the group carries an amount, 0 where
    // the situation or the model leaves no place for it.
    long long vIPI, vPIS, vCOFINS;
  } casos[] = {
      {55, ipi50, pis01, cof01, 1000, 165, 760}, {55, ipi53, pis01, cof01, 0, 165, 760},
      {55, ipi50, pis04, cof06, 1000, 0, 0},     {65, ipi50, pis01, cof01, 0, 165, 760},
      {55, ipi99, pis49, cof99, 1000, 165, 760},
  };
  escrita::AmbienteFixo ambiente;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.modelo) + " " + CstIpiToStr(c.ipi) + " " + CstPisToStr(c.pis));
    TNFe n = escrita::DocumentoBase(c.modelo);
    TImposto& imp = n.Det[0].Imposto;
    // A round price makes each tax equal to its rate and keeps the vNF check simple.
    n.Det[0].Prod.vProd = Currency(100);
    imp.IPI.CST = c.ipi;
    imp.IPI.cEnq = "999";
    imp.IPI.vBC = Currency(100);
    imp.IPI.pIPI = Currency(10);
    imp.IPI.vIPI = Currency(10);
    imp.PIS.CST = c.pis;
    imp.PIS.vBC = Currency(100);
    imp.PIS.pPIS = Currency(1.65);
    imp.PIS.vPIS = Currency(1.65);
    imp.COFINS.CST = c.cofins;
    imp.COFINS.vBC = Currency(100);
    imp.COFINS.pCOFINS = Currency(7.6);
    imp.COFINS.vCOFINS = Currency(7.6);
    // The model matters here: for 65 the filled IPI must be cleared before TotalizarItens, or it
    // would enter vNF.
    AjustarImpostoAoGrupo(imp, n.Emit.CRT, c.modelo);
    TotalizarItens(n);
    auto r = escrita::Escrever(n);
    EXPECT_EQ(escrita::ConferirTotais(r.xml), "");
    EXPECT_EQ(escrita::TotalEmCentavos(r.xml, "vIPI"), c.vIPI);
    EXPECT_EQ(escrita::TotalEmCentavos(r.xml, "vPIS"), c.vPIS);
    EXPECT_EQ(escrita::TotalEmCentavos(r.xml, "vCOFINS"), c.vCOFINS);
    // IPI is charged on top of the price, while PIS and COFINS are not added: 100.00 + 10.00 =
    // 110.00 for ipi50 on model 55, and 100.00 for the same item on model 65.
    EXPECT_EQ(escrita::TotalEmCentavos(r.xml, "vNF"), 10000 + c.vIPI);
  }
}

}  // namespace
