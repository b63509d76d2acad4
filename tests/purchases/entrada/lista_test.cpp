// Whole-entry changes of the entries list and the entry form: delete, export and replacement of
// the archived XML, and moving an entry to another branch; each whole or not at all.
#include <gtest/gtest.h>

#include "purchases/entrada/uentlista.h"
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

TEST_F(Lista, AValidXmlReplacesTheArchiveAsItsBytesAfterEveryCheck) {
  NFeCompra n;
  struct Caso {
    const char* nome;
    NFeCompra nota;
    std::string inicio;
  };
  NFeCompra outroNum = n, outroTot = n, semProt = n, outroFor = n;
  outroNum.nNF = 99;
  outroTot.vNF = "121.00";
  outroTot.vProd = "121.00";
  semProt.cStat = 0;
  outroFor.emitCNPJ = "11444777000161";
  const Caso casos[] = {
      {"fornecedor", outroFor, "XML não correspondo a este fornecedor !!!"},
      {"numero", outroNum, "Número da nota fiscal difere com o da entrada"},
      {"total", outroTot, "Total da Nota difere da capa da nota lançada em 01-03-2024\r\n"},
      {"sem protocolo", semProt, "NF-e NÃO possui a chancela de autorização de uso pela RFB.\r\n"},
  };
  for (const Caso& c : casos) {
    std::string arq = Arquivo(c.nota);
    EXPECT_EQ(TrocaXmlEntrada(9, arq).substr(0, c.inicio.size()), c.inicio) << c.nome;
    EXPECT_TRUE(FileExists(arq));
    EXPECT_EQ(Scalar("select EntXml from cdent00x where EntIde=9"), "<velho/>") << c.nome;
  }
  // judged by its tree, as an import is: a comment naming our CNPJ is no recipient
  NFeCompra alheia = n;
  alheia.destCNPJ = "12345678000195";
  std::string comentario = alheia.Xml();
  comentario.insert(comentario.find("</ide>") + 6, "<!--<dest><CNPJ>99888777000166</CNPJ></dest>-->");
  std::string doctype = n.Xml();
  doctype.insert(doctype.find("?>") + 2, "<!DOCTYPE nfeProc [<!ENTITY X \"x\">]>");
  const std::pair<std::string, std::string> hostis[] = {
      {comentario, "Esta Nota Fiscal Eletrônica não pertence a esta loja ou a suas filiais\r\n e não pode ser importada"},
      {doctype, "Erro ao importar NF-e : O XML da NF-e não pode ter DOCTYPE"},
  };
  for (const auto& [xml, mensagem] : hostis) {
    const std::string arq = pasta_ / "hostil-nfe.xml";
    SaveFile(arq, xml);
    EXPECT_EQ(TrocaXmlEntrada(9, arq), mensagem);
    EXPECT_TRUE(FileExists(arq));
    EXPECT_EQ(Scalar("select EntXml from cdent00x where EntIde=9"), "<velho/>");
  }
  std::string arq = Arquivo(n, "nova-nfe.xml");
  const std::string bytes = LoadFile(arq);
  EXPECT_EQ(TrocaXmlEntrada(9, arq), "");
  EXPECT_FALSE(FileExists(arq));
  EXPECT_EQ(Linhas("select EntFil,EntArq,EntAut from cdent00x"), (std::vector<std::string>{"1|nova-nfe.xml|S"}));
  ASSERT_TRUE(ExportaXmlEntrada(1, 9, pasta_ / "exportado.xml"));
  EXPECT_EQ(LoadFile(pasta_ / "exportado.xml"), bytes);
  EXPECT_FALSE(ExportaXmlEntrada(2, 9, pasta_ / "nada.xml"));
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

}  // namespace
