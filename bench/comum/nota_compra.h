#pragma once
// The supplier note the purchase benchmarks import: a 500-item NF-e from one supplier whose items
// name products 300, 600 ... of a register of many, half by the supplier's saved link and half by
// barcode, and the rows that note needs (branch, units, ICMS code, supplier, products, links).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/dm/udm.h"
#include "purchases/entrada/uentprd.h"

namespace bench::compra {

inline const char* const kEmitente = "11222333000181";
inline const char* const kDestino = "99888777000166";
inline const char* const kChave = "35240311222333000181550010000012341123456781";

// The barcode of product n: "789" and n in nine digits, with its check digit.
inline std::string Barra(int n) {
  char doze[16];
  std::snprintf(doze, sizeof doze, "789%09d", n);
  return std::string(doze) + std::to_string(DigitoEAN13(doze));
}

// A supplier NF-e of `itens` items (layout 4.00 inside an nfeProc) from the supplier to the branch:
// odd items carry a code the supplier's link knows, even ones the barcode of product 300 i.
inline std::string Documento(int itens) {
  std::string xml =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                  "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                  "<infNFe versao=\"4.00\" Id=\"NFe") + kChave + "\">\n"
      "<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>1234</nNF>"
      "<dhEmi>2024-03-10T09:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
      "<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>1</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal>"
      "<indPres>9</indPres><procEmi>0</procEmi><verProc>1.0</verProc></ide>\n"
      "<emit><CNPJ>" + kEmitente + "</CNPJ><xNome>Distribuidora de Alimentos</xNome><enderEmit><xLgr>Rua A</xLgr>"
      "<nro>1</nro><xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF>"
      "<CEP>01001000</CEP></enderEmit><IE>111222333444</IE><CRT>3</CRT></emit>\n"
      "<dest><CNPJ>" + kDestino + "</CNPJ><xNome>Mercado</xNome><enderDest><xLgr>Rua B</xLgr><nro>2</nro>"
      "<xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF><CEP>01001000</CEP>"
      "</enderDest><indIEDest>1</indIEDest><IE>123456789012</IE></dest>\n";
  char buf[2048];
  for (int i = 1; i <= itens; ++i) {
    // odd items: a code the supplier's link knows; even ones: the barcode of product 300 i, as
    // the commercial EAN-13 or (every fourth) as the tributary GTIN-14 of a box
    int prod = 300 * i;
    std::string cean = "SEM GTIN", ctrib = "SEM GTIN";
    if (i % 2 == 0) {
      std::string b = Barra(prod);
      if (i % 4 == 0) {
        std::string d = "1" + b.substr(0, 12);
        ctrib = d + std::to_string(DigitoEAN13(d.substr(0, 12)));   // any check digit: the unit is searched
      } else {
        cean = b;
      }
    }
    std::snprintf(buf, sizeof buf,
                  "<det nItem=\"%d\"><prod><cProd>L%d</cProd><cEAN>%s</cEAN><xProd>PRODUTO DE TESTE %d</xProd>"
                  "<NCM>19059090</NCM><CFOP>5102</CFOP><uCom>CX</uCom><qCom>2.0000</qCom>"
                  "<vUnCom>60.0000000000</vUnCom><vProd>120.00</vProd><cEANTrib>%s</cEANTrib><uTrib>UN</uTrib>"
                  "<qTrib>24.0000</qTrib><vUnTrib>5.0000000000</vUnTrib><vFrete>1.00</vFrete><indTot>1</indTot>"
                  "</prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>120.00</vBC>"
                  "<pICMS>18.0000</pICMS><vICMS>21.60</vICMS></ICMS00></ICMS><IPI><cEnq>999</cEnq><IPITrib>"
                  "<CST>50</CST><vBC>120.00</vBC><pIPI>5.0000</pIPI><vIPI>6.00</vIPI></IPITrib></IPI><PIS><PISAliq>"
                  "<CST>01</CST><vBC>120.00</vBC><pPIS>1.6500</pPIS><vPIS>1.98</vPIS></PISAliq></PIS><COFINS>"
                  "<COFINSAliq><CST>01</CST><vBC>120.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>9.12</vCOFINS>"
                  "</COFINSAliq></COFINS></imposto></det>\n",
                  i, i, cean.c_str(), i, ctrib.c_str());
    xml += buf;
  }
  // The totals are the items' sums: 120.00 of goods, 1.00 of freight and 6.00 of IPI each.
  auto v = [itens](double unitario) {
    char t[32];
    std::snprintf(t, sizeof t, "%.2f", unitario * itens);
    return std::string(t);
  };
  const std::string vNF = v(127);
  xml += "<total><ICMSTot><vBC>" + v(120) + "</vBC><vICMS>" + v(21.6) + "</vICMS><vICMSDeson>0.00</vICMSDeson>"
         "<vBCST>0.00</vBCST><vST>0.00</vST><vProd>" + v(120) + "</vProd><vFrete>" + v(1) + "</vFrete><vSeg>0.00</vSeg>"
         "<vDesc>0.00</vDesc><vII>0.00</vII><vIPI>" + v(6) + "</vIPI><vPIS>" + v(1.98) + "</vPIS><vCOFINS>" + v(9.12) +
         "</vCOFINS><vOutro>0.00</vOutro><vNF>" + vNF + "</vNF></ICMSTot></total><transp><modFrete>0</modFrete></transp>"
         "<cobr><fat><nFat>1234</nFat><vOrig>" + vNF + "</vOrig><vLiq>" + vNF + "</vLiq></fat><dup><nDup>001</nDup>"
         "<dVenc>2024-04-10</dVenc><vDup>" + vNF + "</vDup></dup></cobr><pag><detPag><tPag>15</tPag>"
         "<vPag>" + vNF + "</vPag></detPag></pag></infNFe></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb>"
             "<verAplic>SP</verAplic><chNFe>" + kChave + "</chNFe><dhRecbto>2024-03-10T09:05:00-03:00</dhRecbto>"
         "<nProt>135240000000001</nProt><digVal>x</digVal><cStat>100</cStat><xMotivo>Autorizado</xMotivo></infProt>"
         "</protNFe></nfeProc>\n";
  return xml;
}

