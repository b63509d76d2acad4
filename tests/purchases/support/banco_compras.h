#pragma once
// A database for the purchase tests: the data module on a database of its own at the newest
// schema, the branch that the fixtures' documents are addressed to, units, ICMS codes and a few
// products, the scripted driver answering the dialogs, and a folder for the XML files.
#include <memory>
#include <string>

#include "core/banco/banco.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/scripted.h"
#include "purchases/support/nfe_compra.h"
#include "support/temp_folder.h"

namespace quirel::test {

class BancoCompras : public BancoServicos {
protected:
  void SetUp() override {
    BancoServicos::SetUp();
    Exec("insert into cdfil000 (FilCod,FilRaz,FilFan,FilRed,FilCGC,FilCrt,FilAtu) values "
         "(1,'Mercado Sol Ltda','Mercado Sol','SOL','99888777000166','3','S'),"
         "(2,'Mercado Sol Bairro','Sol Bairro','BAIRRO','99888777000247','3','N')");
    Exec("replace into tbtip003 (TipCod,TipDsc,TipTip) values ('UN','UNIDADE','N'),('CX','CAIXA','N'),"
         "('KG','QUILO','P')");
    Exec("insert into cdicm000 (IcmCod,IcmDsc,IcmImp,IcmAlq,IcmBas) values (1,'TRIBUTADO 18','18',18,100),"
         "(2,'SUBSTITUICAO','FF',0,100),(3,'ISENTO','II',0,100),(4,'REDUZIDO 18','09',18,50),"
         "(5,'TRIBUTADO 07','07',7,100)");
    Reconecta();
  }

  // A product with its stock row in branch 1.
  void Produto(int cod, const std::string& cba, const std::string& und = "UN", double vnd = 10, double lcr = 30,
               int imp = 1, const std::string& ncm = "10063021") {
    Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreVnd,PreLcr,PreImp,PreNcm,PreAtv) values (" +
         std::to_string(cod) + "," + cba + ",'PRODUTO " + std::to_string(cod) + "','" + und + "'," +
         std::to_string(vnd) + "," + std::to_string(lcr) + "," + std::to_string(imp) + ",'" + ncm + "','S')");
    Exec("insert into cdpre00e (PreCod,PreFil,PreQtd) values (" + std::to_string(cod) + ",1,0)");
  }

  // Writes the document into the work folder and returns the file's name.
  std::string Arquivo(const NFeCompra& n, const std::string& nome = "nota-nfe.xml") {
    std::string p = pasta_.Path() + "/" + nome;
    SaveFile(p, n.Xml());
    return p;
  }

  // Row counts of every table an import writes.
  std::string Contagens() {
    return Scalar("select concat((select count(*) from cdent000),'/',(select count(*) from cdent00d),'/',"
                  "(select count(*) from cdent00do),'/',(select count(*) from cdent00x),'/',"
                  "(select count(*) from cdfor00p),'/',(select count(*) from cdfor000),'/',"
                  "(select count(*) from cdpes000))");
  }

  TScriptedDriver drv_;
  TempFolder pasta_;
};

}  // namespace quirel::test
