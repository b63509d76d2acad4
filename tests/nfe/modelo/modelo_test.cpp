// The NF-e document model: what a new document holds, versions, owning lists and computed values.
#include "nfe/nfe.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace nfe;

// Callers build documents on top of these starting values, so a changed default alters notes that
// never set the field.
TEST(ModeloNFe, DocumentoNovoTemTodosOsGruposEOsPadroes) {
  TNFe nfe;
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
  EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
  EXPECT_EQ(nfe.Emit.CRT, crtRegimeNormal);
  EXPECT_EQ(nfe.infNFe.Versao(), 2.0);
  EXPECT_EQ(nfe.infNFe.VersaoStr(), "versao=\"2.00\"");
  EXPECT_EQ(nfe.infNFe.ID, "");
  // Everything else starts at zero, empty text or the first member.
  EXPECT_EQ(nfe.Ide.tpNF, tnEntrada);
  EXPECT_EQ(nfe.Ide.indPag, ipVista);
  EXPECT_EQ(nfe.Ide.dEmi, 0);
  EXPECT_EQ(nfe.Dest.indIEDest, inContribuinte);
  EXPECT_EQ(nfe.Transp.modFrete, mfContaEmitente);
  EXPECT_EQ(nfe.Total.ICMSTot.vNF, Currency());
  EXPECT_EQ(nfe.pag.vTroco, Currency());
  // Unlike the issuer's and recipient's addresses above, the pickup address starts without a
  // country.
  EXPECT_EQ(nfe.Retirada.cPais, 0);
  EXPECT_EQ(nfe.procNFe.cStat, 0);
  EXPECT_EQ(nfe.procNFe.tpAmb, taProducao);
  // Walks the counts of lists all over the document; a single item in one of them would fail the
  // loop.
  for (int n : {nfe.Det.Count(), nfe.pag.Count(), nfe.autXML.Count(), nfe.Ide.NFref.Count(), nfe.Transp.Vol.Count(),
                nfe.Transp.Reboque.Count(), nfe.Cobr.Dup.Count(), nfe.InfAdic.obsCont.Count(),
                nfe.InfAdic.obsFisco.Count(), nfe.InfAdic.procRef.Count(), nfe.cana.fordia.Count(),
                nfe.cana.deduc.Count()})
    EXPECT_EQ(n, 0);
  // Only the document sets the country of its addresses.
  EXPECT_EQ(TenderEmit().cPais, 0);
  // This default belongs to the issuer group itself, so it is there without a document, in
  // contrast to the country above.
  EXPECT_EQ(TEmit().CRT, crtRegimeNormal);
}

