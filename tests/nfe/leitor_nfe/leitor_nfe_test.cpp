// The NF-e reader on whole documents: hand-written documents of layouts 4.00, 3.10 and 2.00
// read field by field, the same document bare and inside an nfeProc, the protocol of another
// document, and malformed input.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "nfe/nfe.h"
#include "nfe/nfer.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "util_leitor_nfe.h"

namespace {

using namespace nfe;
using namespace nfe_teste;

// ---- layout 4.00 --------------------------------------------------------------------------------

void ConferirDocumento400(const TNFe& n) {
  // Two tests call this helper, one with the bare document and one with the same document inside
  // an nfeProc, so whatever is expected here must hold for both. The ID keeps its "NFe" prefix,
  // while the key handed to NfeProc is the same 44 digits without it.
  EXPECT_EQ(n.infNFe.ID, "NFe35190511222333000181550010000012341123456780");
  EXPECT_DOUBLE_EQ(n.infNFe.Versao(), 4.0);

  const TIde& ide = n.Ide;
  // These fields must agree with the parts of the key in the ID: 35 is cUF, 1905 the year and
  // month, 11222333000181 the emitter, 55 modelo, 001 serie, 000001234 nNF, 1 tpEmis, 12345678 cNF
  // and the last 0 cDV. A fixture edited in one place has to be edited in the other.
  EXPECT_EQ(ide.cUF, 35);
  EXPECT_EQ(ide.cNF, 12345678);
  EXPECT_EQ(ide.natOp, "VENDA DE MERCADORIA");
  // In layout 4.00 the payment indicator sits on each payment entry, so it is empty here and
  // filled in n.pag[0] further down. The 3.10 and 2.00 tests expect it on Ide.
  EXPECT_EQ(ide.indPag, ipNenhum);
  EXPECT_EQ(ide.modelo, 55);
  EXPECT_EQ(ide.serie, 1);
  EXPECT_EQ(ide.nNF, 1234);
  EXPECT_DOUBLE_EQ(ide.dEmi, Momento(2019, 5, 10, 14, 30, 0));   // the wall-clock time written
  // Date and time share one value here, whereas the 2.00 test finds the time apart in hSaiEnt.
  EXPECT_DOUBLE_EQ(ide.dSaiEnt, Momento(2019, 5, 10, 15, 45, 10));
  EXPECT_EQ(ide.tpNF, tnSaida);
  EXPECT_EQ(ide.idDest, doInterestadual);
  EXPECT_EQ(ide.cMunFG, 3550308);
  EXPECT_EQ(ide.tpImp, tiRetrato);
  EXPECT_EQ(ide.tpEmis, teNormal);
  EXPECT_EQ(ide.cDV, 0);
  EXPECT_EQ(ide.tpAmb, taHomologacao);
  EXPECT_EQ(ide.finNFe, fnNormal);
  EXPECT_EQ(ide.indFinal, cfNao);
  EXPECT_EQ(ide.indPres, pcOutros);
  EXPECT_EQ(ide.procEmi, peAplicativoContribuinte);
  EXPECT_EQ(ide.verProc, "QUIREL 1.0");
  // The ASSERT guards the indexing below. A fatal failure in a helper returns from the helper
  // alone, so the calling test still runs its remaining checks.
  ASSERT_EQ(ide.NFref.Count(), 3);
  EXPECT_EQ(ide.NFref[0].refNFe, "35190411222333000181550010000011111000000015");
  // Each NFref entry stands for one kind of reference, and the kinds it does not use must stay at
  // their defaults: entry 0 has just a key, entry 1 a RefNFP, entry 2 a RefECF.
  EXPECT_EQ(ide.NFref[0].RefNFP.nNF, 0);
  EXPECT_EQ(ide.NFref[1].refNFe, "");
  EXPECT_EQ(ide.NFref[1].RefNFP.cUF, 35);
  EXPECT_EQ(ide.NFref[1].RefNFP.AAMM, "1904");
  EXPECT_EQ(ide.NFref[1].RefNFP.CNPJCPF, "12345678909");
  EXPECT_EQ(ide.NFref[1].RefNFP.IE, "ISENTO");
  // In RefNFP this is text and keeps its leading zero. The field of the same name in RefNF is a
  // number, as the 3.10 test shows.
  EXPECT_EQ(ide.NFref[1].RefNFP.modelo, "04");
  EXPECT_EQ(ide.NFref[1].RefNFP.serie, 0);
  EXPECT_EQ(ide.NFref[1].RefNFP.nNF, 77);
  EXPECT_EQ(ide.NFref[1].RefNF.nNF, 0);
  EXPECT_EQ(ide.NFref[2].RefECF.modelo, ECFModRef2D);
  EXPECT_EQ(ide.NFref[2].RefECF.nECF, "001");
  EXPECT_EQ(ide.NFref[2].RefECF.nCOO, "000123");

  const TEmit& emit = n.Emit;
  EXPECT_EQ(emit.CNPJCPF, "11222333000181");
  // The ampersand must arrive as a plain character, not as the entity XML needs for it.
  EXPECT_EQ(emit.xNome, "Distribuidora Agua & Cia Ltda");
  EXPECT_EQ(emit.xFant, "AGUA & CIA");
  EXPECT_EQ(emit.IE, "111222333444");
  EXPECT_EQ(emit.IEST, "222333444555");
  EXPECT_EQ(emit.IM, "123456");
  EXPECT_EQ(emit.CNAE, "4639701");
  EXPECT_EQ(emit.CRT, crtRegimeNormal);
  EXPECT_EQ(emit.EnderEmit.xLgr, "Rua das Flores");
  EXPECT_EQ(emit.EnderEmit.nro, "100");
  EXPECT_EQ(emit.EnderEmit.xCpl, "Sala 2");
  EXPECT_EQ(emit.EnderEmit.xBairro, "Centro");
  EXPECT_EQ(emit.EnderEmit.cMun, 3550308);
  EXPECT_EQ(emit.EnderEmit.xMun, "Sao Paulo");
  EXPECT_EQ(emit.EnderEmit.UF, "SP");
  // Held as a number, so the leading zero is gone: 1001000 stands for 01001000. Code that prints
  // it must pad it back to eight digits.
  EXPECT_EQ(emit.EnderEmit.CEP, 1001000);
  EXPECT_EQ(emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(emit.EnderEmit.xPais, "Brasil");
  EXPECT_EQ(emit.EnderEmit.fone, "1133334444");

  const TDest& dest = n.Dest;
  // One field takes either kind of number: 14 digits here, 11 digits for n.Entrega below.
  EXPECT_EQ(dest.CNPJCPF, "99888777000166");
  EXPECT_EQ(dest.xNome, "Mercado Sao Joao Ltda");
  EXPECT_EQ(dest.indIEDest, inContribuinte);
  EXPECT_EQ(dest.IE, "12345678");
  EXPECT_EQ(dest.Email, "compras@saojoao.com.br");
  EXPECT_EQ(dest.EnderDest.xLgr, "Avenida Brasil");
  EXPECT_EQ(dest.EnderDest.cMun, 3304557);
  EXPECT_EQ(dest.EnderDest.CEP, 20040002);
  // Written without country: Brazil for the recipient, nothing for the pick-up place.
  EXPECT_EQ(dest.EnderDest.cPais, 1058);
  EXPECT_EQ(dest.EnderDest.xPais, "BRASIL");
  EXPECT_EQ(n.Retirada.CNPJCPF, "11222333000262");
  EXPECT_EQ(n.Retirada.xNome, "Deposito Agua");
  EXPECT_EQ(n.Retirada.xMun, "Santos");
  EXPECT_EQ(n.Retirada.cPais, 0);
  EXPECT_EQ(n.Retirada.xPais, "");
  EXPECT_EQ(n.Entrega.CNPJCPF, "12345678909");
  EXPECT_EQ(n.Entrega.xNome, "Joao da Silva");
  EXPECT_EQ(n.Entrega.CEP, 20040010);
  EXPECT_EQ(n.Entrega.cPais, 1058);
  EXPECT_EQ(n.Entrega.xPais, "BRASIL");
  EXPECT_EQ(n.Entrega.fone, "21999998888");
  EXPECT_EQ(n.Entrega.Email, "joao@exemplo.com.br");
  EXPECT_EQ(n.Entrega.IE, "ISENTO");
  // The list keeps document order and mixes both lengths of number, 14 digits first and then 11.
  ASSERT_EQ(n.autXML.Count(), 2);
  EXPECT_EQ(n.autXML[0].CNPJCPF, "55666777000199");
  EXPECT_EQ(n.autXML[1].CNPJCPF, "98765432100");

  ASSERT_EQ(n.Det.Count(), 2);
  const TDetCollectionItem& d1 = n.Det[0];
  const TProd& p1 = d1.Prod;
  EXPECT_EQ(p1.nItem, 1);
  EXPECT_EQ(p1.cProd, "MED-01");
  EXPECT_EQ(p1.cEAN, "7891000315507");
  EXPECT_EQ(p1.xProd, "Dipirona 500mg cx 10");
  EXPECT_EQ(p1.NCM, "30049099");
  EXPECT_EQ(p1.CEST, "1300100");
  EXPECT_EQ(p1.indEscala, ieRelevante);
  EXPECT_EQ(p1.CNPJFab, "");
  EXPECT_EQ(p1.cBenef, "SP000001");
  EXPECT_EQ(p1.CFOP, "6102");
  EXPECT_EQ(p1.uCom, "CX");
  EXPECT_EQ(p1.qCom, Currency(2.5));
  // The unit price is a double and must keep all nine decimals, while quantities and amounts are
  // Currency and compared exactly. The figures fit together: 2.5 times 10.123456789 is 25.3086,
  // which rounds to the vProd of 25.31.
  EXPECT_DOUBLE_EQ(p1.vUnCom, 10.123456789);
  EXPECT_EQ(p1.vProd, Currency(25.31));
  EXPECT_EQ(p1.cEANTrib, "7891000315507");
  EXPECT_EQ(p1.uTrib, "CX");
  EXPECT_EQ(p1.qTrib, Currency(2.5));
  EXPECT_DOUBLE_EQ(p1.vUnTrib, 10.123456789);
  EXPECT_EQ(p1.vFrete, Currency(1.5));
  EXPECT_EQ(p1.vDesc, Currency(0.31));
  EXPECT_EQ(p1.IndTot, itSomaTotalNFe);
  EXPECT_EQ(p1.xPed, "PED-77");
  EXPECT_EQ(p1.nItemPed, "3");
  // The two rastro entries differ in cAgreg, empty in the first and "AG-9" in the second, so a
  // value carried from one entry to another would show up.
  ASSERT_EQ(p1.rastro.Count(), 2);
  EXPECT_EQ(p1.rastro[0].nLote, "L2019A");
  EXPECT_EQ(p1.rastro[0].qLote, Currency(1.0));
  EXPECT_DOUBLE_EQ(p1.rastro[0].dFab, Momento(2019, 1, 15));
  EXPECT_DOUBLE_EQ(p1.rastro[0].dVal, Momento(2021, 1, 15));
  EXPECT_EQ(p1.rastro[0].cAgreg, "");
  EXPECT_EQ(p1.rastro[1].qLote, Currency(1.5));
  EXPECT_EQ(p1.rastro[1].cAgreg, "AG-9");
  ASSERT_EQ(p1.med.Count(), 1);
  EXPECT_EQ(p1.med[0].cProdANVISA, "1234567890123");
  EXPECT_EQ(p1.med[0].vPMC, Currency(12.9));
  EXPECT_EQ(p1.med[0].nLote, "");
  EXPECT_EQ(p1.NVE.Count(), 0);
  EXPECT_EQ(p1.DI.Count(), 0);
  EXPECT_EQ(p1.comb.cProdANP, 0);
  // Entities are resolved exactly once. The "&amp;" left in the expected text is content; a second
  // decoding pass would turn it into a bare ampersand and fail here.
  EXPECT_EQ(d1.infAdProd, "Lote <A> &amp; B");

  const TImposto& i1 = d1.Imposto;
  EXPECT_EQ(i1.vTotTrib, Currency(8.12));
  EXPECT_EQ(i1.ICMS.orig, oeNacional);
  EXPECT_EQ(i1.ICMS.CST, cst10);
  // An item is taxed by CST or by CSOSN, never both here, and the one not used must hold its empty
  // value. The 3.10 test checks the opposite case, a CSOSN with cstVazio.
  EXPECT_EQ(i1.ICMS.CSOSN, csosnVazio);
  EXPECT_EQ(i1.ICMS.modBC, dbiValorOperacao);
  // The base is product plus freight less discount: 25.31 + 1.50 - 0.31 = 26.50. At 12% that gives
  // the vICMS of 3.18, and at 2% the vFCP of 0.53.
  EXPECT_EQ(i1.ICMS.vBC, Currency(26.5));
  EXPECT_EQ(i1.ICMS.pICMS, Currency(12.0));
  EXPECT_EQ(i1.ICMS.vICMS, Currency(3.18));
  EXPECT_EQ(i1.ICMS.vBCFCP, Currency(26.5));
  EXPECT_EQ(i1.ICMS.pFCP, Currency(2.0));
  EXPECT_EQ(i1.ICMS.vFCP, Currency(0.53));
  EXPECT_EQ(i1.ICMS.modBCST, dbisMargemValorAgregado);
  EXPECT_EQ(i1.ICMS.pMVAST, Currency(40.0));
  // The margin of 40% raises the base: 26.50 times 1.40 is 37.10. At 18% that is 6.678, and less
  // the 3.18 of vICMS it leaves 3.498, rounded to the vICMSST of 3.50.
  EXPECT_EQ(i1.ICMS.vBCST, Currency(37.1));
  EXPECT_EQ(i1.ICMS.pICMSST, Currency(18.0));
  EXPECT_EQ(i1.ICMS.vICMSST, Currency(3.5));
  EXPECT_EQ(i1.IPI.cEnq, "999");
  EXPECT_EQ(i1.IPI.CST, ipi50);
  EXPECT_EQ(i1.IPI.vBC, Currency(25.0));
  EXPECT_EQ(i1.IPI.pIPI, Currency(5.0));
  EXPECT_EQ(i1.IPI.vIPI, Currency(1.25));
  EXPECT_EQ(i1.PIS.CST, pis01);
  EXPECT_EQ(i1.PIS.vBC, Currency(25.0));
  EXPECT_EQ(i1.PIS.pPIS, Currency(1.65));
  EXPECT_EQ(i1.PIS.vPIS, Currency(0.41));
  EXPECT_EQ(i1.COFINS.CST, cof01);
  EXPECT_EQ(i1.COFINS.pCOFINS, Currency(7.6));
  EXPECT_EQ(i1.COFINS.vCOFINS, Currency(1.9));
  EXPECT_EQ(i1.ICMSUFDest.vBCUFDest, Currency(25.0));
  EXPECT_EQ(i1.ICMSUFDest.vBCFCPUFDest, Currency(25.0));
  EXPECT_EQ(i1.ICMSUFDest.pFCPUFDest, Currency(2.0));
  EXPECT_EQ(i1.ICMSUFDest.pICMSUFDest, Currency(20.0));
  EXPECT_EQ(i1.ICMSUFDest.pICMSInter, Currency(12.0));
  EXPECT_EQ(i1.ICMSUFDest.pICMSInterPart, Currency(100.0));
  EXPECT_EQ(i1.ICMSUFDest.vFCPUFDest, Currency(0.5));
  // The difference of the two rates applied to the base: 20% less 12% is 8%, and 8% of 25.00 is
  // 2.00.
  EXPECT_EQ(i1.ICMSUFDest.vICMSUFDest, Currency(2.0));
  EXPECT_EQ(d1.pDevol, Currency(0.0));

  const TDetCollectionItem& d2 = n.Det[1];
  const TProd& p2 = d2.Prod;
  EXPECT_EQ(p2.nItem, 2);
  // The words written in place of a bar code are kept as text. The 3.10 test has an item whose
  // cEAN is empty instead, so both forms must be expected.
  EXPECT_EQ(p2.cEAN, "SEM GTIN");
  EXPECT_EQ(p2.indEscala, ieNenhum);
  EXPECT_EQ(p2.CFOP, "6656");
  // The price comes from 285.00 divided by 39, the quantity that returns in qTemp and qBCProd
  // below. Added to the 25.31 of item 1, 285.00 gives the total vProd of 310.31.
  EXPECT_DOUBLE_EQ(p2.vUnTrib, 7.3076923077);
  ASSERT_EQ(p2.NVE.Count(), 2);
  // The collection and the text inside each of its entries share the name NVE, hence the repeated
  // member.
  EXPECT_EQ(p2.NVE[0].NVE, "AA0001");
  EXPECT_EQ(p2.NVE[1].NVE, "BB0002");
  ASSERT_EQ(p2.DI.Count(), 1);
  const TDICollectionItem& di = p2.DI[0];
  EXPECT_EQ(di.nDi, "1912345678");
  EXPECT_DOUBLE_EQ(di.dDi, Momento(2019, 4, 1));
  EXPECT_EQ(di.xLocDesemb, "Porto de Santos");
  EXPECT_EQ(di.UFDesemb, "SP");
  EXPECT_DOUBLE_EQ(di.dDesemb, Momento(2019, 4, 3));
  EXPECT_EQ(di.tpViaTransp, tvMaritima);
  EXPECT_EQ(di.vAFRMM, Currency(12.34));
  EXPECT_EQ(di.tpIntermedio, tiContaOrdem);
  EXPECT_EQ(di.CNPJ, "44555666000177");
  EXPECT_EQ(di.UFTerceiro, "PR");
  EXPECT_EQ(di.cExportador, "EXP-1");
  ASSERT_EQ(di.adi.Count(), 2);
  EXPECT_EQ(di.adi[0].nAdicao, 1);
  EXPECT_EQ(di.adi[0].nSeqAdi, 1);
  EXPECT_EQ(di.adi[0].cFabricante, "FAB-A");
  EXPECT_EQ(di.adi[0].vDescDI, Currency(1.0));
  // The second entry sits at index 1 but carries the number 7, so nSeqAdi must come from the
  // document and not from the position in the list.
  EXPECT_EQ(di.adi[1].nSeqAdi, 7);
  EXPECT_EQ(di.adi[1].nDraw, "20190001234");
  ASSERT_EQ(p2.detExport.Count(), 1);
  EXPECT_EQ(p2.detExport[0].nDraw, "20190009999");
  EXPECT_EQ(p2.detExport[0].nRE, "190000000001");
  EXPECT_EQ(p2.detExport[0].chNFe, "35190411222333000181550010000011111000000015");
  EXPECT_EQ(p2.detExport[0].qExport, Currency(3.0));
  const TComb& comb = p2.comb;
  EXPECT_EQ(comb.cProdANP, 210203001);
  EXPECT_EQ(comb.descANP, "GLP");
  // The three shares add up to 100: 60 + 30 + 10.
  EXPECT_EQ(comb.pGLP, Currency(60.0));
  EXPECT_EQ(comb.pGNn, Currency(30.0));
  EXPECT_EQ(comb.pGNi, Currency(10.0));
  EXPECT_EQ(comb.vPart, Currency(4.5));
  EXPECT_EQ(comb.CODIF, "123456789");
  EXPECT_EQ(comb.qTemp, Currency(39.0));
  EXPECT_EQ(comb.UFcons, "RJ");
  // The same state is expected in two places, directly in comb and in its ICMSCons, so a change
  // that fills just one of them fails here.
  EXPECT_EQ(comb.ICMSCons.UFcons, "RJ");
  EXPECT_EQ(comb.CIDE.qBCProd, Currency(39.0));
  EXPECT_EQ(comb.CIDE.vAliqProd, Currency(0.1));
  // Charged per quantity, not by percentage: 39 times 0.10 is 3.90.
  EXPECT_EQ(comb.CIDE.vCIDE, Currency(3.9));
  EXPECT_EQ(comb.encerrante.nBico, 3);
  EXPECT_EQ(comb.encerrante.nBomba, 2);
  EXPECT_EQ(comb.encerrante.nTanque, 1);
  EXPECT_EQ(comb.encerrante.vEncIni, Currency(1000.0));
  EXPECT_EQ(comb.encerrante.vEncFin, Currency(1039.0));
  // The closing reading less the opening one, 1039 - 1000, gives the same 39 as the quantities
  // above.
  const TImposto& i2 = d2.Imposto;
  EXPECT_EQ(i2.ICMS.orig, oeEstrangeiraImportacaoDireta);
  // An item that has both the retained values and the STDest values is expected as cstRep60. The
  // figures follow 18%: 250.00 gives 45.00 and 260.00 gives 46.80.
  EXPECT_EQ(i2.ICMS.CST, cstRep60);
  EXPECT_EQ(i2.ICMS.vBCSTRet, Currency(250.0));
  EXPECT_EQ(i2.ICMS.pST, Currency(18.0));
  EXPECT_EQ(i2.ICMS.vICMSSubstituto, Currency(10.0));
  EXPECT_EQ(i2.ICMS.vICMSSTRet, Currency(45.0));
  EXPECT_EQ(i2.ICMS.vBCSTDest, Currency(260.0));
  EXPECT_EQ(i2.ICMS.vICMSSTDest, Currency(46.8));
  EXPECT_EQ(i2.IPI.CST, ipi53);
  EXPECT_EQ(i2.PIS.CST, pis04);
  EXPECT_EQ(i2.PISST.vBc, Currency(285.0));
  EXPECT_EQ(i2.PISST.pPis, Currency(0.65));
  // PISST is taken by percentage, 0.65% of 285.00 being 1.8525, rounded to 1.85. COFINSST below
  // goes by quantity instead, 39 times 0.15 being 5.85, so the two groups exercise both ways of
  // charging.
  EXPECT_EQ(i2.PISST.vPIS, Currency(1.85));
  EXPECT_EQ(i2.COFINS.CST, cof04);
  EXPECT_EQ(i2.COFINSST.qBCProd, Currency(39.0));
  EXPECT_EQ(i2.COFINSST.vAliqProd, Currency(0.15));
  EXPECT_EQ(i2.COFINSST.vCOFINS, Currency(5.85));
  // Item 1 has 25.00 here. Zero for item 2 shows that a group found in one item does not spill
  // into the next.
  EXPECT_EQ(i2.ICMSUFDest.vBCUFDest, Currency(0.0));
  EXPECT_EQ(d2.pDevol, Currency(50.0));
  EXPECT_EQ(d2.vIPIDevol, Currency(2.5));
  // Item 1 has a text in this field, so the empty value again shows that the items are read apart.
  EXPECT_EQ(d2.infAdProd, "");

  const TICMSTot& tot = n.Total.ICMSTot;
  EXPECT_EQ(tot.vBC, Currency(26.5));
  EXPECT_EQ(tot.vICMS, Currency(3.18));
  EXPECT_EQ(tot.vFCPUFDest, Currency(0.5));
  EXPECT_EQ(tot.vICMSUFDest, Currency(2.0));
  EXPECT_EQ(tot.vFCP, Currency(0.53));
  EXPECT_EQ(tot.vBCST, Currency(37.1));
  EXPECT_EQ(tot.vST, Currency(3.5));
  EXPECT_EQ(tot.vProd, Currency(310.31));
  EXPECT_EQ(tot.vFrete, Currency(1.5));
  EXPECT_EQ(tot.vDesc, Currency(0.31));
  EXPECT_EQ(tot.vIPI, Currency(1.25));
  EXPECT_EQ(tot.vIPIDevol, Currency(2.5));
  EXPECT_EQ(tot.vPIS, Currency(0.41));
  EXPECT_EQ(tot.vCOFINS, Currency(1.9));
  // The total follows from the fields above: 310.31 of products - 0.31 discount + 3.50 vST + 1.50
  // freight + 1.25 vIPI + 2.50 vIPIDevol = 318.75.
  EXPECT_EQ(tot.vNF, Currency(318.75));
  EXPECT_EQ(tot.vTotTrib, Currency(68.12));
  const TretTrib& ret = n.Total.retTrib;
  EXPECT_EQ(ret.vRetPIS, Currency(1.1));
  EXPECT_EQ(ret.vRetCOFINS, Currency(2.2));
  EXPECT_EQ(ret.vRetCSLL, Currency(3.3));
  EXPECT_EQ(ret.vBCIRRF, Currency(100.0));
  EXPECT_EQ(ret.vIRRF, Currency(1.5));
  EXPECT_EQ(ret.vBCRetPrev, Currency(200.0));
  EXPECT_EQ(ret.vRetPrev, Currency(22.0));

  const TTransp& tr = n.Transp;
  EXPECT_EQ(tr.modFrete, mfContaEmitente);
  EXPECT_EQ(tr.Transporta.CNPJCPF, "33444555000122");
  EXPECT_EQ(tr.Transporta.xNome, "Transportes Rapidos S/A");
  EXPECT_EQ(tr.Transporta.IE, "333444555666");
  EXPECT_EQ(tr.Transporta.xEnder, "Rodovia BR 116 km 10");
  EXPECT_EQ(tr.Transporta.xMun, "Guarulhos");
  EXPECT_EQ(tr.Transporta.UF, "SP");
  EXPECT_EQ(tr.veicTransp.placa, "ABC1D23");
  EXPECT_EQ(tr.veicTransp.RNTC, "12345678");
  ASSERT_EQ(tr.Reboque.Count(), 1);
  EXPECT_EQ(tr.Reboque[0].placa, "XYZ9A87");
  EXPECT_EQ(tr.Reboque[0].UF, "MG");
  ASSERT_EQ(tr.Vol.Count(), 2);
  EXPECT_EQ(tr.Vol[0].qVol, 2);
  EXPECT_EQ(tr.Vol[0].esp, "CAIXA");
  EXPECT_EQ(tr.Vol[0].marca, "AGUA");
  EXPECT_EQ(tr.Vol[0].nVol, "1-2");
  EXPECT_EQ(tr.Vol[0].pesoL, Currency(10.5));
  EXPECT_EQ(tr.Vol[0].pesoB, Currency(11.25));
  ASSERT_EQ(tr.Vol[0].Lacres.Count(), 2);
  EXPECT_EQ(tr.Vol[0].Lacres[1].nLacre, "L-002");
  EXPECT_EQ(tr.Vol[1].esp, "BOTIJAO");
  // The two Lacres entries belong to the first volume. The second has none, so nested lists must
  // be read within their own volume and not across the whole group.
  EXPECT_EQ(tr.Vol[1].Lacres.Count(), 0);

  EXPECT_EQ(n.Cobr.Fat.nFat, "1234");
  EXPECT_EQ(n.Cobr.Fat.vOrig, Currency(320.0));
  EXPECT_EQ(n.Cobr.Fat.vDesc, Currency(1.25));
  // The bill closes with the rest of the document: 320.00 - 1.25 = 318.75, equal to vNF. The
  // instalments share it unevenly, 159.37 and 159.38, since the amount does not halve in cents.
  EXPECT_EQ(n.Cobr.Fat.vLiq, Currency(318.75));
  ASSERT_EQ(n.Cobr.Dup.Count(), 2);
  EXPECT_EQ(n.Cobr.Dup[0].nDup, "001");
  EXPECT_DOUBLE_EQ(n.Cobr.Dup[0].dVenc, Momento(2019, 6, 10));
  EXPECT_EQ(n.Cobr.Dup[0].vDup, Currency(159.37));
  EXPECT_DOUBLE_EQ(n.Cobr.Dup[1].dVenc, Momento(2019, 7, 10));
  EXPECT_EQ(n.Cobr.Dup[1].vDup, Currency(159.38));

  ASSERT_EQ(n.pag.Count(), 2);
  // The change is a property of the collection itself, not of one of its entries.
  EXPECT_EQ(n.pag.vTroco, Currency(20.0));
  EXPECT_EQ(n.pag[0].indPag, ipPrazo);
  EXPECT_EQ(n.pag[0].tPag, fpBoletoBancario);
  EXPECT_EQ(n.pag[0].vPag, Currency(318.75));
  // The indicator belongs to each entry: the first payment has one, the second does not and must
  // not inherit it.
  EXPECT_EQ(n.pag[1].indPag, ipNenhum);
  EXPECT_EQ(n.pag[1].tPag, fpCartaoCredito);
  EXPECT_EQ(n.pag[1].tpIntegra, tiPagNaoIntegrado);
  EXPECT_EQ(n.pag[1].CNPJ, "01027058000191");
  EXPECT_EQ(n.pag[1].tBand, bcMasterCard);
  EXPECT_EQ(n.pag[1].cAut, "AUT123");

  EXPECT_EQ(n.InfAdic.infAdFisco, "Recolhimento por ST");
  // Text in the model is UTF-8, so this literal matches only while this source file is stored in
  // UTF-8 as well.
  EXPECT_EQ(n.InfAdic.infCpl, "Pedido 77 - entrega rápida");
  ASSERT_EQ(n.InfAdic.obsCont.Count(), 2);
  EXPECT_EQ(n.InfAdic.obsCont[0].xCampo, "Vendedor");
  EXPECT_EQ(n.InfAdic.obsCont[0].xTexto, "Maria");
  EXPECT_EQ(n.InfAdic.obsCont[1].xCampo, "Rota");
  // The ampersand must be resolved inside repeated groups too, not just in the main fields.
  EXPECT_EQ(n.InfAdic.obsCont[1].xTexto, "Norte & Leste");
  ASSERT_EQ(n.InfAdic.obsFisco.Count(), 1);
  EXPECT_EQ(n.InfAdic.obsFisco[0].xCampo, "Regime");
  EXPECT_EQ(n.InfAdic.obsFisco[0].xTexto, "Especial");
  ASSERT_EQ(n.InfAdic.procRef.Count(), 1);
  EXPECT_EQ(n.InfAdic.procRef[0].nProc, "0001234-56.2019");
  EXPECT_EQ(n.InfAdic.procRef[0].indProc, ipJusticaFederal);

  EXPECT_EQ(n.exporta.UFSaidaPais, "SP");
  EXPECT_EQ(n.exporta.xLocExporta, "Porto de Santos");
  EXPECT_EQ(n.exporta.xLocDespacho, "Recinto Alfandegado");
  EXPECT_EQ(n.compra.xNEmp, "NE-2019-1");
  EXPECT_EQ(n.compra.xPed, "PED-77");
  EXPECT_EQ(n.compra.xCont, "CT-9");
  EXPECT_EQ(n.infRespTec.CNPJ, "77888999000155");
  EXPECT_EQ(n.infRespTec.xContato, "Suporte Quirel");
  EXPECT_EQ(n.infRespTec.email, "suporte@quirel.com.br");
  EXPECT_EQ(n.infRespTec.fone, "1140041234");
  EXPECT_EQ(n.infRespTec.idCSRT, 1);
  // Base64 text is taken character for character, with its "+", "/" and "=" signs unchanged.
  EXPECT_EQ(n.infRespTec.hashCSRT, "aWv6LeEM4X6u4+qBI2OYZ8grigw=");

  // In an NF-e this group and the signature stand after infNFe, not inside it, so the reader has
  // to go on past the end of that group. The bars in the address must arrive as written.
  EXPECT_EQ(n.infNFeSupl.qrCode,
            "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35190511222333000181550010000012341123456780"
            "|2|2|1|0123456789abcdef0123456789abcdef01234567");
  EXPECT_EQ(n.infNFeSupl.urlChave, "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
  // The signature points at the signed group: its URI is "#" followed by the ID checked at the
  // top.
  EXPECT_EQ(n.signature.URI, "#NFe35190511222333000181550010000012341123456780");
  EXPECT_EQ(n.signature.DigestValue, "q1w2e3r4t5y6u7i8o9p0ASDFGHE=");
  EXPECT_EQ(n.signature.SignatureValue, "U2lnbmF0dXJlVmFsdWVEZVRlc3Rl");
  EXPECT_EQ(n.signature.X509Certificate, "Q2VydGlmaWNhZG9EZVRlc3Rl");
}

TEST(LeitorNFe, Layout400CampoACampo) {
  TNFe nfe;
  // Ler hands the alerts back as text, and an empty string means there were none.
  auto alertas = Ler(nfe, Fixture("nfe400.xml"));
  EXPECT_EQ(alertas, "");
  ConferirDocumento400(nfe);
  // A bare NFe carries no protocol.
  EXPECT_EQ(nfe.procNFe.cStat, 0);
  EXPECT_EQ(nfe.procNFe.nProt, "");
  EXPECT_EQ(nfe.procNFe.chNFe, "");
}

TEST(LeitorNFe, MesmoDocumentoAvulsoEDentroDoNfeProc) {
  const std::string chave = "35190511222333000181550010000012341123456780";
  TNFe nfe;
  // The reader is bound to nfe and fills it in place, so the results are read from nfe afterwards.
  // The text has to be set with SetArquivo before LerXml is called.
  TNFeR leitor(nfe);
  leitor.Leitor().SetArquivo(NfeProc(Fixture("nfe400.xml"), chave));
  ASSERT_TRUE(leitor.LerXml());
  EXPECT_EQ(leitor.ListaDeAlertas().Count(), 0);
  // An empty reason together with an empty alert list means the protocol was accepted. Acceptance
  // depends on its key matching the one in the document's ID.
  EXPECT_EQ(leitor.MotivoProtocoloRecusado(), "");
  ConferirDocumento400(nfe);
  const TProcNFe& p = nfe.procNFe;
  EXPECT_EQ(p.tpAmb, taHomologacao);
  EXPECT_EQ(p.verAplic, "SP_NFE_PL009_V4");
  EXPECT_EQ(p.chNFe, chave);
  EXPECT_DOUBLE_EQ(p.dhRecbto, Momento(2019, 5, 10, 14, 31, 5));
  EXPECT_EQ(p.nProt, "135190000000001");
  // The digest in the protocol equals signature.DigestValue of the document, the second link
  // between the two besides the key.
  EXPECT_EQ(p.digVal, "q1w2e3r4t5y6u7i8o9p0ASDFGHE=");
  EXPECT_EQ(p.cStat, 100);
  EXPECT_EQ(p.xMotivo, "Autorizado o uso da NF-e");
  EXPECT_EQ(p.cMsg, 0);
  EXPECT_EQ(p.Versao, "");   // the protocol's versao attribute is not taken
  // After reading, the reader holds the protocol as its group.
  EXPECT_EQ(leitor.Leitor().Grupo().rfind("<protNFe", 0), 0u);
}

TEST(LeitorNFe, ProtocoloDeOutroDocumentoNaoAutoriza) {
  // Each case fails the match in a different way: a key of the same length but other digits, no
  // key, and the right key followed by one more 0. The last would pass if the keys were compared
  // by prefix.
  const struct {
    const char* caso;
    std::string chaveDoProtocolo;
  } casos[] = {
      {"outra chave", "35190599888777000166550010000099991111111117"},
      {"chave vazia", ""},
      {"chave com um dígito a mais", "351905112223330001815500100000123411234567800"},
  };
  for (const auto& c : casos) {
    TNFe nfe;
    TNFeR leitor(nfe);
    leitor.Leitor().SetArquivo(NfeProc(Fixture("nfe400.xml"), c.chaveDoProtocolo));
    // A refused protocol does not make the read fail. Callers that look at the result alone would
    // miss it; they need the alerts or MotivoProtocoloRecusado.
    ASSERT_TRUE(leitor.LerXml()) << c.caso;
    // The document itself is read whole; it is just not authorised.
    EXPECT_EQ(nfe.Det.Count(), 2) << c.caso;
    // The protocol group stays exactly as for a bare NFe, without even the foreign key, so nothing
    // in it can be mistaken for an authorisation.
    EXPECT_EQ(nfe.procNFe.cStat, 0) << c.caso;
    EXPECT_EQ(nfe.procNFe.nProt, "") << c.caso;
    EXPECT_EQ(nfe.procNFe.chNFe, "") << c.caso;
    const std::string& motivo = leitor.MotivoProtocoloRecusado();
    // The reason must name the document's own key. The protocol's key is not searched for here
    // because one case has it empty, and searching for an empty string always succeeds.
    EXPECT_NE(motivo.find("35190511222333000181550010000012341123456780"), std::string::npos) << motivo;
    EXPECT_NE(motivo.find("não autorizada"), std::string::npos) << motivo;
    // There is exactly one alert and it is the same text as the reason, so both ways of asking
    // give the same answer.
    ASSERT_EQ(leitor.ListaDeAlertas().Count(), 1) << c.caso;
    EXPECT_EQ(leitor.ListaDeAlertas()[0], motivo);
  }
  // Through the model's own entry point the reason comes back to the caller.
  TNFe nfe;
  // SetXMLString returns the alerts as text. With a real foreign key in the protocol, the message
  // is expected to name that one as well.
  std::string alertas = nfe.SetXMLString(NfeProc(Fixture("nfe400.xml"), "35190599888777000166550010000099991111111117"));
  EXPECT_NE(alertas.find("35190599888777000166550010000099991111111117"), std::string::npos) << alertas;
  EXPECT_EQ(nfe.procNFe.nProt, "");
}

TEST(LeitorNFe, VersaoDoNfeProcNaoEADoDocumento) {
  TNFe nfe;
  // The last argument is the version on the nfeProc wrapper, 4.00, around a document of layout
  // 3.10. The layout must be taken from infNFe, because the payments and other fields are read
  // according to it.
  Ler(nfe, NfeProc(Fixture("nfe310.xml"), "41160311222333000181550010000000771876543210", "4.00"));
  EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), 3.1);
  EXPECT_EQ(nfe.procNFe.cStat, 100);
  // Layout 3.10: one payment entry per pag element.
  EXPECT_EQ(nfe.pag.Count(), 2);
}

TEST(LeitorNFe, TextoQueNaoEUtf8VemDoWindows1252) {
  // The model's entry point takes text in UTF-8 or, failing that, in the Windows code page.
  std::string xml = Fixture("nfe400.xml");
  std::string ansi = xml;
  // 18 is the length of "Distribuidora Agua". Byte C1 is Á in Windows-1252, and followed by "g" it
  // is not valid UTF-8, which forces the fallback. The hex escape ends by itself because "g" is
  // not a hex digit; a letter from a to f there would be swallowed by it.
  ansi.replace(ansi.find("Distribuidora Agua"), 18, "Distribuidora \xC1gua");
  std::string utf8 = xml;
  utf8.replace(utf8.find("Distribuidora Agua"), 18, "Distribuidora Água");
  for (const std::string& texto : {ansi, utf8}) {
    TNFe nfe;
    EXPECT_EQ(nfe.SetXMLString(texto), "");
    // Both inputs must end as the same UTF-8 text, so the rest of the program need not know which
    // encoding came in.
    EXPECT_EQ(nfe.Emit.xNome, "Distribuidora Água & Cia Ltda");
    EXPECT_EQ(nfe.Det.Count(), 2);
  }
}

// ---- layout 3.10 --------------------------------------------------------------------------------

TEST(LeitorNFe, Layout310CampoACampo) {
  TNFe nfe;
  EXPECT_EQ(Ler(nfe, Fixture("nfe310.xml")), "");
  EXPECT_EQ(nfe.infNFe.ID, "NFe41160311222333000181550010000000771876543210");
  EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), 3.1);
  const TIde& ide = nfe.Ide;
  EXPECT_EQ(ide.cUF, 41);
  EXPECT_EQ(ide.cNF, 87654321);
  EXPECT_EQ(ide.indPag, ipPrazo);
  EXPECT_EQ(ide.nNF, 77);
  EXPECT_DOUBLE_EQ(ide.dEmi, Momento(2016, 3, 21, 9, 5, 7));
  // A missing date is read as zero, the value callers test for "not given".
  EXPECT_DOUBLE_EQ(ide.dSaiEnt, 0);
  EXPECT_EQ(ide.idDest, doInterna);
  EXPECT_EQ(ide.tpAmb, taProducao);
  EXPECT_EQ(ide.indFinal, cfConsumidorFinal);
  EXPECT_EQ(ide.indPres, pcPresencial);
  EXPECT_EQ(ide.verProc, "QUIREL 0.9");
  ASSERT_EQ(ide.NFref.Count(), 1);
  const TRefNF& ref = ide.NFref[0].RefNF;
  EXPECT_EQ(ref.cUF, 41);
  EXPECT_EQ(ref.AAMM, "1602");
  EXPECT_EQ(ref.CNPJ, "11222333000181");
  // A number in RefNF, so a leading zero in the document is not kept, unlike the text "04" of
  // RefNFP in the 4.00 document.
  EXPECT_EQ(ref.modelo, 1);
  EXPECT_EQ(ref.serie, 2);
  EXPECT_EQ(ref.nNF, 555);

  EXPECT_EQ(nfe.Emit.CRT, crtSimplesNacional);
  EXPECT_EQ(nfe.Emit.xFant, "");
  EXPECT_EQ(nfe.Dest.CNPJCPF, "12345678909");
  EXPECT_EQ(nfe.Dest.indIEDest, inNaoContribuinte);
  EXPECT_EQ(nfe.Dest.Email, "ana@exemplo.com.br");

  ASSERT_EQ(nfe.Det.Count(), 3);
  const TDetCollectionItem& d1 = nfe.Det[0];
  EXPECT_EQ(d1.Prod.cProd, "001");
  EXPECT_EQ(d1.Prod.CEST, "1706100");
  EXPECT_EQ(d1.Prod.indEscala, ieNenhum);   // not read before layout 4.00
  EXPECT_EQ(d1.Prod.qCom, Currency(1.25));
  EXPECT_DOUBLE_EQ(d1.Prod.vUnCom, 12.99);
  EXPECT_EQ(d1.Imposto.ICMS.CSOSN, csosn102);
  // A group that carries a CSOSN sets CST to its empty value on purpose. That differs from an item
  // without any ICMS group, which keeps cst00 as in the third item below.
  EXPECT_EQ(d1.Imposto.ICMS.CST, cstVazio);
  EXPECT_EQ(d1.Imposto.PIS.CST, pis99);
  EXPECT_EQ(d1.Imposto.COFINS.CST, cof99);
  EXPECT_EQ(d1.Imposto.IPI.CST, ipi00);   // no IPI group: untouched

  const TDetCollectionItem& d2 = nfe.Det[1];
  EXPECT_EQ(d2.Prod.cEAN, "");
  EXPECT_EQ(d2.Prod.vOutro, Currency(0.5));
  EXPECT_EQ(d2.Prod.nFCI, "12345678-1234-1234-1234-123456789012");
  EXPECT_EQ(d2.Prod.comb.cProdANP, 820101001);
  EXPECT_EQ(d2.Prod.comb.pMixGN, Currency(12.5));   // the element the writer writes
  EXPECT_EQ(d2.Prod.comb.CODIF, "987654");
  EXPECT_EQ(d2.Prod.comb.qTemp, Currency(10.0));
  EXPECT_EQ(d2.Prod.comb.UFcons, "PR");
  const TICMS& icms = d2.Imposto.ICMS;
  // The figures chain together. 34.99 less 10% is 31.491, and 18% of it is 5.67. 34.99 raised by
  // 30% and cut by 5% is 43.21; 18% of that less 5.67 is 2.11. The credit is 2.56% of 34.99, or
  // 0.90.
  EXPECT_EQ(icms.CSOSN, csosn900);
  EXPECT_EQ(icms.CST, cstVazio);
  EXPECT_EQ(icms.modBC, dbiValorOperacao);
  EXPECT_EQ(icms.vBC, Currency(34.99));
  EXPECT_EQ(icms.pRedBC, Currency(10.0));
  EXPECT_EQ(icms.pICMS, Currency(18.0));
  EXPECT_EQ(icms.vICMS, Currency(5.67));
  EXPECT_EQ(icms.modBCST, dbisMargemValorAgregado);
  EXPECT_EQ(icms.pMVAST, Currency(30.0));
  EXPECT_EQ(icms.pRedBCST, Currency(5.0));
  EXPECT_EQ(icms.vBCST, Currency(43.21));
  EXPECT_EQ(icms.vICMSST, Currency(2.11));
  EXPECT_EQ(icms.pCredSN, Currency(2.56));
  EXPECT_EQ(icms.vCredICMSSN, Currency(0.9));
  EXPECT_EQ(d2.Imposto.PIS.CST, pis06);

  const TISSQN& iss = nfe.Det[2].Imposto.ISSQN;
  EXPECT_EQ(iss.vBC, Currency(10.0));
  EXPECT_EQ(iss.vAliq, Currency(5.0));
  // 5% of the base of 10.00. The deductions and discounts below are separate fields and do not
  // enter this figure.
  EXPECT_EQ(iss.vISSQN, Currency(0.5));
  EXPECT_EQ(iss.cMunFG, 4106902);
  // The service code keeps its dot as text, while the two municipality codes are numbers.
  EXPECT_EQ(iss.cListServ, "16.01");
  EXPECT_EQ(iss.vDeducao, Currency(1.0));
  EXPECT_EQ(iss.vOutro, Currency(0.2));
  EXPECT_EQ(iss.vDescIncond, Currency(0.3));
  EXPECT_EQ(iss.vDescCond, Currency(0.4));
  EXPECT_EQ(iss.vISSRet, Currency(0.5));
  EXPECT_EQ(iss.indISS, iiExigivel);
  EXPECT_EQ(iss.cServico, "1601");
  EXPECT_EQ(iss.cMun, 4106902);
  EXPECT_EQ(iss.cPais, 1058);
  EXPECT_EQ(iss.nProcesso, "PROC-9");
  EXPECT_EQ(iss.indIncentivo, iiNao);
  // Because cst00 is both a real code and the untouched default, it does not prove by itself that
  // the item had an ICMS group.
  EXPECT_EQ(nfe.Det[2].Imposto.ICMS.CST, cst00);   // no ICMS group: untouched

  EXPECT_EQ(nfe.Total.ICMSTot.vNF, Currency(53.84));
  EXPECT_EQ(nfe.Total.ICMSTot.vTotTrib, Currency(12.9));
  const TISSQNtot& isst = nfe.Total.ISSQNtot;
  EXPECT_EQ(isst.vServ, Currency(10.0));
  EXPECT_EQ(isst.vISS, Currency(0.5));
  EXPECT_EQ(isst.vPIS, Currency(0.07));
  EXPECT_DOUBLE_EQ(isst.dCompet, Momento(2016, 3, 21));
  EXPECT_EQ(isst.vDeducao, Currency(1.0));
  EXPECT_EQ(isst.vISSRet, Currency(0.5));
  EXPECT_EQ(isst.cRegTrib, RTISSMEI);

  EXPECT_EQ(nfe.Transp.modFrete, mfSemFrete);
  ASSERT_EQ(nfe.pag.Count(), 2);
  EXPECT_EQ(nfe.pag[0].tPag, fpDinheiro);
  EXPECT_EQ(nfe.pag[0].vPag, Currency(23.84));
  EXPECT_EQ(nfe.pag[1].tPag, fpCartaoDebito);
  EXPECT_EQ(nfe.pag[1].CNPJ, "01425787000104");
  EXPECT_EQ(nfe.pag[1].tBand, bcVisa);
  // Authorisation codes are text, so the leading zeros survive.
  EXPECT_EQ(nfe.pag[1].cAut, "000999");
  EXPECT_EQ(nfe.pag.vTroco, Currency(0.0));

  const TCana& cana = nfe.cana;
  EXPECT_EQ(cana.safra, "2015/2016");
  EXPECT_EQ(cana.ref, "03/2016");
  ASSERT_EQ(cana.fordia.Count(), 2);
  EXPECT_EQ(cana.fordia[0].dia, 1);
  EXPECT_EQ(cana.fordia[0].qtde, Currency(100.5));
  EXPECT_EQ(cana.fordia[1].dia, 2);
  EXPECT_EQ(cana.fordia[1].qtde, Currency(200.25));
  // The two days add up, 100.50 + 200.25 = 300.75, and with the 1000 brought forward give 1300.75.
  // These totals are doubles, while the daily amounts are Currency.
  EXPECT_DOUBLE_EQ(cana.qTotMes, 300.75);
  EXPECT_DOUBLE_EQ(cana.qTotAnt, 1000.0);
  EXPECT_DOUBLE_EQ(cana.qTotGer, 1300.75);
  ASSERT_EQ(cana.deduc.Count(), 1);
  EXPECT_EQ(cana.deduc[0].xDed, "Taxa de fomento");
  EXPECT_EQ(cana.deduc[0].vDed, Currency(15.0));
  EXPECT_EQ(cana.vFor, Currency(3007.5));
  EXPECT_EQ(cana.vTotDed, Currency(15.0));
  // Value less deductions: 3007.50 - 15.00 = 2992.50.
  EXPECT_EQ(cana.vLiqFor, Currency(2992.5));
  EXPECT_EQ(nfe.signature.DigestValue, "AbCdEfGhIjKlMnOpQrStUvWxYz0=");
}

