// Copying a document shares nothing: after B.Assign(A), changing, emptying or freeing A leaves B
// as A was, and freeing both frees every object once. Built with AddressSanitizer, which turns
// any shared item (use after free, double free) or lost item (leak) into a failure.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nfe/nfe.h"

namespace {

using namespace nfe;

// Multiples of 12345 raw units, so different n give different amounts: Valor(7) is raw 86415 and
// Valor(8) raw 98760. A field copied from its neighbour therefore shows up as a wrong value.
Currency Valor(int n) { return Currency::FromRaw(n * 12345); }

// Fills every group and list (two items each, nested lists too) with values derived from `t`.
void Preencher(TNFe& nfe, const std::string& t, int n) {
  nfe.infNFe.ID = "NFe" + t;
  nfe.infNFe.SetVersao(4);
  nfe.Ide.natOp = "VENDA " + t;
  nfe.Ide.nNF = n;
  nfe.Ide.dEmi = 43000 + n;
  nfe.Ide.tpNF = tnSaida;
  // New() appends and nothing here clears the lists first, so the exact counts that Conferir
  // expects hold only when the document was empty before the call.
  for (int i = 0; i < 2; ++i) {
    auto& r = nfe.Ide.NFref.New();
    r.refNFe = t + "ref" + std::to_string(i);
    r.RefNF.CNPJ = t;
    r.RefNFP.IE = t;
    r.RefECF.nCOO = t;
  }
  nfe.Emit.xNome = "EMITENTE " + t;
  nfe.Emit.EnderEmit.xLgr = "RUA " + t;
  nfe.Emit.CRT = crtSimplesNacional;
  nfe.Avulsa.vDAR = Valor(n);
  nfe.Dest.xNome = "DEST " + t;
  nfe.Dest.EnderDest.xMun = "CIDADE " + t;
  nfe.Retirada.xLgr = "RET " + t;
  nfe.Entrega.xLgr = "ENT " + t;
  // The index goes into the text ("A0", "A1"), so a check on item 1 proves the order of the copied
  // items as well as their number.
  for (int i = 0; i < 2; ++i) nfe.autXML.New().CNPJCPF = t + std::to_string(i);
  for (int i = 0; i < 2; ++i) {
    auto& d = nfe.Det.New();
    d.infAdProd = t + "det" + std::to_string(i);
    d.Prod.xProd = "PRODUTO " + t;
    // A half is exact in binary floating point, so Conferir can compare with plain equality: n = 7
    // gives 7.5.
    d.Prod.vUnCom = n + 0.5;
    d.Prod.qCom = Valor(n);
    d.Prod.NVE.New().NVE = t + "NVE";
    auto& di = d.Prod.DI.New();
    di.nDi = t + "DI";
    // The two items fill different fields. Conferir reads nDraw from item 1, which fails if the
    // copy repeats item 0 or stops after it.
    di.adi.New().cFabricante = t + "FAB";
    di.adi.New().nDraw = t + "DRAW";
    d.Prod.detExport.New().nRE = t + "RE";
    d.Prod.rastro.New().nLote = t + "LOTE";
    d.Prod.med.New().cProdANVISA = t + "ANVISA";
    d.Prod.arma.New().nSerie = t + "ARMA";
    d.Prod.veicProd.chassi = t + "CHASSI";
    d.Prod.comb.descANP = t + "ANP";
    // Four neighbouring amounts with n + 1 to n + 4, so a copy that skips one or swaps two of them
    // cannot pass.
    d.Prod.comb.pGLP = Valor(n + 1);
    d.Prod.comb.pGNn = Valor(n + 2);
    d.Prod.comb.pGNi = Valor(n + 3);
    d.Prod.comb.vPart = Valor(n + 4);
    d.Prod.comb.encerrante.nBico = n;
    d.Prod.comb.ICMSCons.UFcons = t;
    d.Imposto.ICMS.vICMS = Valor(n);
    d.Imposto.ICMS.CST = cstPart90;
    d.Imposto.COFINS.CST = cof99;
    d.Imposto.ISSQN.cListServ = t;
  }
  nfe.Total.ICMSTot.vNF = Valor(n);
  nfe.Total.retTrib.vIRRF = Valor(n);
  nfe.Transp.Transporta.xNome = "TRANSP " + t;
  for (int i = 0; i < 2; ++i) {
    auto& v = nfe.Transp.Vol.New();
    v.esp = t + "CAIXA";
    v.Lacres.New().nLacre = t + "L1";
    v.Lacres.New().nLacre = t + "L2";
    nfe.Transp.Reboque.New().placa = t + "PLACA";
  }
  nfe.Cobr.Fat.nFat = t;
  for (int i = 0; i < 2; ++i) nfe.Cobr.Dup.New().nDup = t + std::to_string(i);
  // pag is a list with a field of its own. Copying its items alone would lose vTroco, which is why
  // both are filled and both are checked.
  nfe.pag.vTroco = Valor(n);
  for (int i = 0; i < 2; ++i) nfe.pag.New().cAut = t + std::to_string(i);
  nfe.InfAdic.infCpl = t;
  nfe.InfAdic.obsCont.New().xTexto = t + "CONT";
  nfe.InfAdic.obsFisco.New().xTexto = t + "FISCO";
  nfe.InfAdic.procRef.New().nProc = t + "PROC";
  nfe.exporta.xLocEmbarq = t;
  nfe.compra.xPed = t;
  nfe.cana.safra = t;
  nfe.cana.qTotGer = n;
  nfe.cana.fordia.New().dia = n;
  nfe.cana.deduc.New().xDed = t + "DED";
  nfe.infNFeSupl.qrCode = t;
  nfe.signature.DigestValue = t + "DIGEST";
  nfe.procNFe.nProt = t + "PROT";
  nfe.procNFe.cStat = n;
  nfe.infRespTec.hashCSRT = t + "HASH";
}

// Compares a document with what Preencher wrote for the same t and n. It samples fields from the
// groups rather than reading all of them, so a new field in the model needs a line here as well as
// in Preencher. A failed ASSERT leaves this function only; the calling test goes on.
void Conferir(const TNFe& nfe, const std::string& t, int n) {
  EXPECT_EQ(nfe.infNFe.ID, "NFe" + t);
  EXPECT_EQ(nfe.infNFe.Versao(), 4.0);
  EXPECT_EQ(nfe.Ide.natOp, "VENDA " + t);
  EXPECT_EQ(nfe.Ide.nNF, n);
  EXPECT_EQ(nfe.Ide.dEmi, 43000 + n);
  // ASSERT rather than EXPECT, because the next lines index item 1 and must not run on a shorter
  // list.
  ASSERT_EQ(nfe.Ide.NFref.Count(), 2);
  EXPECT_EQ(nfe.Ide.NFref[1].refNFe, t + "ref1");
  EXPECT_EQ(nfe.Ide.NFref[1].RefECF.nCOO, t);
  EXPECT_EQ(nfe.Emit.EnderEmit.xLgr, "RUA " + t);
  // Preencher never sets this country. It is the value a new document starts with, and the copy
  // has to hold it too.
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.CRT, crtSimplesNacional);
  EXPECT_EQ(nfe.Avulsa.vDAR, Valor(n));
  EXPECT_EQ(nfe.Dest.EnderDest.xMun, "CIDADE " + t);
  EXPECT_EQ(nfe.Entrega.xLgr, "ENT " + t);
  ASSERT_EQ(nfe.autXML.Count(), 2);
  EXPECT_EQ(nfe.autXML[1].CNPJCPF, t + "1");
  ASSERT_EQ(nfe.Det.Count(), 2);
  for (const auto& d : nfe.Det) {
    EXPECT_EQ(d.Prod.xProd, "PRODUTO " + t);
    EXPECT_EQ(d.Prod.vUnCom, n + 0.5);
    ASSERT_EQ(d.Prod.DI.Count(), 1);
    // The third level of nesting: item, import declaration, addition. A copy that is deep for the
    // outer lists but shares the inner one fails once the source is changed.
    ASSERT_EQ(d.Prod.DI[0].adi.Count(), 2);
    EXPECT_EQ(d.Prod.DI[0].adi[1].nDraw, t + "DRAW");
    EXPECT_EQ(d.Prod.NVE[0].NVE, t + "NVE");
    EXPECT_EQ(d.Prod.detExport[0].nRE, t + "RE");
    EXPECT_EQ(d.Prod.rastro[0].nLote, t + "LOTE");
    EXPECT_EQ(d.Prod.med[0].cProdANVISA, t + "ANVISA");
    EXPECT_EQ(d.Prod.arma[0].nSerie, t + "ARMA");
    EXPECT_EQ(d.Prod.veicProd.chassi, t + "CHASSI");
    // The fuel group copies its gas shares and starting value like its other values.
    EXPECT_EQ(d.Prod.comb.pGLP, Valor(n + 1));
    EXPECT_EQ(d.Prod.comb.pGNn, Valor(n + 2));
    EXPECT_EQ(d.Prod.comb.pGNi, Valor(n + 3));
    EXPECT_EQ(d.Prod.comb.vPart, Valor(n + 4));
    EXPECT_EQ(d.Prod.comb.encerrante.nBico, n);
    EXPECT_EQ(d.Imposto.ICMS.CST, cstPart90);
    EXPECT_EQ(d.Imposto.COFINS.CST, cof99);
  }
  EXPECT_EQ(nfe.Total.retTrib.vIRRF, Valor(n));
  ASSERT_EQ(nfe.Transp.Vol.Count(), 2);
  // The last volume's last seal, so the nested list has to arrive complete and in order.
  EXPECT_EQ(nfe.Transp.Vol[1].Lacres[1].nLacre, t + "L2");
  EXPECT_EQ(nfe.Transp.Reboque[1].placa, t + "PLACA");
  EXPECT_EQ(nfe.Cobr.Dup[1].nDup, t + "1");
  EXPECT_EQ(nfe.pag.vTroco, Valor(n));
  ASSERT_EQ(nfe.pag.Count(), 2);
  EXPECT_EQ(nfe.pag[1].cAut, t + "1");
  EXPECT_EQ(nfe.InfAdic.obsFisco[0].xTexto, t + "FISCO");
  EXPECT_EQ(nfe.InfAdic.procRef[0].nProc, t + "PROC");
  EXPECT_EQ(nfe.cana.fordia[0].dia, n);
  EXPECT_EQ(nfe.cana.deduc[0].xDed, t + "DED");
  EXPECT_EQ(nfe.cana.qTotGer, n);
  EXPECT_EQ(nfe.infNFeSupl.qrCode, t);
  EXPECT_EQ(nfe.signature.DigestValue, t + "DIGEST");
  EXPECT_EQ(nfe.procNFe.nProt, t + "PROT");
  EXPECT_EQ(nfe.procNFe.cStat, n);
  EXPECT_EQ(nfe.infRespTec.hashCSRT, t + "HASH");
}

