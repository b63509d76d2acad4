#pragma once
// A small shop for the SPED generation: two branches, a period row for each, participants (one
// without a known city, one in both an entry and a note, an ICMS taxpayer with a CPF), products with a valid EAN-13, a wrong
// check digit and an 8-digit code, processed and unprocessed entries, notes of every status and
// till coupons (one without items, one of a deleted product), in January 2024.
#include "core/banco/banco.h"

#include <string>

namespace sped_teste {

inline const char* kChaveEntrada = "35240133000167000101550010000012341000012340";

// The statements of the shop (the test fixture runs them).
inline std::vector<std::string> SentencasLoja() {
  return {
      "replace into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE,CidNac,CidNacIBGE) values "
      "('3550308','SAO PAULO','SP','35','BRASIL','1058'),"
      "('3304557','RIO DE JANEIRO','RJ','33','BRASIL','1058')",
      "replace into cdfil000 (FilCod,FilRaz,FilFan,FilRed,FilAtu,FilCGC,FilIns,FilInsMun,FilEnd,"
      "FilEndNum,FilBai,FilCep,FilMunIBG,FilTel,FilEma,FilInd,FilCntNom,FilCntCpf,FilCntCrc,"
      "FilCntCep,FilCntEnd,FilCntEndNum,FilCntBai,FilCntTel,FilCntEmC,FilCntCid,FilPrfSpd) values "
      "(1,'MERCADO BOM PRECO LTDA','BOM PRECO','MATRIZ','S','11222333000181','110042490114','',"
      "'AV PAULISTA','1000','BELA VISTA','01310100','3550308','1133334444','loja@bompreco.com.br',"
      "'N','JOAO CONTADOR','52998224725','1SP123456','01310200','RUA AUGUSTA','50','CONSOLACAO',"
      "'1144445555','contador@exemplo.com.br','3550308','B'),"
      "(2,'MERCADO BOM PRECO LTDA','BOM PRECO RIO','FILIAL RJ','N','11222333000262','','',"
      "'RUA DO OUVIDOR','10','CENTRO','20040030','3304557','','','N','JOAO CONTADOR',"
      "'52998224725','1SP123456','01310200','RUA AUGUSTA','50','CONSOLACAO','1144445555',"
      "'contador@exemplo.com.br','3550308','C')",
      "insert into cdspd0f0 (SpdFil,SpdRef,SpdDti,SpdDtf,SpdSta) values "
      "(1,'2401','2024-01-01','2024-01-31','N'),(1,'2312','2023-12-01','2023-12-31','G'),"
      "(2,'2401','2024-01-01','2024-01-31','N')",
      "insert into cdpes000 (PesCod,PesNom,PesCnt,PesCPFJ,PesDoc,PesSuf,PesEnd,PesEndNum,PesCmp,"
      "PesBai,PesEst,PesCidIBGE) values "
      "(10,'DISTRIBUIDORA ALFA LTDA','S','33.000.167/0001-01','99999993','','RUA DO MERCADO','10',"
      "'','CENTRO','RJ','3304557'),"
      "(20,'MARIA DA SILVA','N','111.444.777-35','123456789','','RUA DAS FLORES','5','AP 12',"
      "'MOOCA','SP','3550308'),"
      "(30,'SITIO SEM CIDADE','S','52998224725','','','ESTRADA VELHA','KM 3','','ZONA RURAL','SP',"
      "'3599999'),"
      "(40,'FORNECEDOR DO RIO','S','33000167000101','','','RUA X','1','','CENTRO','RJ','3304557')",
      "insert into cdicm000 (IcmCod,IcmDsc,IcmImp,IcmAlq) values (1,'18%','TT',18),(2,'ST','FF',0)",
      "replace into tbtip003 (TipCod,TipDsc) values ('UN','UNIDADE'),('CX','CAIXA'),"
      "('KG','QUILOGRAMA')",
      "insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreImp,PreNcm,PreTipIte) values "
      "(1001,7894900011517,'ARROZ TIPO 1 5KG','UN',1,'10063021','00'),"
      "(1002,7894900011518,'FEIJAO CARIOCA 1KG','UN',2,'07133319','00'),"
      "(1003,12345678,'SACOLA PLASTICA','UN',9,'39232190','7'),"
      "(1004,7891000010006,'SO NA FILIAL 2','UN',1,'','00')",
      "replace into tbtip026 (TipCod,TipDsc) values (1102,'COMPRA PARA COMERCIALIZACAO')",
      // Entries: two processed of branch 1, one unprocessed, one of branch 2.
      "insert into cdent000 (EntIde,EntFil,EntDat,EntNot,EntNotSer,EntNotDt,EntChv,EntPrc,EntFat,"
      "EntTot,EntIpi,EntCpe,EntNotMod) values "
      "(1,1,'2024-01-10',1234,'1','2024-01-08','" +
          std::string(kChaveEntrada) +
          "','S','P',150.5,5,10,55),"
          "(2,1,'2024-01-20',77,'','2024-01-19','','S','V',20,0,30,1),"
          "(3,1,'2024-01-21',78,'1','2024-01-21','','N','V',99,0,10,55),"
          "(4,2,'2024-01-12',900,'1','2024-01-12','','S','P',300,0,40,55)",
      "insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntUnd,EntEmb,EntCFOP) values "
      "(1,1,1,1001,10,'UN',1,'1102'),(1,2,1,1002,2,'CX',12,'1102'),(2,1,1,1003,5,'KG',1,'1102'),"
      "(3,1,1,1002,1,'UN',1,'1403'),(4,1,2,1004,6,'CX',6,'2102')",
      // Notes of branch 1 in every status, and one of branch 2.
      "insert into cdnot000 (NotFil,NotOrd,NotNum,NotSer,NotMod,NotID,NotSta,NotDtEmi,NotE_S,NotCpe,"
      "NotTot,NotIpi) values "
      "(1,1,7,1,55,'NFe35240111222333000181550010000000071000000071','A','2024-01-15','S',20,80,0),"
      "(1,2,8,1,55,'NFe35240111222333000181550010000000081000000088','C','2024-01-16','S',20,50,0),"
      "(1,3,9,1,55,'NFe35240111222333000181550010000000091000000094','G','2024-01-17','S',20,60,0),"
      "(1,4,10,1,55,'','D','2024-01-18','S',20,70,0),"
      "(1,5,11,1,55,'','N','2024-01-18','S',20,70,0),"
      "(1,6,12,1,55,'','S','2024-01-18','S',20,70,0),"
      "(1,7,13,1,55,'NFe35240111222333000181550010000000131000000130','A','2024-01-22','E',10,12,1),"
      "(2,1,7,1,55,'NFe33240111222333000262550010000000071000000075','A','2024-01-15','S',40,9,0)",
      // Coupons: branch 1 with items, one without items, one of a deleted product; branch 2.
      "insert into cdcup000 (CupPdv,CupDHA,CupTrn,CupCup,CupFil,CupDat,CupTip,CupDev,CupTot) values "
      "(1,'20240102080000',1,501,1,'2024-01-02','V','N',30),"
      "(1,'20240102080000',2,502,1,'2024-01-02','V','N',0),"
      "(1,'20240102080000',3,503,1,'2024-01-02','V','N',5),"
      "(2,'20240103080000',1,601,2,'2024-01-03','V','N',7)",
      "insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupUnd,CupEmb,"
      "CupQtd,CupDev) values "
      "(1,'20240102080000',1,1,1,'2024-01-02',1001,'UN',1,1,'N'),"
      "(1,'20240102080000',1,2,1,'2024-01-02',1002,'CX',6,1,'N'),"
      "(1,'20240102080000',3,1,1,'2024-01-02',9999,'UN',1,1,'N'),"
      "(2,'20240103080000',1,1,2,'2024-01-03',1004,'KG',1,1,'N')",
  };
}

}  // namespace sped_teste
