// Whole-entry changes of the entries list and the entry form: delete, export and replacement of
// the archived XML, and moving an entry to another branch; each whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "purchases/entrada/uentlista.h"
#include "purchases/entrada/uentmanual.h"
#include "purchases/support/banco_compras.h"

using quirel::test::BancoCompras;
using quirel::test::NFeCompra;

namespace {

class Lista : public BancoCompras {
protected:
  void SetUp() override {
    BancoCompras::SetUp();
    Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (7,'DIST','11222333000181')");
    Exec("insert into cdfor000 (ForCod,ForCad) values (3,7)");
    Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntNot,EntTot,EntPrc,EntDat) values "
         "(9,1,3,1234,120,'N','2024-03-01')");
    Exec("insert into cdent00d (EntIde,EntIte,EntFil) values (9,1,1),(9,2,1)");
    Exec("insert into cdent00do (EntFil,EntIde,EntIte) values (1,9,1),(1,9,2)");
    Exec("insert into cdent00x (EntFil,EntIde,EntArq,EntAut,EntXml) values (1,9,'velho.xml','N','<velho/>')");
    Exec("insert into cdfor00p (ForCod,ForIde,ForDoc,ForDes,ForFil,ForSit) values (3,9,1234,1,1,'A')");
    Exec("insert into cdicm001 (IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot) values (1,9,'000','1102',18,120)");
  }
  // Replaces entry 9's XML as the list does (branch 1), answering `sim` to the question, which
  // is kept in pergunta_.
  std::string Troca(const std::string& arq, bool sim = true) {
    return TrocaXmlEntrada(9, 1, arq, [&](const std::string& p) {
      pergunta_ = p;
      return sim;
    });
  }
  // The XMLs kept in the folder of deleted and replaced entries: name and bytes.
  std::vector<std::string> Guardados() {
    std::vector<std::string> r;
    if (!DirectoryExists(PastaEntradasExcluidas())) return r;
    for (const auto& e : std::filesystem::directory_iterator(PastaEntradasExcluidas()))
      r.push_back(e.path().filename().string() + ":" + LoadFile(e.path().string()));
    std::sort(r.begin(), r.end());
    return r;
  }
  std::string pergunta_;
  std::string Contagens9() {
    return Scalar("select concat((select count(*) from cdent000 where EntIde=9),'/',"
                  "(select count(*) from cdent00d where EntIde=9),'/',(select count(*) from cdent00do where EntIde=9),"
                  "'/',(select count(*) from cdent00x where EntIde=9),'/',(select count(*) from cdfor00p where "
                  "ForIde=9),'/',(select count(*) from cdicm001 where IcmIde=9))");
  }
};

TEST_F(Lista, DeletingRefusesAPaidTitleAndOtherwiseRemovesEverythingOfTheEntryTogether) {
  Exec("update cdfor00p set ForVap=120,ForDtp='2024-03-05'");
  EXPECT_EQ(ExcluiEntrada(9), "Entrada com título pago, exclusão impossível !!!");
  EXPECT_EQ(Contagens9(), "1/2/2/1/1/1");
  Exec("update cdfor00p set ForVap=0,ForDtp=NULL");
  Exec("create trigger falha before delete on cdfor00p for each row signal sqlstate '45000' set message_text='x'");
  EXPECT_NE(ExcluiEntrada(9), "");
  EXPECT_EQ(Contagens9(), "1/2/2/1/1/1");
  Exec("drop trigger falha");
  EXPECT_EQ(ExcluiEntrada(9), "");
  EXPECT_EQ(Contagens9(), "0/0/0/0/0/0");
}