TEST(CopiaNFe, CopiaNaoCompartilhaNadaComAOrigem) {
  auto a = std::make_unique<TNFe>();
  // Held by pointer so that the source can be destroyed in the middle of the test while the copy
  // lives on.
  Preencher(*a, "A", 7);
  TNFe b;
  b.Det.New().Prod.xProd = "antigo";   // the target's own items are freed and replaced
  b.Assign(*a);
  Conferir(b, "A", 7);

  // Change A's values and the items of every list, empty some lists, then free A.
  a->Det[0].Prod.DI[0].adi[1].nDraw = "mudou";
  // Valor(999) is far from the Valor(8) the copy must keep. The edits by index come before the
  // deletions, since Delete(0) moves the later items down.
  a->Det[1].Prod.comb.pGLP = Valor(999);
  a->Transp.Vol[1].Lacres[1].nLacre = "mudou";
  a->Det.Delete(0);
  a->Ide.NFref.Clear();
  a->pag.Clear();
  a->pag.vTroco = Currency();
  a->Cobr.Dup.Delete(1);
  // Empties a list inside an item that itself stays, a case that clearing the outer list would not
  // cover.
  a->Transp.Vol[0].Lacres.Clear();
  // Overwrites the single values with "X" and 9 and appends to what the lists still hold: Det had
  // one item left and now has three.
  Preencher(*a, "X", 9);
  // The source goes before the last look at the copy. A string or item still shared with it would
  // now be read after being freed.
  a.reset();
  Conferir(b, "A", 7);

  // And the other way round: the copy's changes never reach a new copy of it.
  auto c = std::make_unique<TNFe>(b);
  b.Det.Clear();
  b.InfAdic.obsCont.Clear();
  Conferir(*c, "A", 7);
  // Conferir does not look at obsCont, so the list emptied in b is checked here: "A" + "CONT".
  EXPECT_EQ(c->InfAdic.obsCont[0].xTexto, "ACONT");
}

