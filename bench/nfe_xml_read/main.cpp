// Milliseconds to read an NF-e of 990 items, and one of 2,970 (layout 4.00, inside an nfeProc),
// into the model with TNFeR, beside libxml2's parse of the same bytes into its tree: the medians
// of interleaved rounds and their ratio for each document; the last line is the larger ratio, so
// a reading that grows worse than linearly with the items shows there.
// The documents are built here from one template item, so the figures depend on no fixture.
//   bench_nfe_xml_read [--rapido]   (quick: one round)
#include <libxml/parser.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "nfe/nfe.h"
#include "nfe/nfer.h"

#include "../comum/medicao.h"
#include "../comum/rapido.h"

namespace {

const char* const kItem = R"(<det nItem="%d"><prod><cProd>%06d</cProd><cEAN>7891000315507</cEAN><xProd>PRODUTO DE TESTE NUMERO %d EMBALAGEM 500G</xProd><NCM>19059090</NCM><CEST>1706100</CEST><indEscala>S</indEscala><CFOP>5405</CFOP><uCom>UN</uCom><qCom>3.0000</qCom><vUnCom>12.9900000000</vUnCom><vProd>38.97</vProd><cEANTrib>7891000315507</cEANTrib><uTrib>UN</uTrib><qTrib>3.0000</qTrib><vUnTrib>12.9900000000</vUnTrib><vDesc>0.50</vDesc><indTot>1</indTot><xPed>PED-1</xPed><nItemPed>%d</nItemPed></prod><imposto><vTotTrib>9.87</vTotTrib><ICMS><ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>38.47</vBC><pICMS>18.0000</pICMS><vICMS>6.92</vICMS><modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>53.86</vBCST><pICMSST>18.0000</pICMSST><vICMSST>2.77</vICMSST></ICMS10></ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>38.47</vBC><pIPI>5.0000</pIPI><vIPI>1.92</vIPI></IPITrib></IPI><PIS><PISAliq><CST>01</CST><vBC>38.47</vBC><pPIS>1.6500</pPIS><vPIS>0.63</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>38.47</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>2.92</vCOFINS></COFINSAliq></COFINS></imposto><infAdProd>Lote %d - validade 12/2025</infAdProd></det>
)";

std::string Documento(int itens) {
  const std::string chave = "35190511222333000181550010000012341123456780";
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
      "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" + chave + "\">\n"
      "<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>1234</nNF>"
      "<dhEmi>2019-05-10T14:30:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp>"
      "<tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres>"
      "<procEmi>0</procEmi><verProc>QUIREL</verProc></ide>\n"
      "<emit><CNPJ>11222333000181</CNPJ><xNome>Distribuidora Agua &amp; Cia</xNome><enderEmit><xLgr>Rua A</xLgr>"
      "<nro>1</nro><xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF><CEP>01001000</CEP>"
      "<cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>111222333444</IE><CRT>3</CRT></emit>\n"
      "<dest><CNPJ>99888777000166</CNPJ><xNome>Mercado</xNome><enderDest><xLgr>Rua B</xLgr><nro>2</nro>"
      "<xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF><CEP>01001000</CEP></enderDest>"
      "<indIEDest>1</indIEDest><IE>123456789012</IE></dest>\n";
  char buf[4096];
  for (int i = 1; i <= itens; ++i) {
    std::snprintf(buf, sizeof buf, kItem, i, i, i, i, i);
    xml += buf;
  }
  xml +=
      "<total><ICMSTot><vBC>38085.30</vBC><vICMS>6855.48</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
      "<vBCST>53321.40</vBCST><vST>2742.30</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>38580.30</vProd>"
      "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>495.00</vDesc><vII>0.00</vII><vIPI>1900.80</vIPI>"
      "<vIPIDevol>0.00</vIPIDevol><vPIS>623.70</vPIS><vCOFINS>2890.80</vCOFINS><vOutro>0.00</vOutro>"
      "<vNF>42728.40</vNF><vTotTrib>9771.30</vTotTrib></ICMSTot></total>\n"
      "<transp><modFrete>0</modFrete><vol><qVol>" + std::to_string(itens) + "</qVol><esp>CAIXA</esp></vol></transp>\n"
      "<cobr><fat><nFat>1234</nFat><vOrig>42728.40</vOrig><vLiq>42728.40</vLiq></fat><dup><nDup>001</nDup>"
      "<dVenc>2019-06-10</dVenc><vDup>42728.40</vDup></dup></cobr>\n"
      "<pag><detPag><tPag>15</tPag><vPag>42728.40</vPag></detPag></pag>\n"
      "<infAdic><infCpl>Documento de teste de desempenho</infCpl></infAdic></infNFe>\n"
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#NFe" + chave + "\">"
      "<DigestValue>q1w2e3r4t5y6u7i8o9p0ASDFGHE=</DigestValue></Reference></SignedInfo>"
      "<SignatureValue>U2lnbmF0dXJl</SignatureValue><KeyInfo><X509Data><X509Certificate>Q2VydA==</X509Certificate>"
      "</X509Data></KeyInfo></Signature></NFe>\n"
      "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP</verAplic><chNFe>" + chave + "</chNFe>"
      "<dhRecbto>2019-05-10T14:31:05-03:00</dhRecbto><nProt>135190000000001</nProt><digVal>x</digVal><cStat>100</cStat>"
      "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>\n";
  return xml;
}

// The reading of `xml` beside libxml2's parse of the same bytes; false when the reading is not whole.
bool Comparar(const std::string& xml, int itens, bool rapido, double& razao) {
  // Check once that the reading is whole before timing it.
  {
    nfe::TNFe nfe;
    std::string alertas = nfe.SetXMLString(xml);
    if (nfe.Det.Count() != itens || !alertas.empty() || nfe.procNFe.cStat != 100) {
      std::fprintf(stderr, "leitura incompleta: %d itens; %s\n", nfe.Det.Count(), alertas.c_str());
      return false;
    }
  }
  // The reading into a model made beforehand and libxml2's parse into its tree; both freed after
  // their clock stops.
  bench::Comparacao c = bench::Intercalar(
      rapido ? 0 : 2, rapido ? 1 : 31,
      [&] {
        auto nfe = std::make_unique<nfe::TNFe>();
        nfe::TNFeR r(*nfe);
        r.Leitor().SetArquivo(xml);
        return bench::Cronometrar([&] { r.LerXml(); });
      },
      [&] {
        xmlDocPtr doc = nullptr;
        double ms = bench::Cronometrar([&] {
          doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET);
        });
        xmlFreeDoc(doc);
        return ms;
      });
  std::printf("documento: %d itens, %zu bytes\n", itens, xml.size());
  std::printf("  TNFeR (leitura para o modelo): %.2f ms\n", c.Lado());
  std::printf("  libxml2 (xmlReadMemory):       %.2f ms\n", c.Regua());
  std::printf("  razão:                         %.2f\n  ", c.Razao());
  bench::MostrarRodadas(c);
  razao = c.Razao();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bench::ManterMemoria();
  const bool rapido = bench::Rapido(argc, argv);
  xmlInitParser();
  bench::MostrarRegua("libxml2 lê os mesmos bytes para a sua árvore (xmlReadMemory), sem validar");
  double pior = 0;
  for (int itens : {990, 2970}) {
    double razao = 0;
    if (!Comparar(Documento(itens), itens, rapido, razao)) return 1;
    pior = std::max(pior, razao);
  }
  std::printf("razão TNFeR / libxml2 (o maior dos dois documentos): %.2f (meta: abaixo de 2)\n", pior);
  xmlCleanupParser();
  return 0;
}