// ---- layout 2.00 --------------------------------------------------------------------------------

TEST(LeitorNFe, Layout200CampoACampo) {
  TNFe nfe;
  // Payments do not exist in layout 2.00: whatever the document held stays.
  nfe.pag.New().vPag = Currency(9.99);
  EXPECT_EQ(Ler(nfe, Fixture("nfe200.xml")), "");
  EXPECT_EQ(nfe.infNFe.ID, "NFe31100311222333000181550010000000421000000013");
  EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), 2.0);
  const TIde& ide = nfe.Ide;
  // The key ends in 1, 00000001 and 3, which are tpEmis, cNF and cDV. As a number cNF becomes 1,
  // so rebuilding the key from the fields needs padding to eight digits.
  EXPECT_EQ(ide.cNF, 1);
  EXPECT_EQ(ide.indPag, ipOutras);
  EXPECT_DOUBLE_EQ(ide.dEmi, Momento(2010, 3, 15));
  EXPECT_DOUBLE_EQ(ide.dSaiEnt, Momento(2010, 3, 16));
  // Layout 2.00 writes the departure time in an element of its own, so the two dates above have no
  // time part and the time is compared as a fraction of a day.
  EXPECT_DOUBLE_EQ(ide.hSaiEnt, EncodeTime(8, 30, 15, 0));
  EXPECT_EQ(ide.tpNF, tnEntrada);
  EXPECT_EQ(ide.tpImp, tiPaisagem);
  EXPECT_EQ(ide.cDV, 3);
  EXPECT_EQ(ide.procEmi, peContribuinteAplicativoFisco);
  EXPECT_EQ(ide.verProc, "2.0.1");
  EXPECT_EQ(ide.NFref.Count(), 0);
  ASSERT_EQ(nfe.pag.Count(), 1);
  EXPECT_EQ(nfe.pag[0].vPag, Currency(9.99));

  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
  const TAvulsa& a = nfe.Avulsa;
  EXPECT_EQ(a.CNPJ, "16907746000113");
  EXPECT_EQ(a.xOrgao, "SEF MG");
  EXPECT_EQ(a.matr, "12345");
  EXPECT_EQ(a.xAgente, "Carlos Fiscal");
  EXPECT_EQ(a.fone, "3132223333");
  EXPECT_EQ(a.UF, "MG");
  EXPECT_EQ(a.nDAR, "DAR-1");
  // This date is one day earlier than ide.dEmi. Both have the same field name, so each must be
  // looked up within its own group.
  EXPECT_DOUBLE_EQ(a.dEmi, Momento(2010, 3, 14));
  EXPECT_EQ(a.vDAR, Currency(12.34));
  EXPECT_EQ(a.repEmi, "AF BH");
  EXPECT_DOUBLE_EQ(a.dPag, Momento(2010, 3, 14));
  // Registrations stay text because their leading zeros count.
  EXPECT_EQ(nfe.Dest.IE, "0012345670099");
  EXPECT_EQ(nfe.Dest.ISUF, "123456789");
  EXPECT_EQ(nfe.Dest.indIEDest, inContribuinte);
  EXPECT_EQ(nfe.Dest.EnderDest.xCpl, "Loja 1");

  ASSERT_EQ(nfe.Det.Count(), 2);
  const TDetCollectionItem& d1 = nfe.Det[0];
  EXPECT_EQ(d1.Prod.EXTIPI, "01");
  EXPECT_EQ(d1.Prod.vSeg, Currency(15.0));
  ASSERT_EQ(d1.Prod.arma.Count(), 1);
  EXPECT_EQ(d1.Prod.arma[0].tpArma, taUsoRestrito);
  EXPECT_EQ(d1.Prod.arma[0].nSerie, "SN-123");
  EXPECT_EQ(d1.Prod.arma[0].nCano, "CN-456");
  EXPECT_EQ(d1.Prod.arma[0].descr, "Revolver calibre 38, cano de 4 polegadas");
  EXPECT_EQ(d1.Imposto.ICMS.CST, cst00);
  EXPECT_EQ(d1.Imposto.ICMS.vICMS, Currency(450.0));
  EXPECT_EQ(d1.Imposto.IPI.clEnq, "ABCDE");
  EXPECT_EQ(d1.Imposto.IPI.CNPJProd, "11222333000181");
  EXPECT_EQ(d1.Imposto.IPI.cSelo, "SELO-1");
  EXPECT_EQ(d1.Imposto.IPI.qSelo, 1);
  EXPECT_EQ(d1.Imposto.IPI.CST, ipi53);
  EXPECT_EQ(d1.Imposto.PIS.vPIS, Currency(41.25));

  const TDetCollectionItem& d2 = nfe.Det[1];
  const TveicProd& v = d2.Prod.veicProd;
  EXPECT_EQ(v.tpOP, toVendaConcessionaria);
  EXPECT_EQ(v.chassi, "9BWZZZ377VT004251");
  EXPECT_EQ(v.cCor, "0001");
  EXPECT_EQ(v.xCor, "Prata");
  EXPECT_EQ(v.pot, "80");
  EXPECT_EQ(v.Cilin, "1000");
  EXPECT_EQ(v.pesoL, "1000");
  EXPECT_EQ(v.pesoB, "1100");
  EXPECT_EQ(v.nSerie, "SER123");
  EXPECT_EQ(v.tpComb, "16");
  EXPECT_EQ(v.nMotor, "MOT987");
  // Several vehicle figures are text and must be kept as written, here with four decimals. The
  // years, tpVeic, espVeic, lota and tpRest are numbers.
  EXPECT_EQ(v.CMT, "1500.0000");
  EXPECT_EQ(v.dist, "2470");
  EXPECT_EQ(v.anoMod, 2010);
  EXPECT_EQ(v.anoFab, 2009);
  EXPECT_EQ(v.tpPint, "M");
  EXPECT_EQ(v.tpVeic, 6);
  EXPECT_EQ(v.espVeic, 1);
  EXPECT_EQ(v.VIN, "N");
  EXPECT_EQ(v.condVeic, cvAcabado);
  EXPECT_EQ(v.cMod, "123456");
  EXPECT_EQ(v.cCorDENATRAN, "10");
  EXPECT_EQ(v.lota, 5);
  EXPECT_EQ(v.tpRest, 0);
  const TICMS& icms = d2.Imposto.ICMS;
  EXPECT_EQ(icms.orig, oeEstrangeiraAdquiridaBrasil);
  // An item with pBCOp and UFST is expected as cstPart10, not as plain cst10.
  EXPECT_EQ(icms.CST, cstPart10);
  EXPECT_EQ(icms.modBC, dbiMargemValorAgregado);
  EXPECT_EQ(icms.pRedBC, Currency(10.0));
  EXPECT_EQ(icms.vICMS, Currency(3600.0));
  EXPECT_EQ(icms.modBCST, dbisPauta);
  EXPECT_EQ(icms.pBCOp, Currency(50.0));
  EXPECT_EQ(icms.UFST, "SP");
  // Here ipi00 comes with a real group, charged per unit: 1 times 150.00 is 150.00. The first 3.10
  // item has the same CST without any group, so the amounts are what tell the two apart.
  EXPECT_EQ(d2.Imposto.IPI.CST, ipi00);
  EXPECT_EQ(d2.Imposto.IPI.qUnid, Currency(1.0));
  EXPECT_EQ(d2.Imposto.IPI.vUnid, Currency(150.0));
  EXPECT_EQ(d2.Imposto.IPI.vIPI, Currency(150.0));
  EXPECT_EQ(d2.Imposto.II.vBc, Currency(28000.0));
  EXPECT_EQ(d2.Imposto.II.vDespAdu, Currency(200.0));
  EXPECT_EQ(d2.Imposto.II.vII, Currency(1400.0));
  EXPECT_EQ(d2.Imposto.II.vIOF, Currency(10.0));
  EXPECT_EQ(d2.Imposto.PIS.CST, pis03);
  // With pis03 the tax goes by quantity and a rate in money, so qBCProd and vAliqProd are filled
  // in place of a base and a percentage.
  EXPECT_EQ(d2.Imposto.PIS.qBCProd, Currency(1.0));
  EXPECT_EQ(d2.Imposto.PIS.vAliqProd, Currency(12.34));
  EXPECT_EQ(d2.Imposto.COFINS.vAliqProd, Currency(56.78));
  EXPECT_EQ(d2.infAdProd, "Chassi 9BWZZZ377VT004251");

  EXPECT_EQ(nfe.Total.ICMSTot.vII, Currency(1400.0));
  EXPECT_EQ(nfe.Total.ICMSTot.vNF, Currency(34465.0));
  const TTransp& t = nfe.Transp;
  EXPECT_EQ(t.modFrete, mfContaDestinatario);
  EXPECT_EQ(t.Transporta.CNPJCPF, "12345678909");
  EXPECT_EQ(t.retTransp.vServ, Currency(300.0));
  EXPECT_EQ(t.retTransp.vBCRet, Currency(300.0));
  EXPECT_EQ(t.retTransp.pICMSRet, Currency(12.0));
  // 12% of 300.00 is 36.00.
  EXPECT_EQ(t.retTransp.vICMSRet, Currency(36.0));
  EXPECT_EQ(t.retTransp.CFOP, "5352");
  EXPECT_EQ(t.retTransp.cMunFG, 3118601);
  ASSERT_EQ(t.Reboque.Count(), 2);
  EXPECT_EQ(t.Reboque[0].RNTC, "111");
  EXPECT_EQ(t.Reboque[1].UF, "SP");
  ASSERT_EQ(t.Vol.Count(), 1);
  EXPECT_EQ(t.Vol[0].pesoB, Currency(1100.0));
  ASSERT_EQ(t.Vol[0].Lacres.Count(), 1);
  EXPECT_EQ(t.Vol[0].Lacres[0].nLacre, "LAC-9");
  ASSERT_EQ(nfe.Cobr.Dup.Count(), 1);
  EXPECT_DOUBLE_EQ(nfe.Cobr.Dup[0].dVenc, Momento(2010, 4, 15));
  // The line break inside the text is content and must come back as a newline, not be trimmed or
  // turned into a space.
  EXPECT_EQ(nfe.InfAdic.infCpl, "Primeira linha\nSegunda linha");
  EXPECT_EQ(nfe.signature.X509Certificate, "MjAwQ2VydA==");
}