// An Assign that empties the target before reading the source would wipe the document when both
// are the same object. The two lists are assigned to themselves separately because they can also
// be copied without the document. Det has to end with two items, neither none nor four.
TEST(CopiaNFe, CopiaSobreSiMesmaMantemTudo) {
  TNFe a;
  Preencher(a, "A", 3);
  TNFe& mesmo = a;
  a.Assign(mesmo);
  a.Det.Assign(mesmo.Det);
  a.pag.Assign(mesmo.pag);
  Conferir(a, "A", 3);
}

// a never had a version set and reads as 2. The copy must take that over instead of keeping the 4
// that b had before.
TEST(CopiaNFe, VersaoNaoInformadaVira2NaCopia) {
  TNFe a;
  TNFe b;
  b.infNFe.SetVersao(4);
  b.Assign(a);
  EXPECT_EQ(b.infNFe.Versao(), 2.0);
  EXPECT_EQ(b.infNFe.VersaoStr(), "versao=\"2.00\"");
}

// Groups can be copied without a document around them, so their own Assign and copy constructor
// have to be as deep as the document's.
TEST(CopiaNFe, GruposCopiamComSeuProprioAssign) {
  TProd p;
  p.rastro.New().nLote = "L1";
  TProd q;
  q.Assign(p);
  // Changed after the copy: if q held the same item, it would now read "L2".
  p.rastro[0].nLote = "L2";
  EXPECT_EQ(q.rastro[0].nLote, "L1");
  TSignature s;
  s.URI = "#NFe1";
  s.X509Certificate = "CERT";
  TSignature s2;
  s2.Assign(s);
  // Clearing the source must empty its own texts and leave those of s2 alone; both sides are
  // checked below.
  s.Clear();
  EXPECT_EQ(s2.URI, "#NFe1");
  EXPECT_EQ(s2.X509Certificate, "CERT");
  EXPECT_EQ(s.URI, "");
  TProcNFe pr;
  pr.XML_prot = "<protNFe/>";
  // A day number with half a day as its fraction, which is noon. The fraction is exact, so
  // equality is a fair test that the time was copied with the date.
  pr.dhRecbto = 45000.5;
  pr.tpAmb = taHomologacao;
  TProcNFe pr2(pr);
  EXPECT_EQ(pr2.XML_prot, "<protNFe/>");
  EXPECT_EQ(pr2.dhRecbto, 45000.5);
  EXPECT_EQ(pr2.tpAmb, taHomologacao);
}

}  // namespace