TEST(ModeloNFe, VersaoDoLeiauteComPontoDecimal) {
  // Under a comma locale too, when the machine has one.
  for (const char* loc : {"pt_BR.UTF-8", "de_DE.UTF-8"})
    if (std::setlocale(LC_ALL, loc)) break;
  // If neither locale is installed, setlocale changes nothing and the cases run under the current
  // one.
  TInfNFe inf;
  // Zero and negative versions read back as 2, while the others come back as given. The text has
  // two decimals and a point, as in 3.1 to "3.10", even where the locale writes a comma.
  const struct {
    double versao;
    double lida;
    const char* texto;
  } casos[] = {{3.1, 3.1, "versao=\"3.10\""}, {4, 4.0, "versao=\"4.00\""}, {2, 2.0, "versao=\"2.00\""},
               {0, 2.0, "versao=\"2.00\""},   {-1, 2.0, "versao=\"2.00\""}, {10, 10.0, "versao=\"10.00\""}};
  for (const auto& c : casos) {
    inf.SetVersao(c.versao);
    EXPECT_EQ(inf.Versao(), c.lida) << c.versao;
    EXPECT_EQ(inf.VersaoStr(), c.texto) << c.versao;
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow. The loop
  // uses EXPECT, which continues after a failure, so this line is still reached.
  std::setlocale(LC_ALL, "C");
}

TEST(ModeloNFe, ItensNovosTemSeusPropriosGrupos) {
  TNFe nfe;
  TDetCollectionItem& a = nfe.Det.New();
  TDetCollectionItem& b = nfe.Det.Add();
  ASSERT_EQ(nfe.Det.Count(), 2);
  EXPECT_NE(&a.Prod, &b.Prod);
  EXPECT_NE(&a.Imposto, &b.Imposto);
  for (const TDetCollectionItem& d : nfe.Det) {
    EXPECT_EQ(d.Prod.indEscala, ieNenhum);
    EXPECT_EQ(d.Prod.IndTot, itSomaTotalNFe);
    // Counts cannot be negative, so a sum of zero means that all six lists are empty.
    EXPECT_EQ(d.Prod.DI.Count() + d.Prod.NVE.Count() + d.Prod.detExport.Count() + d.Prod.rastro.Count() +
                  d.Prod.med.Count() + d.Prod.arma.Count(),
              0);
    EXPECT_EQ(d.Imposto.ICMS.CSOSN, csosnVazio);
  }
  a.Prod.cProd = "A";
  b.Prod.cProd = "B";
  // References stay valid while the list grows.
  for (int i = 0; i < 100; ++i) nfe.Det.New();
  // The list now has 102 items. a and b were taken when it had two, so growth must not move the
  // items; code that keeps a reference from New() relies on this.
  EXPECT_EQ(a.Prod.cProd, "A");
  EXPECT_EQ(&nfe.Det[1], &b);
  TpagCollectionItem& p = nfe.pag.New();
  EXPECT_EQ(p.indPag, ipNenhum);
  EXPECT_EQ(p.tpIntegra, tiNaoInformado);
}

TEST(ModeloNFe, OperacoesDaListaDona) {
  TDupCollection dups;
  for (const char* n : {"003", "001", "002"}) dups.New().nDup = n;
  // The order from here on: 001, 002, 003; Insert(1) gives 001, INS, 002, 003; inserting at Count
  // appends FIM at index 4; Delete(0) leaves INS, 002, 003, FIM.
  dups.Sort([](const TDupCollectionItem& x, const TDupCollectionItem& y) { return x.nDup < y.nDup; });
  EXPECT_EQ(dups[0].nDup, "001");
  EXPECT_EQ(dups.Items(2).nDup, "003");
  dups.Insert(1).nDup = "INS";
  EXPECT_EQ(dups.GetItem(1).nDup, "INS");
  dups.Insert(dups.Count()).nDup = "FIM";
  EXPECT_EQ(dups[4].nDup, "FIM");
  dups.Delete(0);
  EXPECT_EQ(dups[0].nDup, "INS");
  auto novo = std::make_unique<TDupCollectionItem>();
  novo->nDup = "TROCA";
  // The list takes over the new item and drops the one at that place. The count stays 4.
  dups.SetItem(0, std::move(novo));
  EXPECT_EQ(dups[0].nDup, "TROCA");
  // Count is a valid position for Insert but one past the end for GetItem. A null item is refused
  // with a different exception from a bad index.
  EXPECT_THROW(dups.GetItem(dups.Count()), std::out_of_range);
  EXPECT_THROW(dups.Delete(-1), std::out_of_range);
  EXPECT_THROW(dups.SetItem(0, nullptr), std::invalid_argument);
  dups.Clear();
  EXPECT_EQ(dups.Count(), 0);
}

TEST(ModeloNFe, EscreverUmaListaCopiaOsItens) {
  TNFe nfe;
  TDetCollection outra;
  outra.New().Prod.xProd = "ARROZ";
  nfe.Det.New().Prod.xProd = "SERA TROCADO";
  nfe.Det = outra;   // replaces the contents with copies; the given list stays its caller's
  ASSERT_EQ(nfe.Det.Count(), 1);
  // Different addresses prove that the items were copied and not handed over; the change to outra
  // below proves it by value.
  EXPECT_NE(&nfe.Det[0], &outra[0]);
  outra[0].Prod.xProd = "FEIJAO";
  EXPECT_EQ(nfe.Det[0].Prod.xProd, "ARROZ");
  nfe.pag.vTroco = Currency::FromInt(5);
  nfe.pag.New().vPag = Currency::FromInt(55);
  TpagCollection pagamentos;
  // Assigning the payments list on its own brings the change amount along with the items.
  pagamentos.Assign(nfe.pag);
  EXPECT_EQ(pagamentos.vTroco, Currency::FromInt(5));
  EXPECT_EQ(pagamentos[0].vPag, Currency::FromInt(55));
}

TEST(ModeloNFe, DescricaoDoCombustivel) {
  TveicProd v;
  // A single digit is padded before the lookup, so "1" finds "01". A code without a description
  // comes back exactly as given, which is why "0" does not turn into "00".
  const struct {
    const char* tpComb;
    const char* texto;
  } casos[] = {{"02", "02 - GASOLINA"}, {"1", "01 - ALCOOL"}, {"18", "18 - GASOLINA/ELETRICO"},
               {"11", "11 - VIDE/CAMPO/OBSERVACAO"}, {"99", "99"}, {"GNV", "GNV"}, {"", ""}, {"0", "0"}};
  for (const auto& c : casos) {
    v.tpComb = c.tpComb;
    EXPECT_EQ(v.CombDescricao(), c.texto) << c.tpComb;
  }
}

}  // namespace