inline void Exec(TDM& dm, const std::string& sql) {
  if (!dm.FazInterno(sql, 'E')) {
    std::fprintf(stderr, "falhou: %.200s\n", sql.c_str());
    std::exit(1);
  }
}

// Branch 1 (the note's recipient, normal regime), the units, ICMS code 1, supplier 1 (the
// note's issuer), products 1..produtos and the supplier's links of the odd items.
inline void Semeia(TDM& dm, int produtos, int itens) {
  Exec(dm, std::string("insert into cdfil000 (FilCod,FilRaz,FilCGC,FilCrt,FilAtu) values (1,'Mercado','") +
               kDestino + "','3','S')");
  Exec(dm, "replace into tbtip003 (TipCod,TipDsc,TipTip) values ('UN','UNIDADE','N'),('CX','CAIXA','N')");
  Exec(dm, "insert into cdicm000 (IcmCod,IcmDsc,IcmImp,IcmAlq,IcmBas) values (1,'TRIBUTADO','18',18,100)");
  Exec(dm, std::string("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (1,'DISTRIBUIDORA','") + kEmitente +
               "')");
  Exec(dm, "insert into cdfor000 (ForCod,ForCad,ForCRT) values (1,1,'3')");
  for (int b = 0; b < produtos; b += 2000) {
    std::string s = "insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreVnd,PreLcr,PreImp,PreNcm) values ";
    for (int n = b + 1; n <= std::min(b + 2000, produtos); ++n)
      s += (n > b + 1 ? ",(" : "(") + std::to_string(n) + "," + Barra(n) + ",'PRODUTO " + std::to_string(n) +
           "','UN',9.90,30,1,'19059090')";
    Exec(dm, s);
  }
  std::string lnk = "insert into cdpre00x (PreFor,PreCodFor,PreCod,PreUnd,PreEmb,PreInd) values ";
  for (int i = 1; i <= itens; i += 2)
    lnk += (i > 1 ? ",(1,'L" : "(1,'L") + std::to_string(i) + "'," + std::to_string(300 * i) + ",'CX',12,1)";
  Exec(dm, lnk);
}

}  // namespace bench::compra
