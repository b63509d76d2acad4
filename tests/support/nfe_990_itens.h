/*
 * Builds one sale document in memory from constants and the item number alone, so repeated calls
 * give the same content. The loop appends an item, fills its product data, then derives the tax
 * groups from that item's vProd, which is also added to a running total. The document's totals and
 * its single payment are set after the loop, because they need the finished sum. The caller
 * receives the document by value and shares no state with other callers.
 */
#pragma once
// A 990-item sale, as a supermarket's large invoice: descriptions (some with "&", "<" and accents),
// codes, quantities and taxes vary from item to item (ICMS 00, 20 and 60, PIS/COFINS by rate).
// The NF-e benchmarks write and sign it; the round-trip test reads it back field by field.
#include <string>

#include "nfe/nfe.h"
#include "platform/rtl/datetime.h"

namespace quirel::test {

// A multiple of both 3 and 11, so the cycles in the loop come out whole: 330 items for each ICMS
// case and 90 items with a discount.
constexpr int kItensNFe990 = 990;

inline nfe::TNFe NFe990Itens() {
  using namespace nfe;
  TNFe n;
  n.infNFe.SetVersao(4.00);
  TIde& ide = n.Ide;
  ide.cUF = 35;
  ide.cNF = 10203040;
  ide.natOp = "VENDA DE MERCADORIA";
  ide.modelo = 55;
  ide.serie = 1;
  ide.nNF = 1234;
  ide.dEmi = EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0);
  ide.tpNF = tnSaida;
  ide.cMunFG = 3550308;
  ide.tpImp = tiRetrato;
  ide.indFinal = cfNao;
  ide.indPres = pcPresencial;
  ide.verProc = "QUIREL 1.0";
  n.Emit.CNPJCPF = "11222333000181";
  n.Emit.xNome = "MERCADO EXEMPLO LTDA";
  n.Emit.EnderEmit.xLgr = "RUA DAS FLORES";
  n.Emit.EnderEmit.nro = "100";
  n.Emit.EnderEmit.xBairro = "CENTRO";
  n.Emit.EnderEmit.cMun = 3550308;
  n.Emit.EnderEmit.xMun = "SÃO PAULO";
  n.Emit.EnderEmit.UF = "SP";
  n.Emit.EnderEmit.CEP = 1001000;
  n.Emit.IE = "110042490114";
  n.Dest.CNPJCPF = "11444777000161";
  n.Dest.xNome = "CLIENTE EXEMPLO S/A";
  n.Dest.EnderDest.xLgr = "AVENIDA BRASIL";
  n.Dest.EnderDest.nro = "2000";
  n.Dest.EnderDest.xBairro = "JARDIM AMÉRICA";
  n.Dest.EnderDest.cMun = 3550308;
  n.Dest.EnderDest.xMun = "SÃO PAULO";
  n.Dest.EnderDest.UF = "SP";
  n.Dest.EnderDest.CEP = 1310100;
  n.Dest.indIEDest = inNaoContribuinte;
  Currency total;
  for (int i = 1; i <= kItensNFe990; ++i) {
    TDetCollectionItem& d = n.Det.New();
    TProd& p = d.Prod;
    p.nItem = i;
    p.cProd = std::to_string(100000 + i);
    p.cEAN = "SEM GTIN";
    // The same i % 3 picks the ICMS case below, so the names with "&" and "<", which XML must
    // escape, are exactly the CST 00 items.
    p.xProd = "PRODUTO DE MERCEARIA Nº " + std::to_string(i) + (i % 3 ? " - EMBALAGEM 1KG" : " & CIA <PROMOÇÃO>");
    p.NCM = "19053100";
    p.CEST = "1706200";
    p.CFOP = "5102";
    p.uCom = "UN";
    // The raw value counts ten-thousandths: item 1 gives 12500, which is 1.25, and the seven steps
    // run from 1.00 to 2.50. At item 1's price of 2.36 the product value is 2.95.
    p.qCom = Currency::FromRaw(10000 + (i % 7) * 2500);
    p.vUnCom = 1.99 + (i % 50) * 0.37;
    p.vProd = p.qCom * p.vUnCom;
    p.cEANTrib = "SEM GTIN";
    p.uTrib = "UN";
    p.qTrib = p.qCom;
    p.vUnTrib = p.vUnCom;
    if (i % 11 == 0) p.vDesc = Currency(0.5);
    TImposto& t = d.Imposto;
    t.vTotTrib = p.vProd * 0.3;
    switch (i % 3) {
      case 0:
        t.ICMS.CST = cst00;
        t.ICMS.modBC = dbiValorOperacao;
        t.ICMS.vBC = p.vProd;
        t.ICMS.pICMS = Currency(18);
        t.ICMS.vICMS = p.vProd * 0.18;
        break;
      case 1:
        t.ICMS.CST = cst20;
        t.ICMS.modBC = dbiValorOperacao;
        t.ICMS.pRedBC = Currency(33.33);
        // 0.6667 is what the 33.33 percent reduction leaves, so both numbers must change together:
        // a product value of 100 gives a base near 66.67 and a tax near 12.
        t.ICMS.vBC = p.vProd * 0.6667;
        t.ICMS.pICMS = Currency(18);
        t.ICMS.vICMS = t.ICMS.vBC * 0.18;
        break;
      default:
        t.ICMS.CST = cst60;
        // Here the base and tax go into the retained fields, and vBC and vICMS keep their initial
        // values.
        t.ICMS.vBCSTRet = p.vProd;
        t.ICMS.pST = Currency(18);
        t.ICMS.vICMSSTRet = p.vProd * 0.18;
    }
    t.PIS.CST = pis01;
    t.PIS.vBC = p.vProd;
    t.PIS.pPIS = Currency(1.65);
    t.PIS.vPIS = p.vProd * 0.0165;
    t.COFINS.CST = cof01;
    t.COFINS.vBC = p.vProd;
    t.COFINS.pCOFINS = Currency(7.6);
    t.COFINS.vCOFINS = p.vProd * 0.076;
    total += p.vProd;
  }
  n.Total.ICMSTot.vProd = total;
  n.Total.ICMSTot.vNF = total;
  n.Transp.modFrete = mfSemFrete;
  TpagCollectionItem& pg = n.pag.New();
  pg.tPag = fpBoletoBancario;
  pg.vPag = total;
  n.InfAdic.infCpl = "Documento emitido por ME ou EPP optante pelo Simples Nacional";
  n.signature.DigestValue = "2jmj7l5rSw0yVb/vlWAYkK/YBwk=";
  n.signature.SignatureValue = std::string(344, 'A');
  n.signature.X509Certificate = std::string(900, 'B');
  return n;
}

}  // namespace quirel::test
