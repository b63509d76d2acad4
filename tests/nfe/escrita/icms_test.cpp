// The ICMS group of an item: every CST of the normal regime and every CSOSN of the Simples
// Nacional, by layout, with the runs that depend on the amounts and on the rejection-938 option,
// and the situations the layouts have no group for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "suporte_escrita.h"

namespace {

using namespace nfe;

// Checks the ICMS group that the writer produces for one item, comparing the whole XML fragment
// and the exact list of alerts. Each table row names a layout version, a tax regime and a function
// that sets the tax fields; Verificar applies it to a fresh document, writes that and compares.
// Proprio and Substituicao supply the usual amounts, and kProprio4 and kST4 are the text those
// amounts must become with four-decimal percentages. The last test bypasses the table runner to
// vary the environment against the rejection-938 option.
struct Caso {
  const char* nome;
  double versao;
  TdfCRT crt;
  // Runs on a TICMS just reset to its defaults, so a row sets only what matters to it.
  std::function<void(TICMS&)> ajustar;
  std::string icms;                  // the whole ICMS group written
  std::vector<std::string> alertas;  // exactly these alerts
  // Last and defaulted, so that rows not concerned with forced tags can leave it out.
  TForcarGeracaoTag forcar = fgtNunca;
};

// Start of the path in each expected alert. It names item 1 because Verificar works on the first
// item; rows append the group's own tag.
const std::string kCaminho = "TAG:<det nItem=\"1\"><imposto><ICMS>";

// Own operation: base 100, rate 18, tax 18.
void Proprio(TICMS& i) {
  // Written as modBC 3 in the expected texts.
  i.modBC = dbiValorOperacao;
  i.vBC = Currency(100);
  i.pICMS = Currency(18);
  i.vICMS = Currency(18);
}

// Substitution: MVA 40, base 140, rate 18, tax 7.2.
void Substituicao(TICMS& i) {
  i.modBCST = dbisMargemValorAgregado;
  i.pMVAST = Currency(40);
  // The margin of 40% over the own base of 100.
  i.vBCST = Currency(140);
  i.pICMSST = Currency(18);
  // 18% of 140 is 25.20, less the 18.00 of the own operation. Rows that call this without Proprio
  // still get 7.20, since nothing is computed.
  i.vICMSST = Currency(7.2);
}

// Must follow Proprio value by value. It fits only where the percentage has four decimals and no
// pRedBC is written: rows of layouts 2.00 and 3.00, and rows with a reduction, spell the tags out.
const std::string kProprio4 = "<modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMS>18.00</vICMS>";
// Same pairing with Substituicao. A pRedBCST would fall between pMVAST and vBCST, so the row for
// CST 30 cannot use this text.
const std::string kST4 =
    "<modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"
    "<vICMSST>7.20</vICMSST>";

// Builds a new document for each row, so rows do not affect one another. The checks do not stop at
// a failure, and they carry the row name to tell which row broke.
void Verificar(const Caso& c) {
  // Declared first so that it exists before the document is built and lasts until the checks are
  // done.
  escrita::AmbienteFixo ambiente;
  TNFe n = escrita::DocumentoBase(55, c.versao);
  // The regime chooses between CST and CSOSN, so it has to be set before writing; the code it does
  // not choose is ignored.
  n.Emit.CRT = c.crt;
  TICMS& icms = n.Det[0].Imposto.ICMS;
  // Discards the tax that came with the base item; otherwise its amounts would show up in the
  // expected group.
  icms = TICMS();
  c.ajustar(icms);
  TNFeW::TGeradorOpcoes o;
  // The base document is not in homologation: the row that forces the tags only there expects none
  // of them.
  o.ForcarGerarTagRejeicao938 = c.forcar;
  auto r = escrita::Escrever(n, &o);
  // The whole group is compared as text, so tag order, decimals and absent tags count as much as
  // the values.
  EXPECT_EQ(escrita::Fragmento(r.xml, "ICMS"), c.icms) << c.nome;
  // Order and repetition count too: an empty CST is expected to give the same alert twice.
  EXPECT_EQ(r.alertas, c.alertas) << c.nome;
}

TEST(ICMS, RegimeNormalPorCST) {
  // Several rows set a field that must not come out. CST 00 drops vBCFCP though its pFCP brings a
  // zero vFCP along, CST 10 drops pRedBC, and layout 2.00 drops the FCP altogether. Percentages
  // have two decimals in 2.00 and 3.00, and four from 3.10 on.
  const std::vector<Caso> casos = {
      {"00", 4.00, crtRegimeNormal, [](TICMS& i) { i.CST = cst00; Proprio(i); },
       "<ICMS><ICMS00><orig>0</orig><CST>00</CST>" + kProprio4 + "</ICMS00></ICMS>", {}},
      {"00 com FCP sem valor", 4.00, crtRegimeNormal,
       [](TICMS& i) { i.CST = cst00; Proprio(i); i.pFCP = Currency(2); i.vBCFCP = Currency(100); },
       "<ICMS><ICMS00><orig>0</orig><CST>00</CST>" + kProprio4 + "<pFCP>2.0000</pFCP><vFCP>0.00</vFCP></ICMS00></ICMS>",
       {}},
      {"00 em 2.00: duas casas, sem FCP", 2.00, crtRegimeNormal,
       [](TICMS& i) { i.CST = cst00; Proprio(i); i.pFCP = Currency(2); i.vFCP = Currency(2); i.orig = oeEstrangeiraAdquiridaBrasil; },
       "<ICMS><ICMS00><orig>2</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.00</pICMS>"
       "<vICMS>18.00</vICMS></ICMS00></ICMS>",
       {}},
      {"10 sem partilha", 4.00, crtRegimeNormal,
       [](TICMS& i) { i.CST = cst10; Proprio(i); Substituicao(i); i.pRedBC = Currency(10); },
       "<ICMS><ICMS10><orig>0</orig><CST>10</CST>" + kProprio4 + kST4 + "</ICMS10></ICMS>", {}},
      {"10 com FCP e FCP ST", 4.00, crtRegimeNormal,
       [](TICMS& i) {
         // Both runs of FCP tags are expected in full although one field of each is set.
         i.CST = cst10; Proprio(i); Substituicao(i);
         // vFCP alone brings a zero base and rate, and pFCPST alone brings a zero base and value.
         i.vFCP = Currency(2); i.pFCPST = Currency(1);
       },
       "<ICMS><ICMS10><orig>0</orig><CST>10</CST>" + kProprio4 +
           "<vBCFCP>0.00</vBCFCP><pFCP>0.0000</pFCP><vFCP>2.00</vFCP>" + kST4 +
           "<vBCFCPST>0.00</vBCFCPST><pFCPST>1.0000</pFCPST><vFCPST>0.00</vFCPST></ICMS10></ICMS>",
       {}},
      {"partilha 10", 4.00, crtRegimeNormal,
       [](TICMS& i) {
         // The sharing situation is written with the plain code 10, but inside ICMSPart instead of
         // ICMS10, and there the reduction set below is written.
         i.CST = cstPart10; Proprio(i); Substituicao(i);
         // With the state filled there is no alert; the next row leaves it out and expects an
         // empty tag plus an alert. The share percentage is written even when zero.
         i.pRedBC = Currency(10); i.pBCOp = Currency(100); i.UFST = "RJ";
       },
       "<ICMS><ICMSPart><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC><pRedBC>10.0000</pRedBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS>" + kST4 + "<pBCOp>100.0000</pBCOp><UFST>RJ</UFST></ICMSPart></ICMS>",
       {}},
      {"partilha 10 sem UF", 4.00, crtRegimeNormal,
       [](TICMS& i) { i.CST = cstPart10; Proprio(i); Substituicao(i); },
       "<ICMS><ICMSPart><orig>0</orig><CST>10</CST>" + kProprio4 + kST4 +
           "<pBCOp>0.0000</pBCOp><UFST/></ICMSPart></ICMS>",
       {kCaminho + "<ICMSPart> ID:N24/UFST(UF para qual é devido o ICMS ST) - Nenhum valor informado."}},
      {"20 em 3.10 sem desoneração", 3.10, crtRegimeNormal,
       [](TICMS& i) { i.CST = cst20; Proprio(i); i.pRedBC = Currency(20); },
       "<ICMS><ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>20.0000</pRedBC><vBC>100.00</vBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS></ICMS20></ICMS>",
       {}},
      {"20 em 4.00 com FCP e desoneração", 4.00, crtRegimeNormal,
       [](TICMS& i) {
         // For CST 20 the reduction goes before the base, while in CST 90 and the sharing groups
         // it goes after.
         i.CST = cst20; Proprio(i); i.pRedBC = Currency(20);
         // All three FCP fields are given, so no zero has to be filled in.
         i.vBCFCP = Currency(100); i.pFCP = Currency(2); i.vFCP = Currency(2);
         // Value and reason come out together at the end of the group. The next row has the same
         // value in layout 3.00 and expects neither.
         i.vICMSDeson = Currency(5); i.motDesICMS = mdiOutros;
       },
       "<ICMS><ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>20.0000</pRedBC><vBC>100.00</vBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><vBCFCP>100.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>2.00</vFCP>"
       "<vICMSDeson>5.00</vICMSDeson><motDesICMS>9</motDesICMS></ICMS20></ICMS>",
       {}},
      {"20 em 3.00: desoneração só a partir de 3.10", 3.00, crtRegimeNormal,
       [](TICMS& i) { i.CST = cst20; Proprio(i); i.vICMSDeson = Currency(5); },
       "<ICMS><ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>0.00</pRedBC><vBC>100.00</vBC>"
       "<pICMS>18.00</pICMS><vICMS>18.00</vICMS></ICMS20></ICMS>",
       {}},
      {"70 em 3.00 com desoneração", 3.00, crtRegimeNormal,
       [](TICMS& i) {
         // Contrast with the row before: in layout 3.00 CST 70 does write the relieved value,
         // where CST 20 leaves it out.
         i.CST = cst70; Proprio(i); Substituicao(i); i.pRedBC = Currency(20);
         i.vICMSDeson = Currency(5); i.motDesICMS = mdiOutros;
       },
       "<ICMS><ICMS70><orig>0</orig><CST>70</CST><modBC>3</modBC><pRedBC>20.00</pRedBC><vBC>100.00</vBC>"
       "<pICMS>18.00</pICMS><vICMS>18.00</vICMS><modBCST>4</modBCST><pMVAST>40.00</pMVAST><vBCST>140.00</vBCST>"
       "<pICMSST>18.00</pICMSST><vICMSST>7.20</vICMSST><vICMSDeson>5.00</vICMSDeson><motDesICMS>9</motDesICMS>"
       "</ICMS70></ICMS>",
       {}},
      {"30", 4.00, crtRegimeNormal,
       [](TICMS& i) { i.CST = cst30; Substituicao(i); i.pRedBCST = Currency(5); },
       "<ICMS><ICMS30><orig>0</orig><CST>30</CST><modBCST>4</modBCST><pMVAST>40.0000</pMVAST>"
       "<pRedBCST>5.0000</pRedBCST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST>"
       "</ICMS30></ICMS>",
       {}},
      {"41 sem desoneração", 4.00, crtRegimeNormal, [](TICMS& i) { i.CST = cst41; },
       "<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>", {}},
      {"50 desonerado", 4.00, crtRegimeNormal,
       [](TICMS& i) { i.CST = cst50; i.vICMSDeson = Currency(3); i.motDesICMS = mdiDeficienteCondutor; },
       "<ICMS><ICMS40><orig>0</orig><CST>50</CST><vICMSDeson>3.00</vICMSDeson><motDesICMS>10</motDesICMS>"
       "</ICMS40></ICMS>",
       {}},
      {"40 em 2.00 com ICMS", 2.00, crtRegimeNormal,
       [](TICMS& i) { i.CST = cst40; i.vICMS = Currency(3); i.motDesICMS = mdiOutros; },
       "<ICMS><ICMS40><orig>0</orig><CST>40</CST><vICMS>3.00</vICMS><motDesICMS>9</motDesICMS></ICMS40></ICMS>", {}},
      {"51 sem modalidade", 4.00, crtRegimeNormal,
       [](TICMS& i) { i.CST = cst51; i.modBC = dbiNenhum; i.pDif = Currency(33.33); },
       "<ICMS><ICMS51><orig>0</orig><CST>51</CST><pRedBC>0.0000</pRedBC><vBC>0.00</vBC><pICMS>0.0000</pICMS>"
       "<vICMSOp>0.00</vICMSOp><pDif>33.3300</pDif><vICMSDif>0.00</vICMSDif><vICMS>0.00</vICMS></ICMS51></ICMS>",
       {}},
      {"60 sem retenção", 4.00, crtRegimeNormal, [](TICMS& i) { i.CST = cst60; },
       "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>", {}},
      {"60 forçado", 4.00, crtRegimeNormal, [](TICMS& i) { i.CST = cst60; },
       "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST>"
       "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet></ICMS60></ICMS>",
       {}, fgtSempre},
      {"60 forçado só na homologação", 4.00, crtRegimeNormal, [](TICMS& i) { i.CST = cst60; },
       "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>", {}, fgtSomenteHomologacao},
      {"60 retido em 3.10", 3.10, crtRegimeNormal,
       [](TICMS& i) { i.CST = cst60; i.vBCSTRet = Currency(50); i.vICMSSTRet = Currency(9); i.pST = Currency(18); },
       "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>50.00</vBCSTRet><vICMSSTRet>9.00</vICMSSTRet>"
       "</ICMS60></ICMS>",
       {}},
      {"60 repassado em 3.10", 3.10, crtRegimeNormal,
       [](TICMS& i) {
         // In 3.10 the passed-on situation stays in ICMS60 and adds the destination amounts at the
         // end; the 4.00 row below moves the same amounts to ICMSST.
         i.CST = cstRep60; i.vBCSTRet = Currency(50); i.vICMSSTRet = Currency(9);
         i.vBCSTDest = Currency(60); i.vICMSSTDest = Currency(10.8);
       },
       "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>50.00</vBCSTRet><vICMSSTRet>9.00</vICMSSTRet>"
       "<vBCSTDest>60.00</vBCSTDest><vICMSSTDest>10.80</vICMSSTDest></ICMS60></ICMS>",
       {}},
      {"60 repassado em 4.00", 4.00, crtRegimeNormal,
       [](TICMS& i) {
         // pST is set and comes out in 4.00, whereas the retained 3.10 row sets it and expects it
         // gone. vICMSSubstituto is zero and not forced, so it stays out.
         i.CST = cstRep60; i.vBCSTRet = Currency(50); i.vICMSSTRet = Currency(9); i.pST = Currency(18);
         i.vBCSTDest = Currency(60); i.vICMSSTDest = Currency(10.8);
       },
       "<ICMS><ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>50.00</vBCSTRet><pST>18.0000</pST>"
       "<vICMSSTRet>9.00</vICMSSTRet><vBCSTDest>60.00</vBCSTDest><vICMSSTDest>10.80</vICMSSTDest></ICMSST></ICMS>",
       {}},
      {"41 repassado forçado, com FCP retido e tributação efetiva", 4.00, crtRegimeNormal,
       [](TICMS& i) {
         // Nothing is retained, so the zero pST and vICMSSubstituto are there only because this
         // row forces them. The origin is written as 8.
         i.CST = cstRep41; i.orig = oeNacionalConteudoImportacaoSuperior70;
         // All three retained FCP fields are set and come between the retained and the destination
         // amounts.
         i.vBCFCPSTRet = Currency(50); i.pFCPSTRet = Currency(2); i.vFCPSTRet = Currency(1);
         // One effective field is enough to bring the group of four, the other three as zeros.
         i.vBCEfet = Currency(10);
       },
       "<ICMS><ICMSST><orig>8</orig><CST>41</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST>"
       "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet><vBCFCPSTRet>50.00</vBCFCPSTRet>"
       "<pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>1.00</vFCPSTRet><vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest><pRedBCEfet>0.0000</pRedBCEfet>"
       "<vBCEfet>10.00</vBCEfet><pICMSEfet>0.0000</pICMSEfet><vICMSEfet>0.00</vICMSEfet></ICMSST></ICMS>",
       {}, fgtSempre},
      // Runs of optional fields write only the positive ones (the layout-4.00 schema wants all three).
      {"41 repassado em 3.10 com parte do FCP retido", 3.10, crtRegimeNormal,
       [](TICMS& i) { i.CST = cstRep41; i.pFCPSTRet = Currency(2); },
       "<ICMS><ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
       "<pFCPSTRet>2.0000</pFCPSTRet><vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMSST></ICMS>",
       {}},
      {"90 sem valores", 4.00, crtRegimeNormal, [](TICMS& i) { i.CST = cst90; },
       "<ICMS><ICMS90><orig>0</orig><CST>90</CST></ICMS90></ICMS>", {}},
      {"90 com tudo", 4.00, crtRegimeNormal,
       [](TICMS& i) {
         // Own operation, substitution and relief are separate optional parts here: the row above
         // sets none and gets only origin and code.
         i.CST = cst90; Proprio(i); Substituicao(i); i.pRedBC = Currency(10);
         // The relieved value closes the group, after the substitution.
         i.vICMSDeson = Currency(1); i.motDesICMS = mdiOutros;
       },
       "<ICMS><ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>100.00</vBC><pRedBC>10.0000</pRedBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST>"
       "<pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST><vICMSDeson>1.00</vICMSDeson><motDesICMS>9</motDesICMS>"
       "</ICMS90></ICMS>",
       {}},
      // Percentages keep their four decimals in every group; ICMSPart has no FCP of its own.
      {"90 com margem de quatro casas e FCP", 4.00, crtRegimeNormal,
       [](TICMS& i) {
         // A margin with four significant decimals shows a rounding to two, which 40.0000 would
         // hide.
         i.CST = cst90; Proprio(i); Substituicao(i); i.pMVAST = Currency(33.3333);
         // The own FCP goes after vICMS and before the substitution tags.
         i.vBCFCP = Currency(100); i.pFCP = Currency(2); i.vFCP = Currency(2);
       },
       "<ICMS><ICMS90><orig>0</orig><CST>90</CST>" + kProprio4 + "<vBCFCP>100.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>2.00</vFCP>"
       "<modBCST>4</modBCST><pMVAST>33.3333</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"
       "<vICMSST>7.20</vICMSST></ICMS90></ICMS>",
       {}},
      {"partilha 10 com redução de quatro casas e FCP", 4.00, crtRegimeNormal,
       [](TICMS& i) {
         // The same four-decimal check, now on the reduction of the base.
         i.CST = cstPart10; Proprio(i); Substituicao(i); i.pRedBC = Currency(33.3333); i.UFST = "RJ";
         // The own FCP is set and must vanish, while pFCPST alone still brings its run of three
         // with zeros.
         i.vBCFCP = Currency(100); i.pFCP = Currency(2); i.vFCP = Currency(2); i.pFCPST = Currency(1);
       },
       "<ICMS><ICMSPart><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC><pRedBC>33.3333</pRedBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS>" + kST4 +
           "<vBCFCPST>0.00</vBCFCPST><pFCPST>1.0000</pFCPST><vFCPST>0.00</vFCPST><pBCOp>0.0000</pBCOp>"
           "<UFST>RJ</UFST></ICMSPart></ICMS>",
       {}},
      {"partilha 90 com margem de quatro casas e FCP", 4.00, crtRegimeNormal,
       [](TICMS& i) {
         // Code 90 of the sharing group, told apart from plain CST 90 by the element and by the
         // two closing tags.
         i.CST = cstPart90; Proprio(i); Substituicao(i); i.pMVAST = Currency(33.3333); i.UFST = "RJ";
         // A share of 50 is written as 50.0000, and again the own FCP leaves no trace.
         i.pBCOp = Currency(50); i.vBCFCP = Currency(100); i.pFCP = Currency(2); i.vFCP = Currency(2);
       },
       "<ICMS><ICMSPart><orig>0</orig><CST>90</CST>" + kProprio4 +
           "<modBCST>4</modBCST><pMVAST>33.3333</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"
           "<vICMSST>7.20</vICMSST><pBCOp>50.0000</pBCOp><UFST>RJ</UFST></ICMSPart></ICMS>",
       {}},
      {"partilha 90 sem valores", 4.00, crtRegimeNormal, [](TICMS& i) { i.CST = cstPart90; },
       "<ICMS><ICMSPart><orig>0</orig><CST>90</CST><pBCOp>0.0000</pBCOp><UFST/></ICMSPart></ICMS>",
       {kCaminho + "<ICMSPart> ID:N24/UFST(UF para qual é devido o ICMS ST) - Nenhum valor informado."}},
  };
  for (const Caso& c : casos) Verificar(c);
}

// Situations with no group in the NF-e layouts: written as the layout-less group with its code,
// and an alert, so that the document is never taken as good.
TEST(ICMS, SituacoesSemGrupoNoLeiaute) {
  // Stops before the end of the tag, so each row finishes it with a bracket, with 80 or 81, or
  // with SN.
  const std::string cst = kCaminho + "<ICMS";
  // Each row expects XML and at least one alert, so writing goes on past the problem. The
  // situation of another state comes out as 90 and the alert quotes that written code. Simples
  // Nacional without a CSOSN writes 0 and gets two different alerts, one on length and one on the
  // missing value.
  const std::vector<Caso> casos = {
      {"45", 4.00, crtRegimeNormal, [](TICMS& i) { i.CST = cst45; },
       "<ICMS><ICMS><orig>0</orig><CST>45</CST></ICMS></ICMS>",
       {cst + "> ID:N12/CST(Tributação do ICMS) - Conteúdo inválido [45]."}},
      {"vazio", 4.00, crtRegimeNormal, [](TICMS& i) { i.CST = cstVazio; },
       "<ICMS><ICMS><orig>0</orig><CST/></ICMS></ICMS>",
       {cst + "> ID:N12/CST(Tributação do ICMS) - Nenhum valor informado.",
        cst + "> ID:N12/CST(Tributação do ICMS) - Nenhum valor informado."}},
      {"outra UF", 4.00, crtRegimeNormal, [](TICMS& i) { i.CST = cstICMSOutraUF; },
       "<ICMS><ICMS><orig>0</orig><CST>90</CST></ICMS></ICMS>",
       {cst + "> ID:N12/CST(Tributação do ICMS) - Conteúdo inválido [90]."}},
      {"SN no regime normal", 4.00, crtRegimeNormal, [](TICMS& i) { i.CST = cstICMSSN; },
       "<ICMS><ICMS><orig>0</orig><CST>SN</CST></ICMS></ICMS>",
       {cst + "> ID:N12/CST(Tributação do ICMS) - Conteúdo inválido [SN]."}},
      {"80", 4.00, crtRegimeNormal, [](TICMS& i) { i.CST = cst80; },
       "<ICMS><ICMS80><orig>0</orig><CST>80</CST></ICMS80></ICMS>",
       {cst + "80> ID:N12/CST(Tributação do ICMS) - Conteúdo inválido [80]."}},
      {"81", 3.10, crtRegimeNormal, [](TICMS& i) { i.CST = cst81; },
       "<ICMS><ICMS81><orig>0</orig><CST>81</CST></ICMS81></ICMS>",
       {cst + "81> ID:N12/CST(Tributação do ICMS) - Conteúdo inválido [81]."}},
      {"Simples sem CSOSN", 4.00, crtSimplesNacional, [](TICMS& i) { i.CSOSN = csosnVazio; },
       "<ICMS><ICMSSN><orig>0</orig><CSOSN>0</CSOSN></ICMSSN></ICMS>",
       {cst + "SN> ID:N12a/CSOSN(Código de Situação da Operação – SIMPLES NACIONAL) - Tamanho menor que o mínimo "
              "permitido [0].",
        cst + "SN> ID:N12a/CSOSN(Código de Situação da Operação – SIMPLES NACIONAL) - Nenhum valor informado."}},
  };
  for (const Caso& c : casos) Verificar(c);
}

TEST(ICMS, SimplesNacionalPorCSOSN) {
  // Rows capture this by reference, which is valid because the table is built and run within this
  // same test.
  auto credito = [](TICMS& i) {
    i.pCredSN = Currency(1.25);
    i.vCredICMSSN = Currency(1.25);
  };
  // Text of the two credit fields above; in the groups that have them it comes last, after any
  // substitution.
  const std::string kCredito = "<pCredSN>1.2500</pCredSN><vCredICMSSN>1.25</vCredICMSSN>";
  // The element does not always follow the code: 102, 103, 300 and 400 share ICMSSN102, and 202
  // and 203 share ICMSSN202, with the real code in the CSOSN tag. A base set on 400 is dropped.
  const std::vector<Caso> casos = {
      {"101", 4.00, crtSimplesNacional, [&](TICMS& i) { i.CSOSN = csosn101; credito(i); },
       "<ICMS><ICMSSN101><orig>0</orig><CSOSN>101</CSOSN>" + kCredito + "</ICMSSN101></ICMS>", {}},
      {"102", 4.00, crtSimplesNacional, [](TICMS& i) { i.CSOSN = csosn102; },
       "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>", {}},
      {"103", 4.00, crtSimplesNacional, [](TICMS& i) { i.CSOSN = csosn103; },
       "<ICMS><ICMSSN102><orig>0</orig><CSOSN>103</CSOSN></ICMSSN102></ICMS>", {}},
      {"300", 4.00, crtSimplesNacional, [](TICMS& i) { i.CSOSN = csosn300; },
       "<ICMS><ICMSSN102><orig>0</orig><CSOSN>300</CSOSN></ICMSSN102></ICMS>", {}},
      {"400 com valores que não vão", 4.00, crtSimplesNacional,
       [](TICMS& i) { i.CSOSN = csosn400; i.vBC = Currency(10); },
       "<ICMS><ICMSSN102><orig>0</orig><CSOSN>400</CSOSN></ICMSSN102></ICMS>", {}},
      {"201", 4.00, crtSimplesNacional,
       [&](TICMS& i) {
         // Both parts are needed: 201 is the substitution group that also gives credit, while 202
         // and 203 are written without it.
         i.CSOSN = csosn201; Substituicao(i); credito(i);
         // 1% of 140 gives 1.40. The row for 202 sets only the value and gets zeros for base and
         // rate.
         i.vBCFCPST = Currency(140); i.pFCPST = Currency(1); i.vFCPST = Currency(1.4);
       },
       "<ICMS><ICMSSN201><orig>0</orig><CSOSN>201</CSOSN>" + kST4 +
           "<vBCFCPST>140.00</vBCFCPST><pFCPST>1.0000</pFCPST><vFCPST>1.40</vFCPST>" + kCredito + "</ICMSSN201></ICMS>",
       {}},
      {"202", 4.00, crtSimplesNacional,
       [](TICMS& i) { i.CSOSN = csosn202; Substituicao(i); i.vFCPST = Currency(1.4); },
       "<ICMS><ICMSSN202><orig>0</orig><CSOSN>202</CSOSN>" + kST4 +
           "<vBCFCPST>0.00</vBCFCPST><pFCPST>0.0000</pFCPST><vFCPST>1.40</vFCPST></ICMSSN202></ICMS>",
       {}},
      {"203", 4.00, crtSimplesNacional, [](TICMS& i) { i.CSOSN = csosn203; Substituicao(i); },
       "<ICMS><ICMSSN202><orig>0</orig><CSOSN>203</CSOSN>" + kST4 + "</ICMSSN202></ICMS>", {}},
      {"500 sem retenção", 4.00, crtSimplesNacional, [](TICMS& i) { i.CSOSN = csosn500; },
       "<ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN></ICMSSN500></ICMS>", {}},
      {"500 retido", 4.00, crtSimplesNacional,
       [](TICMS& i) {
         // pST is left unset and yet written as zero beside the retained amounts, while the unset
         // vICMSSubstituto is not. In the 3.10 row neither appears.
         i.CSOSN = csosn500; i.vBCSTRet = Currency(50); i.vICMSSTRet = Currency(9);
         // One field out of each run is enough here as well: the retained FCP comes out with three
         // tags and the effective tax with four.
         i.vFCPSTRet = Currency(1); i.pICMSEfet = Currency(18);
       },
       "<ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>50.00</vBCSTRet><pST>0.0000</pST>"
       "<vICMSSTRet>9.00</vICMSSTRet><vBCFCPSTRet>0.00</vBCFCPSTRet><pFCPSTRet>0.0000</pFCPSTRet>"
       "<vFCPSTRet>1.00</vFCPSTRet><pRedBCEfet>0.0000</pRedBCEfet><vBCEfet>0.00</vBCEfet>"
       "<pICMSEfet>18.0000</pICMSEfet><vICMSEfet>0.00</vICMSEfet></ICMSSN500></ICMS>",
       {}},
      {"500 em 3.10", 3.10, crtSimplesNacional,
       [](TICMS& i) { i.CSOSN = csosn500; i.vBCSTRet = Currency(50); i.vICMSSTRet = Currency(9); i.vFCPSTRet = Currency(1); },
       "<ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>50.00</vBCSTRet><vICMSSTRet>9.00</vICMSSTRet>"
       "</ICMSSN500></ICMS>",
       {}},
      {"900 sem crédito", 4.00, crtSimplesNacional, [](TICMS& i) { i.CSOSN = csosn900; Proprio(i); },
       "<ICMS><ICMSSN900><orig>0</orig><CSOSN>900</CSOSN>" + kProprio4 + "</ICMSSN900></ICMS>", {}},
      {"900 com tudo", 4.00, crtSimplesNacional,
       [&](TICMS& i) { i.CSOSN = csosn900; Proprio(i); Substituicao(i); credito(i); i.pRedBC = Currency(5); },
       "<ICMS><ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><modBC>3</modBC><vBC>100.00</vBC><pRedBC>5.0000</pRedBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS>" + kST4 + kCredito + "</ICMSSN900></ICMS>",
       {}},
      {"900 vazio", 4.00, crtSimplesNacional, [](TICMS& i) { i.CSOSN = csosn900; },
       "<ICMS><ICMSSN900><orig>0</orig><CSOSN>900</CSOSN></ICMSSN900></ICMS>", {}},
      // The regime above the Simples limit keeps the CST groups.
      {"excesso de receita usa o CST", 4.00, crtSimplesExcessoReceita,
       [](TICMS& i) { i.CST = cst41; i.CSOSN = csosn102; },
       "<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>", {}},
  };
  // Same runner as the CST tables; only the regime in the row makes the CSOSN count, as the last
  // row shows by setting both codes.
  for (const Caso& c : casos) Verificar(c);
}

// Crosses the four values of the option with the two environments, eight rows in all. The option
// has to match the environment of the document, not merely be switched on.
TEST(ICMS, ForcarRejeicao938PorAmbiente) {
  // Local type that hides the outer Caso inside this test.
  struct Caso {
    TForcarGeracaoTag opcao;
    TdfTipoAmbiente ambiente;
    // Whether the zero tag must appear. Both answers are checked, so a tag written when it should
    // not be fails too.
    bool forcado;
  } casos[] = {
      {fgtNunca, taProducao, false},           {fgtNunca, taHomologacao, false},
      {fgtSempre, taProducao, true},           {fgtSempre, taHomologacao, true},
      {fgtSomenteProducao, taProducao, true},  {fgtSomenteProducao, taHomologacao, false},
      {fgtSomenteHomologacao, taProducao, false}, {fgtSomenteHomologacao, taHomologacao, true},
  };
  for (const Caso& c : casos) {
    escrita::AmbienteFixo ambiente;
    TNFe n = escrita::DocumentoBase();
    // Set on the document itself, which is why Verificar, with the environment of its base
    // document, cannot run these rows.
    n.Ide.tpAmb = c.ambiente;
    TICMS& i = n.Det[0].Imposto.ICMS;
    i = TICMS();
    // CST 60 with no retained amounts writes only origin and code by itself, so a zero
    // vICMSSubstituto can come only from the option. The regime is left as the base has it and
    // must be one that uses the CST.
    i.CST = cst60;
    TNFeW::TGeradorOpcoes o;
    o.ForcarGerarTagRejeicao938 = c.opcao;
    auto r = escrita::Escrever(n, &o);
    // One tag stands for the forced run; the table test above already compares the complete run.
    EXPECT_EQ(r.xml.find("<vICMSSubstituto>0.00</vICMSSubstituto>") != std::string::npos, c.forcado)
        << c.opcao << " " << c.ambiente;
  }
}

}  // namespace