// Only the entry's own authorised note replaces its archive: every check an import makes of the
// file, then the entry's branch as recipient, supplier, key (or series and number), other
// entries, total and authorisation. The question comes before anything is replaced; a "no"
// changes nothing; the archive replaced is kept in the folder of deleted entries' XMLs, never
// lost.
TEST_F(Lista, AValidXmlReplacesTheArchiveAsItsBytesAfterEveryCheck) {
  NFeCompra n;
  struct Caso {
    const char* nome;
    std::string xml;
    std::string inicio;
  };
  auto com = [&](const std::function<void(NFeCompra&)>& muda) {
    NFeCompra m = n;
    muda(m);
    return m.Xml();
  };
  const std::string protocolo = n.Xml().substr(n.Xml().find("<protNFe"), n.Xml().find("</protNFe>") + 10 -
                                                                           n.Xml().find("<protNFe"));
  std::string cancelamento = protocolo;
  cancelamento.replace(cancelamento.find("<cStat>100</cStat>"), 18, "<cStat>101</cStat>");
  std::string doctype = n.Xml();
  doctype.insert(doctype.find("?>") + 2, "<!DOCTYPE nfeProc [<!ENTITY X \"x\">]>");
  NFeCompra alheia = n;
  alheia.destCNPJ = "12345678000195";
  std::string comentario = alheia.Xml();
  comentario.insert(comentario.find("</ide>") + 6, "<!--<dest><CNPJ>99888777000166</CNPJ></dest>-->");
  const std::string kSemChancela = "NF-e NÃO possui a chancela de autorização de uso pela RFB.\r\n";
  const Caso casos[] = {
      {"fornecedor", com([](NFeCompra& m) { m.emitCNPJ = "11444777000161"; }),
       "XML não correspondo a este fornecedor !!!"},
      {"numero", com([](NFeCompra& m) { m.nNF = 99; }), "Número da nota fiscal difere com o da entrada"},
      {"total", com([](NFeCompra& m) { m.vNF = m.vProd = "121.00"; }),
       "Total da Nota difere da capa da nota lançada em 01-03-2024\r\n"},
      {"sem protocolo", com([](NFeCompra& m) { m.cStat = 0; }), kSemChancela},
      {"homologacao", com([](NFeCompra& m) { m.tpAmb = 2; }),
       "Esta Nota Fiscal Eletrônica foi emitida em ambiente de homologação\r\n e não pode ser importada !!!"},
      {"cancelada", com([](NFeCompra& m) { m.cStat = 101; }), "NF-e está cancelada ou foi denegada pela RFB."},
      {"protocolo sem numero", [&] {
         std::string x = n.Xml();
         return x.replace(x.find("<nProt>"), x.find("</nProt>") - x.find("<nProt>"), "<nProt>");
       }(), kSemChancela},
      {"cancelamento depois da autorizacao", [&] {
         std::string x = n.Xml();
         return x.insert(x.find("</protNFe>") + 10, cancelamento);
       }(), "Erro ao importar NF-e : Erro no carregamento do XML o arquivo contém mais de um protocolo de autorização"},
      {"outra nota de outra entrada", com([](NFeCompra& m) { m.nNF = 4321; }),
       "Esta nota já foi lançada em outra entrada!!!"},
      {"DOCTYPE", doctype, "Erro ao importar NF-e : O XML da NF-e não pode ter DOCTYPE"},
      // judged by its tree, as an import is: a comment naming our CNPJ is no recipient
      {"comentario", comentario,
       "Esta Nota Fiscal Eletrônica não pertence a esta loja ou a suas filiais\r\n e não pode ser importada"},
      // the note of another branch of the shop is no note of this entry's branch
      {"outra filial", com([](NFeCompra& m) { m.destCNPJ = "99888777000247"; }),
       "Esta Nota Fiscal Eletrônica é destinada à filial 2, não à filial 1 desta entrada !!!"},
  };
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntNot,EntTot,EntPrc,EntDat) values "
       "(10,1,3,4321,120,'S','2024-03-01')");
  for (const Caso& c : casos) {
    const std::string arq = pasta_ / "nova-nfe.xml";
    SaveFile(arq, c.xml);
    pergunta_.clear();
    EXPECT_EQ(Troca(arq).substr(0, c.inicio.size()), c.inicio) << c.nome;
    EXPECT_EQ(pergunta_, "") << c.nome;
    EXPECT_TRUE(FileExists(arq));
    EXPECT_EQ(Scalar("select EntXml from cdent00x where EntIde=9"), "<velho/>") << c.nome;
  }
  Exec("delete from cdent000 where EntIde=10");
  // an entry with a key takes only the note of that key (here the same note under another
  // random code, its supplier, number and total the same)
  Exec("update cdent000 set EntChv='" + n.Chave() + "' where EntIde=9");
  NFeCompra copia = n;
  copia.cNF = 87654321;
  std::string arq = Arquivo(copia, "copia-nfe.xml");
  EXPECT_EQ(Troca(arq), "A chave de acesso do XML não é a da entrada (XML: " + copia.Chave() + ", entrada: " +
                            n.Chave() + ")");
  // an entry without one, its series and number
  Exec("update cdent000 set EntChv='',EntNotSer='2' where EntIde=9");
  arq = Arquivo(n, "nova-nfe.xml");
  EXPECT_EQ(Troca(arq), "Série da nota fiscal difere com a da entrada");
  Exec("update cdent000 set EntNotSer='1' where EntIde=9");
  // asked first; "no" leaves everything
  EXPECT_EQ(Troca(arq, false), "Cancelado pelo Usuário");
  EXPECT_EQ(pergunta_, "A entrada 0009 já tem o XML \"velho.xml\" arquivado.\r\nTrocar pelo XML \"nova-nfe.xml\"? O "
                       "XML arquivado será guardado em " + PastaEntradasExcluidas() + ".");
  EXPECT_TRUE(FileExists(arq));
  EXPECT_EQ(Scalar("select EntXml from cdent00x where EntIde=9"), "<velho/>");
  EXPECT_EQ(Guardados(), std::vector<std::string>{});
  // yes: the new bytes archived, the file gone, the old archive kept
  const std::string bytes = LoadFile(arq);
  EXPECT_EQ(Troca(arq), "");
  EXPECT_FALSE(FileExists(arq));
  EXPECT_EQ(Linhas("select EntFil,EntArq,EntAut from cdent00x"), (std::vector<std::string>{"1|nova-nfe.xml|S"}));
  EXPECT_EQ(Guardados(), (std::vector<std::string>{"entrada-9-substituido-nfe.xml:<velho/>"}));
  ASSERT_TRUE(ExportaXmlEntrada(1, 9, pasta_ / "exportado.xml"));
  EXPECT_EQ(LoadFile(pasta_ / "exportado.xml"), bytes);
  EXPECT_FALSE(ExportaXmlEntrada(2, 9, pasta_ / "nada.xml"));
  // replaced again (a processed entry too): each replaced archive keeps a file of its own
  Exec("update cdent000 set EntPrc='S' where EntIde=9");
  Exec("update cdent00x set EntXml='<segundo/>' where EntIde=9");
  arq = Arquivo(n, "terceira-nfe.xml");
  EXPECT_EQ(Troca(arq), "");
  Exec("update cdent00x set EntXml='<terceiro/>' where EntIde=9");
  arq = Arquivo(n, "quarta-nfe.xml");
  EXPECT_EQ(Troca(arq), "");
  EXPECT_EQ(Guardados(), (std::vector<std::string>{"entrada-9-substituido-entrada-9-2-nfe.xml:<terceiro/>",
                                                   "entrada-9-substituido-entrada-9-nfe.xml:<segundo/>",
                                                   "entrada-9-substituido-nfe.xml:<velho/>"}));
  // a file whose comment holds another total is archived as it was judged, without the comment
  std::string comentado = n.Xml();
  comentado.insert(comentado.find("<vNF>"), "<!--<vNF>7777.77</vNF>-->");
  arq = pasta_ / "quinta-nfe.xml";
  SaveFile(arq, comentado);
  EXPECT_EQ(Troca(arq), "");
  const std::string arquivado = Scalar("select EntXml from cdent00x where EntIde=9");
  EXPECT_EQ(arquivado.find("7777.77"), std::string::npos);
  EXPECT_NE(arquivado.find("<vProd>120.00</vProd><vFrete>0.00</vFrete>"), std::string::npos);
  ASSERT_TRUE(ExportaXmlEntrada(1, 9, pasta_ / "exportado.xml"));
  EXPECT_EQ(LoadFile(pasta_ / "exportado.xml"), arquivado);
}

