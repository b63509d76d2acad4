/*
 * Builds the XML by plain string concatenation, with no XML library and no arithmetic. A test
 * fills an NFeCompra, whose defaults already describe one coherent 120.00 purchase, and Xml()
 * assembles the text, calling Chave() for the access key and Esc() for the names and product
 * texts. Other fields go in verbatim, so they must already be valid XML text or fragments. Totals,
 * taxes and instalments are not derived from the items: a test that changes one amount sets the
 * others itself.
 */
#pragma once
// Small supplier NF-e documents for the purchase tests, written from a few fields: an nfeProc of
// layout 4.00 or 3.10 (or a bare NFe when the status is 0), its items, totals and instalments.
#include <string>
#include <vector>

#include "nfe/chave.h"
#include "platform/rtl/datetime.h"

namespace quirel::test {

// The defaults agree with each other: 2 CX at 60.00 and 24 UN at 5.00 both give 120.00, and 18 %
// of that is the 21.60 in icms. Changing vProd leaves the quantities, prices and icms as they
// were.
struct ItemCompra {
  std::string cProd = "A1";
  // SEM GTIN is the standard's text for goods without a barcode; the import tests put a product's
  // barcode here to have the item matched.
  std::string cEAN = "SEM GTIN";
  std::string cEANTrib = "SEM GTIN";
  std::string xProd = "ARROZ TIPO 1 5KG";
  std::string NCM = "10063021";
  std::string CFOP = "5102";
  std::string uCom = "CX";
  std::string qCom = "2.0000";
  std::string vUnCom = "60.0000000000";
  std::string vProd = "120.00";
  std::string uTrib = "UN";
  std::string qTrib = "24.0000";
  std::string vUnTrib = "5.0000000000";
  std::string extra;   // vFrete, vDesc, vOutro ... inside prod, after vUnTrib
  // The ICMS group's inner element, e.g. <ICMS00>...</ICMS00>.
  std::string icms = "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>120.00</vBC><pICMS>18.0000</pICMS>"
                     "<vICMS>21.60</vICMS></ICMS00>";
  std::string ipi;     // the whole <IPI> group, empty for none
};

// One instalment, written verbatim: dVenc as yyyy-mm-dd and vDup with a decimal point. Nothing
// checks that the instalments add up to vNF.
struct Dup {
  std::string nDup;
  std::string dVenc;
  std::string vDup;
};

struct NFeCompra {
  std::string versao = "4.00";
  int cStat = 100;            // 0: no protocol (a bare NFe)
  int tpAmb = 1;
  int serie = 1;
  int nNF = 1234;
  // Keep it at eight digits, since std::to_string adds no leading zeros.
  int cNF = 12345678;         // the key's random code: a copy sent again under another key
  std::string emitCNPJ = "11222333000181";
  std::string xNome = "Distribuidora D'Oeste Ltda";
  std::string xFant = "D'Oeste";
  int CRT = 3;
  std::string destCNPJ = "99888777000166";
  std::string vProd = "120.00";
  std::string vNF = "120.00";
  std::string totExtra;       // further fields of ICMSTot (vFrete, vIPI ...) replacing the zeros
  std::string vPIS = "0.00", vCOFINS = "0.00";
  std::string modFrete = "9";
  std::vector<ItemCompra> itens{ItemCompra{}};
  std::vector<Dup> dups{{"001", "2024-04-15", "120.00"}};

  // Two documents with the same emitCNPJ, serie, nNF and cNF get the same key, so a test wanting
  // distinct notes varies one of them. The 35, the March 2024 date and the 55 are repeated in
  // Xml() as cUF, dhEmi and mod; change both places together.
  std::string Chave() const {
    return nfe::MontarChaveAcesso(35, EncodeDate(2024, 3, 10), emitCNPJ, serie, nNF, 1, cNF, 55);
  }

