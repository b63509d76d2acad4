// What a supplier's note and the purchase actions write fits the columns it goes into: a text
// longer than its column keeps the column's first whole letters (as the shops' servers keep it),
// the largest amounts a valid NF-e carries are stored whole, and a value the server still
// refuses is named by its field and where it came from in the note (the item too), without the
// advice to try again that trying again cannot follow.
#include <gtest/gtest.h>

#include <functional>

#include "core/pessoa/upessoa.h"
#include "purchases/cotacao/cotacao.h"
#include "purchases/entrada/uentcab.h"
#include "purchases/entrada/uentlista.h"
#include "purchases/entrada/uentmanual.h"
#include "purchases/entrada/uentregras.h"
#include "purchases/entrada/urecebidos.h"
#include "purchases/support/banco_compras.h"

using quirel::test::BancoCompras;
using quirel::test::ItemCompra;
using quirel::test::NFeCompra;

namespace {

// The text with the first occurrence of `de` replaced; the test fails when it does not occur.
std::string Troca(std::string xml, const std::string& de, const std::string& para) {
  const std::size_t p = xml.find(de);
  EXPECT_NE(p, std::string::npos) << de;
  if (p != std::string::npos) xml.replace(p, de.size(), para);
  return xml;
}

const std::string kMaximo = "9999999999999.99";   // the widest amount of the layout (TDec_1302)

class Limites : public BancoCompras {
protected:
  std::string Importa(const std::string& arquivo) {
    TPessoa f;
    try {
      ImportaEntrada(arquivo, 1, 0, f);
      return "";
    } catch (const Exception& e) {
      return e.Message();
    }
  }
  // Stores `xml` as the pending received document 1 of the fixture's emitter.
  void Pendente(const std::string& xml) {
    Exec("delete from cdentnfe");
    Exec("insert into cdentnfe (EntSeq,EntForCod,EntForCgc,EntAut) values (1,0,'11222333000181','N')");
    TSQLConnection c;
    db_.Configure(c);
    TSQLQuery q(&c);
    q.SQL.Add("update cdentnfe set EntXml=:x where EntSeq=1");
    q.ParamByName("x").SetAsBlob(xml);
    q.ExecSQL();
  }
};

// Every emitter field at the layout's maximum (60 letters, 14 digits of IE, 15 of IM) with an
// accented letter where a column ends, imported from a file whose name (a key and
// "_v4.00-procNFe.xml", 62 characters) is longer than the archive's column once was, its XML
// swapped in again from a file whose 60th character is accented, and the supplier updated from it
// as a pending document: each free text is its column's first whole letters, and each file's
// name is kept whole.
TEST_F(Limites, TextsLongerThanTheirColumnsKeepTheColumnsFirstWholeLetters) {
  NFeCompra n;
  n.xNome = "DISTRIBUIDORA DE GÊNEROS ALIMENTÍCIOS E BEBIDAS SÃO JOÃO LTD";
  n.xFant = "ATACADÃO SÃO JOÃO - GÊNEROS ALIMENTÍCIOS BEBIDAS E LIMPEZA É";
  const std::string nro = "GALPAO 3 ÊQUADÇA 7 KM 120 DA RODOVIA SP 55 SENTIDO SAO PAULO";
  const std::string endereco =
      "<enderEmit><xLgr>RODOVIA GOVERNADOR ADHEMAR PEREIRA DE BARROS ACESSO À MARGEM</xLgr><nro>" + nro +
      "</nro><xBairro>DISTRITO INDUSTRIAL E COMERCIAL NOSSA SENHORA DA CONCEIÇÃO I</xBairro><cMun>3549102</cMun>"
      "<xMun>SÃO JOÃO DA BOA VISTA DO ALTO DA SERRA DA MANTIQUEIRA PAULIS</xMun><UF>SP</UF><CEP>13870000</CEP>"
      "<cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>11122233344455</IE><IM>123456789012345</IM>";
  for (const std::string& s : {n.xNome, n.xFant, nro}) ASSERT_EQ(Length(s), 60) << s;
  std::string xml = n.Xml();
  xml = Troca(xml, xml.substr(xml.find("<enderEmit>"), xml.find("</IE>") + 5 - xml.find("<enderEmit>")), endereco);
  const std::string nome62 = n.Chave() + "_v4.00-procNFe.xml";
  SaveFile(pasta_ / nome62, xml);
  TPessoa f;
  int ide = 0;
  ASSERT_NO_THROW(ide = ImportaEntrada(pasta_ / nome62, 1, 0, f));
  const std::string arquivado = Scalar("select EntArq from cdent00x");
  // swapped in again from a file of another name
  const std::string nomeAcentuado = "nota fiscal eletrônica da devolução ao fornecedor são joão ção.xml";
  SaveFile(pasta_ / nomeAcentuado, xml);
  EXPECT_EQ(TrocaXmlEntrada(ide, 1, pasta_ / nomeAcentuado, [](const std::string&) { return true; }), "");
  const std::string trocado = Scalar("select EntArq from cdent00x");
  // and the supplier's register brought up to date from it, pending
  Pendente(xml);
  EXPECT_EQ(AtualizaFornecedorPendente(1, f.cod), "");

  const struct {
    const char* campo;
    std::string guardado, esperado;
  } campos[] = {
      {"PesNom (100)", Scalar("select PesNom from cdpes000"),
       "DISTRIBUIDORA DE GENEROS ALIMENTICIOS E BEBIDAS SAO JOAO LTD"},
      {"PesFan (60)", Scalar("select PesFan from cdpes000"), n.xFant},
      {"PesEnd (100)", Scalar("select PesEnd from cdpes000"),
       "RODOVIA GOVERNADOR ADHEMAR PEREIRA DE BARROS ACESSO A MARGEM"},
      {"PesEndNum (15)", Scalar("select PesEndNum from cdpes000"), "GALPAO 3 ÊQUADÇ"},
      {"PesBai (80)", Scalar("select PesBai from cdpes000"),
       "DISTRITO INDUSTRIAL E COMERCIAL NOSSA SENHORA DA CONCEICAO I"},
      {"PesDoc (20)", Scalar("select PesDoc from cdpes000"), "11122233344455"},
      {"PesInsMun (20)", Scalar("select PesInsMun from cdpes000"), "123456789012345"},
      {"PesCidIBGE (7)", Scalar("select PesCidIBGE from cdpes000"), "3549102"},
      {"ForRaz (50)", Scalar("select ForRaz from cdfor000"), "DISTRIBUIDORA DE GENEROS ALIMENTICIOS E BEBIDAS SA"},
      {"ForEnd (60)", Scalar("select ForEnd from cdfor000"),
       "RODOVIA GOVERNADOR ADHEMAR PEREIRA DE BARROS ACESSO A MARGEM"},
      {"ForEndNum (10)", Scalar("select ForEndNum from cdfor000"), "GALPAO 3 Ê"},
      {"ForBai (40)", Scalar("select ForBai from cdfor000"), "DISTRITO INDUSTRIAL E COMERCIAL NOSSA SE"},
      {"ForCid (60)", Scalar("select ForCid from cdfor000"),
       "SAO JOAO DA BOA VISTA DO ALTO DA SERRA DA MANTIQUEIRA PAULIS"},
      {"ForIns (20)", Scalar("select ForIns from cdfor000"), "11122233344455"},
      {"ForMun (20)", Scalar("select ForMun from cdfor000"), "123456789012345"},
      {"EntArq da importação", arquivado, nome62},
      {"EntArq da troca", trocado, nomeAcentuado},
  };
  for (const auto& c : campos) {
    EXPECT_EQ(c.guardado, c.esperado) << c.campo;
    EXPECT_TRUE(IsValidUtf8(c.guardado)) << c.campo;
  }
  EXPECT_EQ(Scalar("select count(*) from cdent00d"), "1");
}

// The largest amounts a valid note carries (thirteen whole digits, quantities of eleven) on one
// item of twenty, in its taxes, its totals and its instalment, and the base of ICMS of a million
// that used to refuse the whole note: the note is entered whole, every amount as it came.
TEST_F(Limites, TheLayoutsLargestAmountsAreEnteredWhole) {
  struct Caso {
    const char* nome;
    std::string valor, quantidade, unitario;
  } casos[] = {
      {"um milhão", "1000000.00", "2.0000", "500000.0000000000"},
      {"máximos do leiaute", kMaximo, "99999999999.9999", "99.9999999999"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const char* t : {"cdent000", "cdent00d", "cdent00do", "cdent00x", "cdfor00p"})
      Exec(std::string("delete from ") + t);
    const std::string& v = c.valor;
    NFeCompra n;
    n.nNF = c.nome[0] == 'u' ? 1001 : 1002;
    n.itens.assign(20, ItemCompra{});
    for (int i = 0; i < 20; ++i) n.itens[i].cProd = "P" + std::to_string(i + 1);
    ItemCompra& grande = n.itens[6];
    grande.qCom = grande.qTrib = c.quantidade;
    grande.vUnCom = grande.vUnTrib = c.unitario;
    grande.vProd = v;
    grande.extra = "<vFrete>" + v + "</vFrete><vSeg>" + v + "</vSeg><vDesc>" + v + "</vDesc><vOutro>" + v +
                   "</vOutro>";
    grande.icms = "<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>" + v +
                  "</vBC><pICMS>18.0000</pICMS><vICMS>" + v + "</vICMS><modBCST>4</modBCST><pMVAST>40.0000</pMVAST>"
                  "<vBCST>" + v + "</vBCST><pICMSST>18.0000</pICMSST><vICMSST>" + v + "</vICMSST></ICMS10>";
    grande.ipi = "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>" + v + "</vBC><pIPI>10.0000</pIPI><vIPI>" + v +
                 "</vIPI></IPITrib></IPI>";
    n.vProd = n.vNF = v;
    n.vPIS = n.vCOFINS = v;
    n.dups = {{"001", "2024-04-15", v}};
    std::string xml = n.Xml();
    xml = Troca(xml, "<vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vBCST>0.00</vBCST><vST>0.00</vST>",
                "<vBC>" + v + "</vBC><vICMS>" + v + "</vICMS><vICMSDeson>" + v + "</vICMSDeson><vBCST>" + v +
                    "</vBCST><vST>" + v + "</vST>");
    xml = Troca(xml, "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>",
                "<vFrete>" + v + "</vFrete><vSeg>" + v + "</vSeg><vDesc>" + v + "</vDesc><vII>0.00</vII><vIPI>" + v +
                    "</vIPI>");
    xml = Troca(xml, "<vOutro>0.00</vOutro><vNF>", "<vOutro>" + v + "</vOutro><vNF>");
    const std::string arq = pasta_ / "grande-nfe.xml";
    SaveFile(arq, xml);
    ASSERT_EQ(Importa(arq), "");
    EXPECT_EQ(Scalar("select count(*) from cdent00d"), "20");
    auto dec = [](const std::string& col, int casas = 2) {
      return "concat(cast(" + col + " as decimal(24," + std::to_string(casas) + ")))";
    };
    const std::string o = "from cdent00do where EntIte=7", e = "from cdent00d where EntIte=7";
    for (const std::string& col : {"EntCTot", "EntBasIcm", "EntICM", "EntBasST", "EntIcmST", "EntIPI", "EntIpiBas",
                                   "EntPisBas", "EntCofBas", "EntFrt", "EntDes"})
      EXPECT_EQ(Scalar("select " + dec(col) + o), v) << "cdent00do." << col;
    for (const std::string& col : {"EntTotEmb", "EntBasICM", "EntIcm", "EntBasST", "EntIcmST", "EntIpi", "EntIpiVal",
                                   "EntPisBas", "EntCofBas", "EntIcmDes"})
      EXPECT_EQ(Scalar("select " + dec(col) + e), v) << "cdent00d." << col;
    EXPECT_EQ(Scalar("select " + dec("EntQtd", 4) + e), c.quantidade);
    for (const std::string& col : {"EntVco", "EntBas", "EntIcm", "EntBasST", "EntIcmST", "EntIpi", "EntFrt", "EntDes",
                                   "EntTot", "EntPis", "EntCof", "EntIcmDeson"})
      EXPECT_EQ(Scalar("select " + dec(col) + " from cdent000"), v) << "cdent000." << col;
    EXPECT_EQ(Scalar("select " + dec("ForVal") + " from cdfor00p"), v);
    // the sums of several amounts: the item's other costs (ST, insurance, other, freight), its
    // total, the header's other values (II, insurance, other), as a number is written: fifteen
    // significant digits
    const double um = std::stod(v);
    for (const auto& [sql, vezes] : std::vector<std::pair<std::string, double>>{
             {"select EntOut " + o, 4}, {"select EntTot " + o, 5}, {"select EntIcmOut " + e, 4},
             {"select EntTot " + e, 5}, {"select EntOut from cdent000", 2}})
      EXPECT_NEAR(std::stod(Scalar("select cast((" + sql + ") as decimal(24,2))")), um * vezes, um * vezes * 2e-14 + 0.05)
          << sql;
  }
}

// A value the server refuses names its field and where it came from: the emitter's field, the
// header's total, the instalment, and the item with its field (written again item by item to
// find it). The columns are narrowed here as an older schema of a shop may have them.
TEST_F(Limites, ARefusedValueNamesItsFieldAndWhereItCameFromInTheNote) {
  Exec("alter table cdpes000 modify PesEndNum VARBINARY(15) NULL DEFAULT NULL");
  Exec("alter table cdent00do modify EntBasIcm DOUBLE(10,4) UNSIGNED DEFAULT 0.0000");
  Exec("alter table cdfor00p modify ForVal DOUBLE(10,2) DEFAULT 0.00");
  Exec("alter table cdent000 modify EntBas DOUBLE(10,2) DEFAULT 0.00");
  Reconecta();
  std::vector<std::string> mostradas;
  const auto mostra = TDM::ShowError;
  TDM::ShowError = [&](const std::string& m) { mostradas.push_back(m); };
  struct Caso {
    const char* nome;
    std::function<std::string(NFeCompra&)> nota;
    std::vector<std::string> mostrado;   // what the data module showed
    std::string recusa;                  // what the import says
  } casos[] = {
      {"número do endereço do emitente",
       [](NFeCompra& n) { return Troca(n.Xml(), "<nro>10</nro>", "<nro>RODOVIA SP 55 KM 120 GALPAO 3</nro>"); },
       {},
       "Erro na gravação da NFe : o fornecedor não pôde ser gravado\r\nO valor informado não cabe no campo "
       "PesEndNum (o número do endereço do emitente no XML); nada foi gravado."},
      {"base do ICMS do terceiro item",
       [](NFeCompra& n) {
         n.itens.resize(3);
         n.itens[1].cProd = "B2";
         n.itens[2].cProd = "C3";
         n.itens[2].icms = "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>1000000.00</vBC>"
                           "<pICMS>18.0000</pICMS><vICMS>21.60</vICMS></ICMS00>";
         return n.Xml();
       },
       {"O valor informado não cabe no campo EntBasIcm (a base do ICMS do item 3 no XML); nada foi gravado."},
       "Erro na importação do ítem 3\r\n Cód : C3\r\n Prod : ARROZ TIPO 1 5KG"},
      // a pack of more items than any int: the ratio stays beyond its column, never wraps
      {"embalagem do segundo item",
       [](NFeCompra& n) {
         n.itens.resize(2);
         n.itens[1].cProd = "B2";
         n.itens[1].qCom = "0.0001";
         n.itens[1].vUnCom = "1200000.0000000000";
         n.itens[1].qTrib = "99999999999.9999";
         n.itens[1].vUnTrib = "0.0000000012";
         return n.Xml();
       },
       {"O valor informado não cabe no campo EntCEmb (a embalagem comercial do item 2 no XML); nada foi gravado."},
       "Erro na importação do ítem 2\r\n Cód : B2\r\n Prod : ARROZ TIPO 1 5KG"},
      {"valor da duplicata",
       [](NFeCompra& n) {
         n.dups = {{"001", "2024-04-15", "100000000.00"}};
         return n.Xml();
       },
       {"O valor informado não cabe no campo ForVal (o valor da duplicata 001 no XML); nada foi gravado."},
       "Erro na gravação da NFe : Os títulos da nota não puderam ser gravados"},
      {"base do ICMS do total",
       [](NFeCompra& n) { return Troca(n.Xml(), "<vBC>0.00</vBC><vICMS>", "<vBC>100000000.00</vBC><vICMS>"); },
       {"O valor informado não cabe no campo EntBas (a base do ICMS do total no XML); nada foi gravado."},
       "Erro na gravação da NFe : Erro de Gavação do Cabeçario da Nota"},
  };
  const std::string antes = Contagens();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    mostradas.clear();
    NFeCompra n;
    const std::string arq = pasta_ / "nota-nfe.xml";
    SaveFile(arq, c.nota(n));
    EXPECT_EQ(Importa(arq), c.recusa);
    EXPECT_EQ(mostradas, c.mostrado);
    EXPECT_EQ(Contagens(), antes);
    EXPECT_TRUE(FileExists(arq));
  }
  TDM::ShowError = mostra;
}