TEST_F(Lista, MovingAnEntryToAnotherBranchMovesEveryTableOrNone) {
  Exec("create trigger falha before update on cdfor00p for each row signal sqlstate '45000' set message_text='x'");
  EXPECT_NE(TrocaFilialEntrada(9, 2), "");
  Exec("drop trigger falha");
  const char* filiais =
      "select concat((select EntFil from cdent000 where EntIde=9),(select min(EntFil) from cdent00d where EntIde=9),"
      "(select min(EntFil) from cdent00do where EntIde=9),(select EntFil from cdent00x where EntIde=9),"
      "(select IcmFil from cdicm001 where IcmIde=9),(select ForFil from cdfor00p where ForIde=9))";
  EXPECT_EQ(Scalar(filiais), "111111");
  EXPECT_EQ(TrocaFilialEntrada(9, 2), "");
  EXPECT_EQ(Scalar(filiais), "222222");
}

// An entry taken in from its supplier's XML belongs to the branch the note is addressed to: moved
// from the list or through the header's branch, it is refused as the XML swap refuses a note of
// another branch, and nothing of it moves (the header's other changes neither). An entry typed by
// hand, without XML, moves whole; so does one whose note is addressed to the branch it goes to.
TEST_F(Lista, AnEntryStaysInTheBranchItsNoteIsAddressedTo) {
  NFeCompra n;
  NFeCompra daFilial2 = n;
  daFilial2.destCNPJ = "99888777000247";
  const std::string recusa = "Esta Nota Fiscal Eletrônica é destinada à filial 1, não à filial 2 desta entrada !!!";
  auto pelaLista = [] { return TrocaFilialEntrada(9, 2); };
  auto pelaCapa = [] {
    TCapaEntrada c;
    c.ide = 9;
    c.forCod = 3;
    c.forPes = 7;
    c.fil = 2;
    c.tot = 120;
    c.nota = 1235;
    c.dat = EncodeDate(2024, 3, 1);
    return GravaCapaEntrada(c);
  };
  struct Caso {
    const char* nome;
    std::string xml;   // the archived XML; "" for an entry typed by hand
    std::function<std::string()> move;
    std::string mensagem, filiais, nota;
  } casos[] = {
      {"importada, pela lista", n.Xml(), pelaLista, recusa, "111111", "1234"},
      {"importada, pela capa", n.Xml(), pelaCapa, recusa, "111111", "1234"},
      {"digitada, pela lista", "", pelaLista, "", "222222", "1234"},
      {"digitada, pela capa", "", pelaCapa, "", "222222", "1235"},
      // a note of branch 2 taken into branch 1 before the import kept the recipient's branch
      {"nota da filial 2, pela capa", daFilial2.Xml(), pelaCapa, "", "222222", "1235"},
  };
  const char* filiais =
      "select concat((select EntFil from cdent000 where EntIde=9),(select min(EntFil) from cdent00d where EntIde=9),"
      "(select min(EntFil) from cdent00do where EntIde=9),ifnull((select EntFil from cdent00x where EntIde=9),"
      "(select EntFil from cdent000 where EntIde=9)),(select IcmFil from cdicm001 where IcmIde=9),"
      "(select ForFil from cdfor00p where ForIde=9))";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("update cdent000 set EntFil=1,EntNot=1234 where EntIde=9");
    Exec("update cdent00d set EntFil=1 where EntIde=9");
    Exec("update cdent00do set EntFil=1 where EntIde=9");
    Exec("update cdicm001 set IcmFil=1 where IcmIde=9");
    Exec("update cdfor00p set ForFil=1 where ForIde=9");
    Exec("delete from cdent00x where EntIde=9");
    if (!c.xml.empty())
      Exec("insert into cdent00x (EntFil,EntIde,EntArq,EntAut,EntXml) values (1,9,'nota-nfe.xml','S'," +
           QuotedStr(c.xml) + ")");
    EXPECT_EQ(c.move(), c.mensagem);
    EXPECT_EQ(Scalar(filiais), c.filiais);
    EXPECT_EQ(Scalar("select EntNot from cdent000 where EntIde=9"), c.nota);
  }
}

}  // namespace
