#pragma once
// A small shop for the product and sales reports: five active products and an inactive one,
// a product without any group, subgroup or brand, two without stock rows, a group whose name
// holds a quote; till sales in branches 1 and 3 (branch 2 closed, so branch 3 is the second
// of the list), one returned line and one sale outside March 2024.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "support/screen_test.h"

namespace quirel::test {

class Vendas : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec("delete from cdfil000 where FilCod=2");
    Filial(3, "PRAIA");
    Reconecta();
    Exec("insert into cdgrp000 (GrpCod,GrpDsc) values (10,'BEBIDAS'),(11,'D''AGUA')");
    Exec("insert into cdgrp001 (GrpCod,GrpDsc,GrpTip) values (20,'CERVEJAS','N'),(21,'SUCOS','N')");
    Exec("insert into cdmar000 (MarCod,MarDsc) values (30,'SOL'),(31,'LUA')");
    Exec("replace into tbtip015 (TipCod,TipDsc) values ('01','TRIBUTAVEL'),('04','MONOFASICA')");
    Exec("insert into cdpes000 (PesCod,PesNom) values (50,'DISTRIBUIDORA SOL LTDA')");
    Exec("insert into cdfor000 (ForCod,ForCad,ForRaz) values (5,50,'DISTRIBUIDORA SOL'),(6,0,'ATACADO LUA')");
    // code, description, group, subgroup, brand, PIS, cost, price, supplier, active
    Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PreGrp,PreSbg,PreMar,PrePisCod,PreCst,PreVnd,PreFor,PreAtv,"
         "PreUnd,PreImp) values "
         "(1,7891000000011,'AGUA MINERAL',11,21,30,4,1,2,5,'S','UN',1),"
         "(2,7891000000022,'CERVEJA PILSEN',10,20,31,4,3,5,6,'S','UN',1),"
         "(3,7891000000033,'SUCO UVA',10,21,30,1,2,4,6,'S','UN',1),"
         "(4,7891000000044,'ARROZ',0,0,0,1,2,3,5,'S','Kg',1),"
         "(5,7891000000055,'FEIJAO',10,20,31,1,4,6,5,'N','UN',1),"
         "(6,7891000000066,'VINAGRE',10,21,31,1,1,2,6,'S','UN',1)");
    // Stock rows: AGUA 10 and -4 (6, minimum 6), CERVEJA -2, ARROZ zero under a minimum of 5,
    // FEIJAO 7; SUCO and VINAGRE have none.
    Exec("insert into cdpre00e (PreFil,PreCod,PreQtd,PreMin,PreMax) values "
         "(1,1,10,3,20),(2,1,-4,3,0),(1,2,-2,0,0),(2,2,0,0,0),(1,4,0,5,9),(2,4,0,0,0),(1,5,7,0,0)");
    int seq = 0;
    auto item = [&](int fil, const char* dat, int cod, double qtd, double bai, double tot, double cst,
                    const char* dev) {
      ++seq;
      Exec("insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupQtd,CupBai,CupTot,CupCst,"
           "CupDev) values (1,'20240310080000',1," + std::to_string(seq) + "," + std::to_string(fil) + ",'" + dat +
           "'," + std::to_string(cod) + "," + std::to_string(qtd) + "," + std::to_string(bai) + "," +
           std::to_string(tot) + "," + std::to_string(cst) + ",'" + dev + "')");
    };
    item(1, "2024-03-10", 1, 2, 6, 24, 1, "N");     // two packs of 6: 12 units, cost 12
    item(3, "2024-03-10", 1, 1, 1, 2.5, 1, "N");
    item(1, "2024-03-11", 2, 3, 1, 15, 3, "N");
    item(1, "2024-03-11", 2, 1, 1, 5, 3, "S");      // returned
    item(1, "2024-03-12", 4, 10, 1, 30, 2, "N");    // no group, subgroup nor brand
    item(1, "2024-04-01", 3, 1, 1, 4, 2, "N");      // after March
    item(3, "2024-03-15", 3, 4, 1, 16, 0, "N");     // no cost
    Exec("insert into cdcot000 (CotNum,CotDsc,CotSit,CotDti,CotQtd) values (1,'FEIRA DE MARCO','A','2024-03-01','S'),"
         "(2,'VELHA','F','2024-01-01','S')");
  }

  // The codes of the dataset's rows (as filtered), in order: "1,4,2".
  static std::string Codigos(TDataSet& d) {
    std::string r;
    for (d.First(); !d.Eof(); d.Next()) r += (r.empty() ? "" : ",") + d.FieldByName("PreCod").AsString();
    d.First();
    return r;
  }
  // The fields of the row of product `cod`, joined by "|".
  static std::string Linha(TDataSet& d, int cod, std::vector<const char*> campos) {
    std::string r;
    for (d.First(); !d.Eof(); d.Next()) {
      if (d.FieldByName("PreCod").AsInteger() != cod) continue;
      for (size_t i = 0; i < campos.size(); ++i) r += (i ? "|" : "") + d.FieldByName(campos[i]).AsString();
      break;
    }
    d.First();
    return r;
  }
  // The text of a PDF, as pdftotext -layout reads it.
  std::string TextoPdf(const std::string& pdf) {
    const std::string txt = pdf + ".txt";
    if (std::system(("pdftotext -layout " + pdf + " " + txt).c_str()) != 0) return "";
    return LoadFile(txt);
  }
};

}  // namespace quirel::test