// ---- malformed input ----------------------------------------------------------------------------

TEST(LeitorNFeMalformado, MensagensDeIdEVersao) {
  // The message texts are part of the contract and compared whole. Id is looked for before versao,
  // so the empty input reports Id. Both attributes count only on infNFe itself, not on the
  // wrapper, a protocol, an event or the similarly named infNFeSupl. An Id of "NFe" without digits
  // counts as missing, while a short one like "NFe3519" is enough to get as far as versao.
  const struct {
    const char* caso;
    std::string xml;
    const char* mensagem;
  } casos[] = {
      {"sem Id", "<NFe><infNFe versao=\"4.00\"><ide/></infNFe></NFe>", "Não encontrei o atributo: Id"},
      {"Id só de letras", "<NFe><infNFe versao=\"4.00\" Id=\"NFe\"><ide/></infNFe></NFe>",
       "Não encontrei o atributo: Id"},
      {"Id de outro elemento", "<nfeProc versao=\"4.00\"><NFe><infNFe versao=\"4.00\"><ide/></infNFe></NFe>"
                               "<protNFe><infProt Id=\"ID135190000000001\"/></protNFe></nfeProc>",
       "Não encontrei o atributo: Id"},
      {"sem versao", "<NFe><infNFe Id=\"NFe3519\"><ide/></infNFe></NFe>", "Não encontrei o atributo: versao"},
      {"versao de outro elemento", "<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe3519\"></infNFe></NFe></nfeProc>",
       "Não encontrei o atributo: versao"},
      {"versao sem número", "<NFe><infNFe Id=\"NFe3519\" versao=\"quatro\"></infNFe></NFe>",
       "Não encontrei o atributo: versao"},
      {"raiz de CT-e", "<CTe><infCte versao=\"3.00\" Id=\"CTe35190511222333000181570010000000011000000010\">"
                       "<ide/></infCte></CTe>",
       "Não encontrei o atributo: Id"},
      {"raiz de evento", "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID1101113519\">"
                         "<chNFe>35190511222333000181550010000012341123456780</chNFe></infEvento></evento>"
                         "</procEventoNFe>",
       "Não encontrei o atributo: Id"},
      {"nome parecido", "<NFe><infNFeSupl versao=\"4.00\" Id=\"NFe3519\"></infNFeSupl></NFe>",
       "Não encontrei o atributo: Id"},
      {"vazio", "", "Não encontrei o atributo: Id"},
  };
  for (const auto& c : casos) {
    TNFe nfe;
    try {
      Ler(nfe, c.xml);
      // ADD_FAILURE does not stop the test, so the remaining cases still run.
      ADD_FAILURE() << c.caso << ": sem exceção";
    } catch (const EConvertError& e) {
      // This handler has to come before the one for Exception, its base class, which would
      // otherwise catch it. A conversion error here would mean that fields were read before the
      // identification was accepted.
      ADD_FAILURE() << c.caso << ": " << e.Message();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.mensagem) << c.caso;
    }
    // Nothing after the identification was read.
    EXPECT_EQ(nfe.Ide.nNF, 0) << c.caso;
  }
}

