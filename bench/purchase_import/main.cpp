// Milliseconds to import a 500-item supplier NF-e (layout 4.00 inside an nfeProc) into a complete
// purchase entry (supplier, header, title, archive, both item tables) against a register of
// 200,000 products, half of the items matched by the supplier's saved link and half by barcode
// (commercial EAN-13 or tributary GTIN-14); beside the milliseconds the NF-e reader alone needs
// for the same bytes, and beside its floor: on the same connection and database, the reader, the
// same look-ups as three set-based SELECTs (the note's supplier links, the barcodes of the items
// without one, the rows of the products found) and the same rows the import wrote, written by
// one multi-row insert per table in one transaction. Medians of rounds interleaved import,
// reader, floor, the previous round's rows removed and the file written before each clock
// starts; the last two lines are the ratios over the reader and over the floor.
//
// Server: 127.0.0.1:3309 (or QUIREL_TEST_DB_HOST / QUIREL_TEST_DB_PORT), a database of its own
// at the newest schema, made by the tests' account.
// Usage: bench_purchase_import [rounds] [--rapido]   (default 5 after one of warm-up, medians;
// quick: 6 items against 2,000 products, one round)
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "core/pessoa/upessoa.h"
#include "nfe/nfe.h"
#include "platform/rtl/sysutils.h"
#include "purchases/entrada/uentprd.h"
#include "purchases/entrada/uentregras.h"
#include "support/newest_schema.h"

#include "../comum/medicao.h"
#include "../comum/rapido.h"