  std::string Xml() const {
    // Computed once, so that cDV, the Id attribute and the protocol's chNFe agree. The key has 44
    // digits, and substr(43) below takes the last one, the check digit.
    std::string chave = Chave();
    std::string ide = "<ide><cUF>35</cUF><cNF>" + std::to_string(cNF) + "</cNF><natOp>VENDA</natOp>";
    // Layout 4.00 dropped indPag from ide; any other versao text gets it here and no pag group
    // further down.
    if (versao != "4.00") ide += "<indPag>1</indPag>";
    ide += "<mod>55</mod><serie>" + std::to_string(serie) + "</serie><nNF>" + std::to_string(nNF) +
           "</nNF><dhEmi>2024-03-10T09:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
           "<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>" + chave.substr(43) + "</cDV><tpAmb>" + std::to_string(tpAmb) +
           "</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>9</indPres><procEmi>0</procEmi>"
           "<verProc>1.0</verProc></ide>";
    // The accented bytes are copied as they stand into a document declared UTF-8, so this source
    // must stay saved as UTF-8.
    std::string emit = "<emit><CNPJ>" + emitCNPJ + "</CNPJ><xNome>" + Esc(xNome) + "</xNome><xFant>" + Esc(xFant) +
                       "</xFant><enderEmit><xLgr>Rua São João</xLgr><nro>10</nro><xBairro>Centro</xBairro>"
                       "<cMun>3550308</cMun><xMun>São Paulo</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais>"
                       "<xPais>BRASIL</xPais></enderEmit><IE>111222333444</IE><CRT>" + std::to_string(CRT) +
                       "</CRT></emit>";
    std::string dest = "<dest><CNPJ>" + destCNPJ + "</CNPJ><xNome>Mercado Sol</xNome><enderDest><xLgr>Rua B</xLgr>"
                       "<nro>2</nro><xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF>"
                       "<CEP>01001000</CEP></enderDest><indIEDest>1</indIEDest><IE>123456789012</IE></dest>";
    std::string det;
    for (size_t i = 0; i < itens.size(); ++i) {
      const ItemCompra& it = itens[i];
      // nItem counts from 1. The PIS and COFINS bases follow vProd, but their amounts are fixed at
      // 1.98 and 9.12, which are 1.65 % and 7.6 % of 120.00 only.
      det += "<det nItem=\"" + std::to_string(i + 1) + "\"><prod><cProd>" + Esc(it.cProd) + "</cProd><cEAN>" + it.cEAN +
             "</cEAN><xProd>" + Esc(it.xProd) + "</xProd><NCM>" + it.NCM + "</NCM><CFOP>" + it.CFOP +
             "</CFOP><uCom>" + it.uCom + "</uCom><qCom>" + it.qCom + "</qCom><vUnCom>" + it.vUnCom +
             "</vUnCom><vProd>" + it.vProd + "</vProd><cEANTrib>" + it.cEANTrib + "</cEANTrib><uTrib>" + it.uTrib +
             "</uTrib><qTrib>" + it.qTrib + "</qTrib><vUnTrib>" + it.vUnTrib + "</vUnTrib>" + it.extra +
             "<indTot>1</indTot></prod><imposto><ICMS>" + it.icms + "</ICMS>" + it.ipi +
             "<PIS><PISAliq><CST>01</CST><vBC>" + it.vProd + "</vBC><pPIS>1.6500</pPIS><vPIS>1.98</vPIS></PISAliq>"
             "</PIS><COFINS><COFINSAliq><CST>01</CST><vBC>" + it.vProd + "</vBC><pCOFINS>7.6000</pCOFINS>"
             "<vCOFINS>9.12</vCOFINS></COFINSAliq></COFINS></imposto></det>";
    }
    std::string tot = "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson>"
                      "<vBCST>0.00</vBCST><vST>0.00</vST><vProd>" + vProd + "</vProd><vFrete>0.00</vFrete>"
                      "<vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vPIS>" + vPIS + "</vPIS>"
                      "<vCOFINS>" + vCOFINS + "</vCOFINS><vOutro>0.00</vOutro><vNF>" + vNF + "</vNF></ICMSTot></total>";
    // The tag is in the literal above, so find() succeeds and the extra fields land just before
    // vNF.
    if (!totExtra.empty()) tot.insert(tot.find("<vNF>"), totExtra);
    std::string cobr;
    // With dups empty the whole cobr group is left out, fat included.
    if (!dups.empty()) {
      cobr = "<cobr><fat><nFat>" + std::to_string(nNF) + "</nFat><vOrig>" + vNF + "</vOrig><vLiq>" + vNF +
             "</vLiq></fat>";
      for (const Dup& d : dups)
        cobr += "<dup><nDup>" + d.nDup + "</nDup><dVenc>" + d.dVenc + "</dVenc><vDup>" + d.vDup + "</vDup></dup>";
      cobr += "</cobr>";
    }
    std::string pag = versao == "4.00" ? "<pag><detPag><tPag>15</tPag><vPag>" + vNF + "</vPag></detPag></pag>" : "";
    // The groups are joined in the order the NF-e schema fixes. NFe declares the namespace itself,
    // so it also stands alone as the bare document.
    std::string nfe = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"" + versao +
                      "\" Id=\"NFe" + chave + "\">" + ide + emit + dest + det + tot +
                      "<transp><modFrete>" + modFrete + "</modFrete></transp>" + cobr + pag + "</infNFe></NFe>";
    if (cStat == 0) return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nfe;
    // The protocol repeats tpAmb and the key from the note. xMotivo stays "Autorizado" whatever
    // cStat is set to.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"" + versao +
           "\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + nfe + "<protNFe versao=\"" + versao +
           "\"><infProt><tpAmb>" + std::to_string(tpAmb) + "</tpAmb><verAplic>SP</verAplic><chNFe>" + chave +
           "</chNFe><dhRecbto>2024-03-10T09:05:00-03:00</dhRecbto><nProt>135240000000001</nProt>"
           "<digVal>x</digVal><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>Autorizado</xMotivo>"
           "</infProt></protNFe></nfeProc>";
  }

  // Works in one pass over the input, so an added entity is not escaped again: D'Oeste becomes
  // D&apos;Oeste. Text that is already escaped would be escaped twice. Double quotes pass
  // unchanged, so use it for element text, not attribute values.
  static std::string Esc(const std::string& s) {
    std::string r;
    for (char c : s) {
      if (c == '&') r += "&amp;";
      else if (c == '<') r += "&lt;";
      else if (c == '\'') r += "&apos;";
      else r += c;
    }
    return r;
  }
};

}  // namespace quirel::test