TEST(LeitorNFeMalformado, LixoBinarioNuncaDerruba) {
  // The fixed seed repeats the same bytes on each run, so a failure can be reproduced.
  std::mt19937 gerador(20190510);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int rodada = 0; rodada < 200; ++rodada) {
    // Lengths vary from round to round: round 0 gives empty input, round 1 gives 37 bytes, and
    // round 111 wraps from 4107 to 11.
    std::string lixo(static_cast<std::size_t>(rodada * 37 % 4096), '\0');
    for (char& c : lixo) c = static_cast<char>(byte(gerador));
    TNFe nfe;
    try {
      Ler(nfe, lixo);
      ADD_FAILURE() << "lixo lido como NF-e";
    } catch (const EConvertError&) {
      ADD_FAILURE() << "lixo sem infNFe chegou a converter campos";
    } catch (const Exception& e) {
      // Random bytes hold no infNFe, so the reader must stop at its first check and give the same
      // message as for an empty document.
      EXPECT_EQ(e.Message(), "Não encontrei o atributo: Id");
    }
  }
  // Garbage inside a document with a valid frame is read as absent fields, never as a crash.
  std::string xml = Fixture("nfe400.xml");
  std::string meio(300, '\0');
  for (char& c : meio) c = static_cast<char>(byte(gerador));
  // The bytes go between the two items, inside infNFe. If the fixture lost this exact tag, find
  // would return npos and insert would throw, so the tag's spelling matters.
  xml.insert(xml.find("<det nItem=\"2\">"), meio);
  TNFe nfe;
  // The alerts Ler returns are ignored; what counts here is that no exception comes out.
  EXPECT_NO_THROW(Ler(nfe, xml));
}