namespace {

int kProdutos = 200000;
int kItens = 500;
const char* const kEmitente = "11222333000181";
const char* const kDestino = "99888777000166";
const char* const kChave = "35240311222333000181550010000012341123456781";

// The barcode of product n: "789" and n in nine digits, with its check digit.
std::string Barra(int n) {
  char doze[16];
  std::snprintf(doze, sizeof doze, "789%09d", n);
  return std::string(doze) + std::to_string(DigitoEAN13(doze));
}

std::string Documento() {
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
  for (int i = 1; i <= kItens; ++i) {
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
  auto v = [](double unitario) {
    char t[32];
    std::snprintf(t, sizeof t, "%.2f", unitario * kItens);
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

void Exec(TDM& dm, const std::string& sql) {
  if (!dm.FazInterno(sql, 'E')) {
    std::fprintf(stderr, "falhou: %.200s\n", sql.c_str());
    std::exit(1);
  }
}

// The rows of `tabela` that satisfy `onde`, as one multi-row statement (`verbo` "insert into"
// or "replace into") that writes them again as they are.
std::string Linhas(TDM& dm, const std::string& verbo, const std::string& tabela, const std::string& onde) {
  TSQLQuery& q = dm.qrInterno;
  if (!dm.FazInterno("select * from " + tabela + " where " + onde, 'A') || q.IsEmpty()) {
    std::fprintf(stderr, "a importação não escreveu %s\n", tabela.c_str());
    std::exit(1);
  }
  std::string s = verbo + " " + tabela + " (";
  for (int i = 0; i < q.FieldCount(); ++i) s += (i ? "," : "") + q.Fields(i).FieldName();
  s += ") values ";
  for (q.First(); !q.Eof(); q.Next()) {
    s += q.RecNo() > 1 ? ",(" : "(";
    for (int i = 0; i < q.FieldCount(); ++i) s += (i ? "," : "") + SqlLiteral(q.Fields(i).Value());
    s += ")";
  }
  return s;
}

// "a,b,c" of the texts given.
std::string Lista(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ",") + x;
  return s;
}

// The floor's look-ups for a note read by the reader: the same three questions the import asks,
// each as one plain set-based SELECT over the note's codes. The rows are read as the import
// reads them (every field of every row).
void Consultas(TDM& dm, const nfe::TNFe& n) {
  auto abre = [&](const std::string& sql) {
    if (!dm.FazInterno(sql, 'A')) {
      std::fprintf(stderr, "falhou: %.200s\n", sql.c_str());
      std::exit(1);
    }
    TSQLQuery& q = dm.qrInterno;
    std::vector<std::string> r;
    for (q.First(); !q.Eof(); q.Next()) {
      r.push_back(q.Fields(0).AsString());
      for (int i = 1; i < q.FieldCount(); ++i) q.Fields(i).AsString();
    }
    return r;
  };
  std::vector<std::string> codigos, barras;
  for (int i = 0; i < n.Det.Count(); ++i) codigos.push_back(QuotedStr(n.Det[i].Prod.cProd));
  const std::vector<std::string> ligados =
      abre("select PreCod,PreCodFor,PreUnd,PreEmb,PreInd from cdpre00x where PreFor=1 and PreCodFor in (" +
           Lista(codigos) + ")");
  // the barcodes of the items (only those without a link carry one here)
  for (int i = 0; i < n.Det.Count(); ++i)
    for (const std::string* e : {&n.Det[i].Prod.cEANTrib, &n.Det[i].Prod.cEAN})
      if (int64_t b = EanUtilizavel(*e)) barras.push_back(TEntPrd::TextoBusca(b));
  std::vector<std::string> produtos = ligados;
  for (const std::string& c : abre("select PreCod,PreCba from cdpre000 where PreCba in (" + Lista(barras) +
                                   ") union all select PreCod,PreAlt from cdpre00d where PreAlt in (" +
                                   Lista(barras) + ")"))
    produtos.push_back(c);
  abre("select p.PreCod,p.PreCba,p.PreNcm,p.PreCest,p.PreExtIPI,p.PreDsc,p.PreUnd,p.PreLcr,p.PreOri,p.PreVnd,"
       "p.PreVnP,p.PreMva,p.PreIST,p.PreBST,i.IcmAlq,i.IcmBas,i.IcmImp,i.IcmSmp,i.IcmDsc,e.PreQtd,e.PreMin,"
       "e.PreMax,e.PreRep,p.PreImp,p.PreTipIte,u.TipTip as PreTip from cdpre000 p left outer join cdicm000 i on "
       "(i.IcmCod=p.PreImp) left outer join tbtip003 u on (u.TipCod=p.PreUnd) left outer join cdpre00e e on "
       "(e.PreCod=p.PreCod and e.PreFil=1) where p.PreCod in (" + Lista(produtos) + ")");
}

}  // namespace

int main(int argc, char** argv) {
  bench::ManterMemoria();
  TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
  TDM::ShowError = TDM::ShowMessage;
  const bool rapido = bench::Rapido(argc, argv);
  int rodadas = rapido ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (rapido) {
    kProdutos = 2000;
    kItens = 6;   // the items name products 300, 600 ... 300 n
  }
  std::string tmp = std::filesystem::temp_directory_path() / ("quirel-bench-compra-" + std::to_string(getpid()));
  std::filesystem::create_directories(tmp);
  setenv("QUIREL_DRIVES", tmp.c_str(), 1);

  int rc = 0;
  {
    quirel::test::NewestSchemaDatabase db;
    TDM dm(TDM::NoConnect);
    dm.dbQUIREL.Params.Assign(db.Params());
    DM = &dm;
    Exec(dm, std::string("insert into cdfil000 (FilCod,FilRaz,FilCGC,FilCrt,FilAtu) values (1,'Mercado','") +
                 kDestino + "','3','S')");
    Exec(dm, "replace into tbtip003 (TipCod,TipDsc,TipTip) values ('UN','UNIDADE','N'),('CX','CAIXA','N')");
    Exec(dm, "insert into cdicm000 (IcmCod,IcmDsc,IcmImp,IcmAlq,IcmBas) values (1,'TRIBUTADO','18',18,100)");
    Exec(dm, std::string("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (1,'DISTRIBUIDORA','") + kEmitente +
                 "')");
    Exec(dm, "insert into cdfor000 (ForCod,ForCad,ForCRT) values (1,1,'3')");
    for (int b = 0; b < kProdutos; b += 2000) {
      std::string s = "insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreVnd,PreLcr,PreImp,PreNcm) values ";
      for (int n = b + 1; n <= std::min(b + 2000, kProdutos); ++n)
        s += (n > b + 1 ? ",(" : "(") + std::to_string(n) + "," + Barra(n) + ",'PRODUTO " + std::to_string(n) +
             "','UN',9.90,30,1,'19059090')";
      Exec(dm, s);
    }
    std::string lnk = "insert into cdpre00x (PreFor,PreCodFor,PreCod,PreUnd,PreEmb,PreInd) values ";
    for (int i = 1; i <= kItens; i += 2) lnk += (i > 1 ? ",(1,'L" : "(1,'L") + std::to_string(i) + "'," +
                                                std::to_string(300 * i) + ",'CX',12,1)";
    Exec(dm, lnk);

    const std::string xml = Documento();
    const std::string arquivo = tmp + "/" + kChave + "-nfe.xml";
    {
      nfe::TNFe n;
      if (!n.SetXMLString(xml).empty() || n.Det.Count() != kItens) {
        std::fprintf(stderr, "documento de teste ilegível\n");
        std::exit(1);
      }
    }
    int ligados = -1;
    auto limpa = [&] {
      for (const char* t : {"cdent000", "cdent00d", "cdent00do", "cdent00x", "cdfor00p"})
        Exec(dm, std::string("delete from ") + t);
    };
    auto importa = [&] {
      limpa();
      SaveFile(arquivo, xml);
      TPessoa f;
      return bench::Cronometrar([&] { ImportaEntrada(arquivo, 1, 0, f); });
    };
    // The rows one import writes, to be written again by the floor: the supplier (replaced, as
    // the import saves it), the header, its title, its archive and both item tables.
    importa();
    dm.FazConsult("select EntIde from cdent000");
    const std::string ide = dm.qrConsult.FieldByName("EntIde").AsString();
    const std::vector<std::string> escritas = {
        Linhas(dm, "replace into", "cdpes000", "PesCod=1"),    Linhas(dm, "replace into", "cdfor000", "ForCod=1"),
        Linhas(dm, "insert into", "cdent000", "EntIde=" + ide), Linhas(dm, "insert into", "cdfor00p", "ForIde=" + ide),
        Linhas(dm, "insert into", "cdent00x", "EntIde=" + ide), Linhas(dm, "insert into", "cdent00do", "EntIde=" + ide),
        Linhas(dm, "insert into", "cdent00d", "EntIde=" + ide)};
    std::vector<bench::Comparacao> c = bench::IntercalarReguas(
        rapido ? 0 : 1, rodadas, importa,
        [&] {
          auto n = std::make_unique<nfe::TNFe>();
          return bench::Cronometrar([&] { n->SetXMLString(xml); });
        },
        [&] {
          limpa();
          auto n = std::make_unique<nfe::TNFe>();
          return bench::Cronometrar([&] {
            n->SetXMLString(xml);
            Consultas(dm, *n);
            dm.dbQUIREL.StartTransaction();
            for (const std::string& e : escritas) Exec(dm, e);
            dm.dbQUIREL.Commit();
          });
        });
    limpa();
    importa();   // the last round's rows are the import's, to be checked
    dm.FazConsult("select count(*) as n from cdent00d where EntCod<>0");
    ligados = static_cast<int>(dm.qrConsult.FieldByName("n").AsInteger());
    DM = nullptr;
    bench::MostrarRegua("o leitor de NF-e sozinho (TNFe::SetXMLString) sobre os mesmos bytes; e o piso: o leitor, as "
                        "mesmas consultas em três SELECTs de conjunto e as mesmas linhas gravadas por um insert de "
                        "várias linhas por tabela, numa transação, na mesma conexão e no mesmo banco");
    bench::MostrarRodadas(c[0]);
    std::printf("documento: %d itens, %zu bytes; cadastro: %d produtos; itens vinculados: %d\n", kItens, xml.size(),
                kProdutos, ligados);
    std::printf("importação completa (ImportaEntrada): %.1f ms (meta: abaixo de 1000 ms)\n", c[0].Lado());
    std::printf("só a leitura do XML (TNFe::SetXMLString): %.1f ms\n", c[0].Regua());
    std::printf("piso (leitura, consultas de conjunto, inserts de várias linhas): %.1f ms\n", c[1].Regua());
    std::printf("razão sobre o leitor: %.2f (meta: < 25)\n", c[0].Razao());
    std::printf("razão sobre o piso: %.2f (meta: < 2)\n", c[1].Razao());
    if (ligados != kItens) rc = 1;
  }
  std::filesystem::remove_all(tmp);
  return rc;
}