// A failure the same work would meet again (a value the server refused, told already naming its
// field) is said without the advice to try again; a failure another try may get past keeps it.
TEST_F(Limites, TheAdviceToTryAgainGoesWhereAValueWasRefused) {
  Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (7,'DIST','11222333000181')");
  Exec("insert into cdfor000 (ForCod,ForCad) values (3,7)");
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntNot,EntTot,EntPrc,EntDat) values (9,1,3,1234,120,'N','2024-03-01')");
  Exec("insert into cdicm001 (IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot) values (1,9,'000','1102',18,120)");
  Exec("insert into cdcot000 (CotNum,CotDsc,CotSit) values (1,'FEIRA','A')");
  Produto(10, "7891000100103");
  const TAcumulador grupo{"000", "1102", 18, 120, 0, 0, 0, 0};
  TAcumulador enorme = grupo;
  enorme.tot = 1e16;
  TGravaItem item;
  item.oque = 1;
  item.fil = 1;
  item.ide = 9;
  item.codint = 10;
  item.und = "UN";
  item.v.qtd = 1e12;
  struct Caso {
    const char* nome;
    std::function<std::string()> faz;
    std::string mensagem;
  } casos[] = {
      {"quantidade da cotação", [] { return GravaLinhaCotacao(1, 10, 1e12, "01"); }, "Operação não pôde ser gravada !!!"},
      {"acumulador", [&] { return AlteraAcumulador(1, 9, grupo, enorme); },
       "Alterações não puderam ser executadas !!!"},
      {"filial que a entrada não guarda", [] { return TrocaFilialEntrada(9, 300); },
       "Alterações não puderam ser executadas !!!"},
      {"quantidade do ítem digitado", [&] { return GravaItemManual(item); }, "Erro na operação"},
      // a key taken by another group is no value refused: another key may go
      {"chave de outro grupo",
       [&] {
         Exec("insert into cdicm001 (IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot) values (1,9,'060','1403',0,50)");
         return AlteraAcumulador(1, 9, grupo, TAcumulador{"060", "1403", 0, 1, 1, 1, 1, 1});
       },
       "Alterações não puderam ser executadas, tente mais tarde !!!"},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.faz(), c.mensagem) << c.nome;
  EXPECT_EQ(Scalar("select concat((select count(*) from cdcot00d),'|',(select EntFil from cdent000),'|',"
                   "(select count(*) from cdent00d),'|',(select group_concat(round(IcmTot) order by IcmCST separator '/') "
                   "from cdicm001))"),
            "0|1|0|120/50");
}

}  // namespace