TEST(LeitorNFeMalformado, ArquivoTruncadoAvisaOuRecusaNuncaPassaPorInteiro) {
  // Every cut of a whole document either raises the reader's own messages or a conversion
  // error, or reads with alerts: never silently as a complete document.
  const std::string xml = Fixture("nfe400.xml");
  // The cuts stop before this closing tag, because the alert checked at the end of this test is
  // tied to it: a text cut later still has a whole infNFe.
  const std::size_t fimInfNFe = xml.find("</infNFe>");
  int lidosComAlerta = 0, recusados = 0;
  // Steps of 11 bytes keep the test short and still land in the middle of tags, attributes and
  // values. The first cut, at 0, is the empty document.
  for (std::size_t n = 0; n < fimInfNFe; n += 11) {
    TNFe nfe;
    TNFeR leitor(nfe);
    leitor.Leitor().SetArquivo(xml.substr(0, n));
    try {
      // Returning true is allowed for a cut document as long as at least one alert comes with it,
      // which is why the list is checked right after.
      ASSERT_TRUE(leitor.LerXml());
      EXPECT_GT(leitor.ListaDeAlertas().Count(), 0) << "corte em " << n;
      ++lidosComAlerta;
    } catch (const EConvertError&) {
      // A cut in the middle of a number or date can leave text that does not convert, and refusing
      // the document that way is accepted too.
      ++recusados;
    } catch (const Exception& e) {
      // Cuts that fall before the identification is complete must give one of the reader's two
      // messages. Any other exception text fails the test.
      EXPECT_TRUE(e.Message() == "Não encontrei o atributo: Id" || e.Message() == "Não encontrei o atributo: versao")
          << e.Message();
      ++recusados;
    }
  }
  // Both outcomes must have occurred. Without these two checks the loop would also pass if each
  // cut were simply refused.
  EXPECT_GT(lidosComAlerta, 0);
  EXPECT_GT(recusados, 0);

  // Cut after its items: the items are there, but the end of the document is not.
  TNFe nfe;
  TNFeR leitor(nfe);
  // The cut falls just before the billing group, which follows the items, so the identification
  // and both items are whole and just the closing part is gone.
  leitor.Leitor().SetArquivo(xml.substr(0, xml.find("<cobr>")));
  ASSERT_TRUE(leitor.LerXml());
  EXPECT_EQ(nfe.Det.Count(), 2);
  // One alert for the whole cut, not one for each group that is absent after it.
  ASSERT_EQ(leitor.ListaDeAlertas().Count(), 1);
  EXPECT_EQ(leitor.ListaDeAlertas()[0], "O XML da NF-e está incompleto: falta o fim do grupo infNFe.");
}

}  // namespace
