// Tables that exist before the first upgrade step, created for a new database; the numbered
// steps then alter them and create the rest. Only the columns present before the steps are here:
// a column a step adds is left to that step, so a new database passes the steps as an installed
// one did.
//
// Choices made here where the table descriptions give only the form a column is shown in:
// - "integer" INT, "tiny integer" TINYINT UNSIGNED, "small integer" SMALLINT, "big integer"
//   BIGINT, all DEFAULT 0 (key columns NOT NULL);
// - "number" (amounts, quantities, rates) DOUBLE(15,4) DEFAULT 0: four decimals keep the
//   program's fixed-point amounts and the three-decimal quantities exactly;
// - "text of N" CHAR(N) DEFAULT ''; a text without a length gets the width its screen or its
//   NF-e field needs (names 60, documents 20, e-mail 100, notes 100);
// - flags CHAR(1) with the value of a new row as default ('S' for "active", 'N' otherwise);
// - dates DATE, date-times DATETIME, times TIME, all nullable;
// - pictures and XML MEDIUMBLOB: an NF-e with many items or a photo passes the 64 KB of a BLOB;
// - keys: the key each description names; tables described by a row identity without a
//   declared key get that identity as primary key, except where a step declares the key
//   later (cdcup00p, cdorc00d, cdpre00ed, cdent00d), which get a plain index instead;
// - tbsis000 gets its single row, with an empty version, so that the steps' stamps have a row
//   to write into.
// Text columns use the database's character set (utf8mb4 on the program's server).
#include "core/schema/esquema.h"

namespace esquema {

// Hands out the base statements in the order they must run. CriaBase passes the list through
// JuntaSentencas and runs each result with FazTransacao, for an empty database, for one that shows
// none of the steps' own tables and for one without data. The last two may already hold some of
// these tables, hence "if not exists": where cdcli000 exists and cdpet000 does not, the first
// keeps its columns and rows and only the second is created. An edit here therefore reaches new
// tables only; an installed database needs a numbered step for the same change.
const std::vector<std::string>& SentencasBase() {
  // Built once, on the first call. Order matters: the cdtrf00d numbering entry follows that
  // table's creation, and the closing insert needs tbsis000; its "not exists" test keeps a second
  // run from adding another row. Keep the comma after each entry, since C++ joins neighbouring
  // literals into one string and two statements would silently become one. Don't add a column here
  // that a step adds: the step's "alter table" would be refused with 1060, which FalhaTolerada
  // accepts, so the step would be stamped although any other change in that same statement was not
  // made.
  static const std::vector<std::string> s = {
      // ---- products, prices and stock
      R"(create table if not exists cdpre000 (
  PreCod INT NOT NULL DEFAULT 0,
  PreCba BIGINT DEFAULT 0,
  PreDsc CHAR(40) DEFAULT '',
  PreRef CHAR(20) DEFAULT '',
  PreAtv CHAR(1) DEFAULT 'S',
  PreDer CHAR(1) DEFAULT 'N',
  PreDsb CHAR(40) DEFAULT '',
  PreSec CHAR(3) DEFAULT '',
  PreGrp INT DEFAULT 0,
  PreSbg INT DEFAULT 0,
  PreMar INT DEFAULT 0,
  PreFor INT DEFAULT 0,
  PreUnd CHAR(3) DEFAULT '',
  PreCst DOUBLE(15,4) DEFAULT 0,
  PreVnd DOUBLE(15,4) DEFAULT 0,
  PreVnP DOUBLE(15,4) DEFAULT 0,
  PreLcr DOUBLE(15,4) DEFAULT 0,
  PreImp TINYINT UNSIGNED DEFAULT 0,
  PreOri CHAR(1) DEFAULT '0',
  PreNcm CHAR(8) DEFAULT '',
  PrePISCod INT DEFAULT 0,
  PrePISAlq DOUBLE(15,4) DEFAULT 0,
  PreCOFCod INT DEFAULT 0,
  PreCOFAlq DOUBLE(15,4) DEFAULT 0,
  PreImpTot DOUBLE(15,4) DEFAULT 0,
  PreVal INT DEFAULT 0,
  PreBalSet CHAR(30) DEFAULT '',
  PreBalInd INT DEFAULT 0,
  PreBalTec INT DEFAULT 0,
  PRIMARY KEY (PreCod),
  KEY PorCba (PreCba),
  KEY PorDsc (PreDsc)
);)",
      R"(create table if not exists cdpre00e (
  PreCod INT NOT NULL DEFAULT 0,
  PreFil TINYINT UNSIGNED NOT NULL DEFAULT 0,
  PreQtd DOUBLE(15,4) DEFAULT 0,
  PreCst DOUBLE(15,4) DEFAULT 0,
  PreCsm DOUBLE(15,4) DEFAULT 0,
  PreMin DOUBLE(15,4) DEFAULT 0,
  PreMax DOUBLE(15,4) DEFAULT 0,
  PreUltCmp DATE,
  PreUltVnd DATE,
  PRIMARY KEY (PreCod, PreFil)
);)",
      R"(create table if not exists cdpre00ed (
  PreFil TINYINT UNSIGNED NOT NULL DEFAULT 0,
  PreCod INT NOT NULL DEFAULT 0,
  PreDat DATE NOT NULL,
  PreQtd DOUBLE(15,4) DEFAULT 0,
  PreCsm DOUBLE(15,4) DEFAULT 0,
  KEY PorPro (PreFil, PreCod, PreDat)
);)",
      R"(create table if not exists cdpre00m (
  PreCod INT NOT NULL DEFAULT 0,
  PreFil TINYINT UNSIGNED DEFAULT 0,
  PreDat DATE,
  PreE_S CHAR(1) DEFAULT '',
  PreMov CHAR(1) DEFAULT '',
  PreQtd DOUBLE(15,4) DEFAULT 0,
  PreUsu CHAR(3) DEFAULT '',
  KEY PorPro (PreCod, PreFil, PreDat),
  KEY PorDat (PreDat, PreFil)
);)",
      R"(create table if not exists cdpre00d (
  PreAlt BIGINT NOT NULL DEFAULT 0,
  PreCod INT DEFAULT 0,
  PreTip CHAR(1) DEFAULT '',
  PreUnd CHAR(3) DEFAULT '',
  PreEmb INT DEFAULT 1,
  PreVnd DOUBLE(15,4) DEFAULT 0,
  PreVnp DOUBLE(15,4) DEFAULT 0,
  PreBai INT DEFAULT 1,
  PreRef CHAR(20) DEFAULT '',
  PreUsu CHAR(3) DEFAULT '',
  PRIMARY KEY (PreAlt),
  KEY PorPro (PreCod)
);)",
      R"(create table if not exists cdpre00x (
  PreFor INT NOT NULL DEFAULT 0,
  PreCodFor CHAR(60) NOT NULL DEFAULT '',
  PreCod INT DEFAULT 0,
  PreUnd CHAR(3) DEFAULT '',
  PreEmb INT DEFAULT 1,
  PRIMARY KEY (PreFor, PreCodFor),
  KEY PorPro (PreCod)
);)",
      R"(create table if not exists cdpre00c (
  PreCod INT NOT NULL DEFAULT 0,
  PreCnj INT DEFAULT 0,
  PRIMARY KEY (PreCod),
  KEY PorCnj (PreCnj)
);)",
      R"(create table if not exists cdcnj000 (
  CnjCod INT NOT NULL DEFAULT 0,
  CnjDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (CnjCod)
);)",
      R"(create table if not exists cdpre00a (
  PreDat DATE,
  PreCod INT NOT NULL DEFAULT 0,
  PreUsu CHAR(3) DEFAULT '',
  PreMot CHAR(1) DEFAULT '',
  PreAPr INT DEFAULT 0,
  PreAPo INT DEFAULT 0,
  PrePre DOUBLE(15,4) DEFAULT 0,
  PrePos DOUBLE(15,4) DEFAULT 0,
  PreHor DATETIME DEFAULT CURRENT_TIMESTAMP,
  KEY PorPro (PreCod, PreDat),
  KEY PorDat (PreDat)
);)",
      R"(create table if not exists cdpre00t (
  PreIde INT NOT NULL AUTO_INCREMENT,
  PreCod INT DEFAULT 0,
  PreDat DATE,
  PreFil TINYINT UNSIGNED DEFAULT 0,
  PreFor INT DEFAULT 0,
  PreCst DOUBLE(15,4) DEFAULT 0,
  PreQtd DOUBLE(15,4) DEFAULT 0,
  PreUsu CHAR(3) DEFAULT '',
  PRIMARY KEY (PreIde),
  KEY PorFor (PreFor)
);)",
      R"(create table if not exists cdpre001 (
  PreCod INT NOT NULL DEFAULT 0,
  KEY PorPro (PreCod)
);)",
      R"(create table if not exists cdprecrg (
  PreFil TINYINT UNSIGNED NOT NULL DEFAULT 0,
  PreTer INT NOT NULL DEFAULT 0,
  PreCod INT NOT NULL DEFAULT 0,
  PreCba BIGINT NOT NULL DEFAULT 0,
  PreSub BIGINT DEFAULT 0,
  PreDsc CHAR(40) DEFAULT '',
  PreUnd CHAR(3) DEFAULT '',
  PreNcm CHAR(8) DEFAULT '',
  PreCst DOUBLE(15,4) DEFAULT 0,
  PreVnd DOUBLE(15,4) DEFAULT 0,
  PreVnP DOUBLE(15,4) DEFAULT 0,
  PreTip CHAR(1) DEFAULT '',
  PreImp TINYINT UNSIGNED DEFAULT 0,
  PreDat DATE,
  PreEmb INT DEFAULT 1,
  PreBai INT DEFAULT 1,
  PrePISCod INT DEFAULT 0,
  PrePISAlq DOUBLE(15,4) DEFAULT 0,
  PreCOFCod INT DEFAULT 0,
  PreCOFAlq DOUBLE(15,4) DEFAULT 0,
  PreOri CHAR(1) DEFAULT '0',
  PRIMARY KEY (PreFil, PreTer, PreCba),
  KEY PorPro (PreCod)
);)",
      R"(create table if not exists cdcmp000 (
  PreCod INT NOT NULL DEFAULT 0,
  PreDsc CHAR(40) NOT NULL DEFAULT '',
  PrePrd DOUBLE(15,4) DEFAULT 0,
  PRIMARY KEY (PreCod),
  UNIQUE KEY PorDsc (PreDsc)
);)",
      R"(create table if not exists cdcmp001 (
  PreCmp INT NOT NULL DEFAULT 0,
  PreCod INT NOT NULL DEFAULT 0,
  PreQtd DOUBLE(15,4) DEFAULT 0,
  PrePrc DOUBLE(15,4) DEFAULT 0,
  PRIMARY KEY (PreCmp, PreCod)
);)",
      R"(create table if not exists cdgrp000 (
  GrpCod INT NOT NULL AUTO_INCREMENT,
  GrpDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (GrpCod)
);)",
      R"(create table if not exists cdgrp001 (
  GrpCod INT NOT NULL AUTO_INCREMENT,
  GrpDsc CHAR(30) DEFAULT '',
  GrpTip CHAR(1) DEFAULT '',
  GrpDif DOUBLE(15,4) DEFAULT 0,
  PRIMARY KEY (GrpCod)
);)",
      R"(create table if not exists cdmar000 (
  MarCod INT NOT NULL AUTO_INCREMENT,
  MarDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (MarCod)
);)",
      R"(create table if not exists cdicm000 (
  IcmCod TINYINT UNSIGNED NOT NULL AUTO_INCREMENT,
  IcmDsc CHAR(10) DEFAULT '',
  IcmImp CHAR(2) DEFAULT '',
  IcmAlq DOUBLE(15,4) DEFAULT 0,
  IcmBas DOUBLE(15,4) DEFAULT 100,
  IcmIss TINYINT UNSIGNED DEFAULT 0,
  PRIMARY KEY (IcmCod)
);)",
      R"(create table if not exists cdtrf000 (
  TrfIde INT NOT NULL AUTO_INCREMENT,
  TrfDat DATE,
  TrfOri INT DEFAULT 0,
  TrfDst INT DEFAULT 0,
  TrfDsc CHAR(30) DEFAULT '',
  TrfPrc CHAR(1) DEFAULT 'N',
  TrfUsu CHAR(3) DEFAULT '',
  PRIMARY KEY (TrfIde)
);)",
      R"(create table if not exists cdtrf00d (
  TrfIde INT NOT NULL DEFAULT 0,
  TrfSeq INT NOT NULL DEFAULT 0,
  TrfCod INT DEFAULT 0,
  TrfQtd DOUBLE(15,4) DEFAULT 0,
  TrfCst DOUBLE(15,4) DEFAULT 0,
  TrfVnd DOUBLE(15,4) DEFAULT 0,
  TrfVnP DOUBLE(15,4) DEFAULT 0,
  TrfToC DOUBLE(15,4) DEFAULT 0,
  TrfToV DOUBLE(15,4) DEFAULT 0,
  TrfPrc CHAR(1) DEFAULT 'N',
  PRIMARY KEY (TrfIde, TrfSeq)
);)",
      NumeracaoNoGrupo("cdtrf00d", "TrfSeq", "TrfIde", true),

      // ---- customers, suppliers, pets, services, agreements
      R"(create table if not exists cdcli000 (
  CliCod INT NOT NULL DEFAULT 0,
  CliNom CHAR(40) DEFAULT '',
  CliFan CHAR(40) DEFAULT '',
  CliCpf CHAR(20) DEFAULT '',
  CliIns CHAR(20) DEFAULT '',
  CliExp CHAR(8) DEFAULT '',
  CliEnd CHAR(40) DEFAULT '',
  CliEndNum CHAR(10) DEFAULT '',
  CliBai CHAR(40) DEFAULT '',
  CliEst CHAR(2) DEFAULT '',
  CliCidIBGE CHAR(7) DEFAULT '',
  CliCep CHAR(10) DEFAULT '',
  CliEma CHAR(100) DEFAULT '',
  CliTl1 CHAR(36) DEFAULT '',
  CliTl2 CHAR(36) DEFAULT '',
  CliAtv CHAR(1) DEFAULT 'S',
  CliLim DOUBLE(15,4) DEFAULT 0,
  CliCtaIFI CHAR(1) DEFAULT 'N',
  CliDtn DATE,
  CliSex CHAR(1) DEFAULT '',
  CliCiv CHAR(1) DEFAULT '',
  CliTrt CHAR(10) DEFAULT '',
  CliPai CHAR(60) DEFAULT '',
  CliMae CHAR(60) DEFAULT '',
  CliPrf CHAR(40) DEFAULT '',
  CliAte CHAR(60) DEFAULT '',
  CliFun CHAR(3) DEFAULT '',
  CliDti DATETIME,
  CliDte DATETIME,
  PRIMARY KEY (CliCod),
  KEY PorNom (CliNom)
);)",
      R"(create table if not exists cdcli00f (
  CliCod INT NOT NULL DEFAULT 0,
  CliFot MEDIUMBLOB,
  PRIMARY KEY (CliCod)
);)",
      R"(create table if not exists cdcli00r (
  CliCod INT NOT NULL DEFAULT 0,
  CliFil TINYINT UNSIGNED NOT NULL DEFAULT 0,
  CliDat DATETIME NOT NULL,
  CliSeq TINYINT UNSIGNED NOT NULL DEFAULT 0,
  CliD_C CHAR(1) DEFAULT '',
  CliVal DOUBLE(15,4) DEFAULT 0,
  CliVap DOUBLE(15,4) DEFAULT 0,
  CliSal DOUBLE(15,4) DEFAULT 0,
  CliFnt CHAR(3) DEFAULT '',
  CliPdv TINYINT UNSIGNED DEFAULT 0,
  CliDHA CHAR(14) DEFAULT '',
  CliTrn INT DEFAULT 0,
  CliTSq INT DEFAULT 0,
  CliDoc CHAR(10) DEFAULT '',
  KEY PorCli (CliCod, CliFil, CliDat, CliSeq),
  KEY PorCup (CliPdv, CliDHA, CliTrn)
);)",
      R"(create table if not exists cdfor000 (
  ForCod INT NOT NULL DEFAULT 0,
  ForRaz CHAR(50) DEFAULT '',
  ForFan CHAR(30) DEFAULT '',
  ForCGC CHAR(20) DEFAULT '',
  ForIns CHAR(20) DEFAULT '',
  ForMun CHAR(20) DEFAULT '',
  ForEnd CHAR(60) DEFAULT '',
  ForEndNum CHAR(10) DEFAULT '',
  ForBai CHAR(40) DEFAULT '',
  ForEst CHAR(2) DEFAULT '',
  ForCep CHAR(10) DEFAULT '',
  ForCid CHAR(60) DEFAULT '',
  ForEma CHAR(50) DEFAULT '',
  ForTl1 CHAR(36) DEFAULT '',
  ForTl2 CHAR(36) DEFAULT '',
  ForTlc CHAR(36) DEFAULT '',
  ForVndTel CHAR(36) DEFAULT '',
  ForVndEma CHAR(100) DEFAULT '',
  ForCon CHAR(30) DEFAULT '',
  ForDti DATETIME,
  PRIMARY KEY (ForCod),
  KEY PorRaz (ForRaz)
);)",
      R"(create table if not exists cdpet000 (
  PetCod INT NOT NULL DEFAULT 0,
  PetCli INT DEFAULT 0,
  PetNom CHAR(30) DEFAULT '',
  PetEsp INT DEFAULT 0,
  PetRac INT DEFAULT 0,
  PetPrt CHAR(1) DEFAULT '',
  PetSex TINYINT UNSIGNED DEFAULT 0,
  PetCor CHAR(20) DEFAULT '',
  PetPdg CHAR(20) DEFAULT '',
  PetRGA CHAR(20) DEFAULT '',
  PetChp CHAR(20) DEFAULT '',
  PetSng CHAR(10) DEFAULT '',
  PetCmp CHAR(40) DEFAULT '',
  PetDtN DATE,
  PetDtU DATE,
  PetDti DATE,
  PetUsI CHAR(3) DEFAULT '',
  PetVetNom CHAR(30) DEFAULT '',
  PetVetTel CHAR(30) DEFAULT '',
  PRIMARY KEY (PetCod),
  KEY PorCli (PetCli)
);)",
      R"(create table if not exists cdpet00f (
  PetCod INT NOT NULL DEFAULT 0,
  PetFot MEDIUMBLOB,
  PRIMARY KEY (PetCod)
);)",
      R"(create table if not exists cdrac000 (
  RacCod INT NOT NULL AUTO_INCREMENT,
  RacEsp INT DEFAULT 0,
  RacNom CHAR(30) DEFAULT '',
  PRIMARY KEY (RacCod)
);)",
      R"(create table if not exists cdsrv000 (
  SrvCod INT NOT NULL DEFAULT 0,
  SrvDsc CHAR(40) DEFAULT '',
  SrvGrp INT DEFAULT 0,
  SrvSbg INT DEFAULT 0,
  SrvVnd DOUBLE(15,4) DEFAULT 0,
  SrvTmp TIME,
  SrvIss INT DEFAULT 0,
  SrvComTip CHAR(1) DEFAULT '',
  SrvComVal DOUBLE(15,4) DEFAULT 0,
  PRIMARY KEY (SrvCod)
);)",
      R"(create table if not exists cdsrv00o (
  SrvCod INT NOT NULL DEFAULT 0,
  SrvDsc CHAR(40) DEFAULT '',
  KEY PorSrv (SrvCod)
);)",
      R"(create table if not exists cdcnv000 (
  CnvCod INT NOT NULL AUTO_INCREMENT,
  CnvDsc CHAR(15) DEFAULT '',
  CnvTip CHAR(1) DEFAULT '',
  CnvSit CHAR(1) DEFAULT '',
  CnvAdm INT DEFAULT 0,
  CnvPrd CHAR(1) DEFAULT '',
  PRIMARY KEY (CnvCod)
);)",
      R"(create table if not exists cdcnv00c (
  CnvCod INT NOT NULL DEFAULT 0,
  CnvCli INT NOT NULL DEFAULT 0,
  CnvLim DOUBLE(15,4) DEFAULT 0,
  CnvSit CHAR(1) DEFAULT '',
  PRIMARY KEY (CnvCod, CnvCli)
);)",
      R"(create table if not exists cdcnv00v (
  CnvCod INT NOT NULL DEFAULT 0,
  CnvCli INT NOT NULL DEFAULT 0,
  CnvNum INT NOT NULL DEFAULT 0,
  CnvNot INT DEFAULT 0,
  CnvDte DATETIME,
  CnvDtn DATETIME,
  CnvDtv DATE,
  CnvVal DOUBLE(15,4) DEFAULT 0,
  CnvSal DOUBLE(15,4) DEFAULT 0,
  KEY PorCnv (CnvCod, CnvCli, CnvNum)
);)",

      // ---- purchases, payables, quotations
      R"(create table if not exists cdent000 (
  EntIde INT NOT NULL AUTO_INCREMENT,
  EntFil TINYINT UNSIGNED DEFAULT 0,
  EntDat DATE,
  EntNot INT DEFAULT 0,
  EntNotSer CHAR(5) DEFAULT '',
  EntNotDt DATE,
  EntChv CHAR(44) DEFAULT '',
  EntPrtAut CHAR(20) DEFAULT '',
  EntFor INT DEFAULT 0,
  EntTip CHAR(1) DEFAULT '',
  EntTipEnt CHAR(1) DEFAULT 'M',
  EntFat CHAR(1) DEFAULT '',
  EntTipLnc CHAR(1) DEFAULT '',
  EntPrc CHAR(1) DEFAULT 'N',
  EntPed INT DEFAULT 0,
  EntPedDt DATE,
  EntUsu CHAR(3) DEFAULT '',
  EntVco DOUBLE(15,4) DEFAULT 0,
  EntBas DOUBLE(15,4) DEFAULT 0,
  EntIcm DOUBLE(15,4) DEFAULT 0,
  EntBasST DOUBLE(15,4) DEFAULT 0,
  EntIcmST DOUBLE(15,4) DEFAULT 0,
  EntIpi DOUBLE(15,4) DEFAULT 0,
  EntFrt DOUBLE(15,4) DEFAULT 0,
  EntDes DOUBLE(15,4) DEFAULT 0,
  EntOut DOUBLE(15,4) DEFAULT 0,
  EntTot DOUBLE(15,4) DEFAULT 0,
  PRIMARY KEY (EntIde),
  KEY PorFor (EntFor, EntNot),
  KEY PorDat (EntFil, EntDat),
  KEY PorChv (EntChv)
);)",
      R"(create table if not exists cdent00d (
  EntIde INT NOT NULL DEFAULT 0,
  EntIte INT NOT NULL DEFAULT 0,
  EntFil TINYINT UNSIGNED DEFAULT 0,
  EntCod INT DEFAULT 0,
  EntQtd DOUBLE(15,4) DEFAULT 0,
  EntUnd CHAR(3) DEFAULT '',
  EntEmb INT DEFAULT 1,
  EntPrc CHAR(1) DEFAULT 'N',
  EntCst DOUBLE(15,4) DEFAULT 0,
  EntCstEmb DOUBLE(15,4) DEFAULT 0,
  EntCstVnd DOUBLE(15,4) DEFAULT 0,
  EntTot DOUBLE(15,4) DEFAULT 0,
  EntTotEmb DOUBLE(15,4) DEFAULT 0,
  EntLcr DOUBLE(15,4) DEFAULT 0,
  EntVnd DOUBLE(15,4) DEFAULT 0,
  EntVnP DOUBLE(15,4) DEFAULT 0,
  EntVndSug DOUBLE(15,4) DEFAULT 0,
  EntBas DOUBLE(15,4) DEFAULT 0,
  EntBasICM DOUBLE(15,4) DEFAULT 0,
  EntAlq DOUBLE(15,4) DEFAULT 0,
  EntIcm DOUBLE(15,4) DEFAULT 0,
  EntBasST DOUBLE(15,4) DEFAULT 0,
  EntAlqST DOUBLE(15,4) DEFAULT 0,
  EntIcmST DOUBLE(15,4) DEFAULT 0,
  EntIpi DOUBLE(15,4) DEFAULT 0,
  EntFrt DOUBLE(15,4) DEFAULT 0,
  EntDes DOUBLE(15,4) DEFAULT 0,
  EntOut DOUBLE(15,4) DEFAULT 0,
  EntTipEnt CHAR(1) DEFAULT '',
  EntIcmDesonCst CHAR(1) DEFAULT 'N',
  KEY PorIde (EntIde),
  KEY PorCod (EntCod)
);)",
      R"(create table if not exists cdent00x (
  EntIde INT NOT NULL DEFAULT 0,
  EntXml MEDIUMBLOB,
  EntArq CHAR(60) DEFAULT '',
  EntAut CHAR(1) DEFAULT 'N',
  PRIMARY KEY (EntIde)
);)",
      R"(create table if not exists cdentnfe (
  EntSeq INT NOT NULL AUTO_INCREMENT,
  EntForCod INT DEFAULT 0,
  EntForCgc CHAR(20) DEFAULT '',
  EntForNom CHAR(60) DEFAULT '',
  EntNotNum INT DEFAULT 0,
  EntNotDat DATETIME,
  EntNotDtr DATETIME,
  EntNotVal DOUBLE(15,4) DEFAULT 0,
  EntNotArq CHAR(60) DEFAULT '',
  EntArq CHAR(60) DEFAULT '',
  EntAut CHAR(1) DEFAULT 'N',
  EntIde INT DEFAULT 0,
  EntXml MEDIUMBLOB,
  PRIMARY KEY (EntSeq),
  KEY PorArq (EntNotArq)
);)",
      R"(create table if not exists cdfor00p (
  ForCod INT NOT NULL DEFAULT 0,
  ForIde INT NOT NULL DEFAULT 0,
  ForFil TINYINT UNSIGNED DEFAULT 0,
  ForDoc INT DEFAULT 0,
  ForTit CHAR(50) DEFAULT '',
  ForTip CHAR(2) DEFAULT '',
  ForSit CHAR(1) DEFAULT 'A',
  ForDti DATE,
  ForDtv DATE,
  ForDtp DATE,
  ForVal DOUBLE(15,4) DEFAULT 0,
  ForVap DOUBLE(15,4) DEFAULT 0,
  ForDsc DOUBLE(15,4) DEFAULT 0,
  ForDes INT DEFAULT 0,
  ForMul DOUBLE(15,4) DEFAULT 0,
  ForBco INT DEFAULT 0,
  KEY PorTit (ForCod, ForIde, ForDoc, ForDes),
  KEY PorVnc (ForDtv)
);)",
      R"(create table if not exists cdcot000 (
  CotNum INT NOT NULL AUTO_INCREMENT,
  CotDsc CHAR(40) DEFAULT '',
  CotDti DATE,
  CotDtf DATE,
  CotSit CHAR(1) DEFAULT 'A',
  CotQtd CHAR(1) DEFAULT '',
  CotObs CHAR(100) DEFAULT '',
  PRIMARY KEY (CotNum)
);)",
      R"(create table if not exists cdcot00d (
  CotNum INT NOT NULL DEFAULT 0,
  CotCod INT NOT NULL DEFAULT 0,
  CotQtd DOUBLE(15,4) DEFAULT 0,
  CotUsu CHAR(3) DEFAULT '',
  PRIMARY KEY (CotNum, CotCod)
);)",
      R"(create table if not exists cdcot00f (
  CotNum INT NOT NULL DEFAULT 0,
  CotFor INT NOT NULL DEFAULT 0,
  CotFec CHAR(1) DEFAULT 'N',
  CotImp CHAR(1) DEFAULT 'N',
  PRIMARY KEY (CotNum, CotFor)
);)",

      // ---- sales, tabs and tills
      R"(create table if not exists cdcup000 (
  CupPdv TINYINT UNSIGNED NOT NULL DEFAULT 0,
  CupDHA CHAR(14) NOT NULL DEFAULT '',
  CupTrn INT NOT NULL DEFAULT 0,
  CupCup INT DEFAULT 0,
  CupFil TINYINT UNSIGNED DEFAULT 0,
  CupDat DATE,
  CupHor TIME,
  CupDHT CHAR(14) DEFAULT '',
  CupTip CHAR(1) DEFAULT 'V',
  CupOpe CHAR(2) DEFAULT '',
  CupVen CHAR(3) DEFAULT '',
  CupCli INT DEFAULT 0,
  CupCpf CHAR(20) DEFAULT '',
  CupSub DOUBLE(15,4) DEFAULT 0,
  CupDes DOUBLE(15,4) DEFAULT 0,
  CupTot DOUBLE(15,4) DEFAULT 0,
  CupDev CHAR(1) DEFAULT 'N',
  CupMot INT DEFAULT 0,
  PRIMARY KEY (CupPdv, CupDHA, CupTrn),
  KEY PorDat (CupFil, CupDat)
);)",
      R"(create table if not exists cdcup00d (
  CupPdv TINYINT UNSIGNED NOT NULL DEFAULT 0,
  CupDHA CHAR(14) NOT NULL DEFAULT '',
  CupTrn INT NOT NULL DEFAULT 0,
  CupSeq TINYINT UNSIGNED NOT NULL DEFAULT 0,
  CupFil TINYINT UNSIGNED DEFAULT 0,
  CupDat DATE,
  CupTip CHAR(1) DEFAULT '',
  CupInt INT DEFAULT 0,
  CupCod BIGINT DEFAULT 0,
  CupCba BIGINT DEFAULT 0,
  CupDsc CHAR(30) DEFAULT '',
  CupUnd CHAR(3) DEFAULT '',
  CupEmb INT DEFAULT 1,
  CupBai INT DEFAULT 1,
  CupQtd DOUBLE(15,4) DEFAULT 0,
  CupVnd DOUBLE(15,4) DEFAULT 0,
  CupDes DOUBLE(15,4) DEFAULT 0,
  CupTot DOUBLE(15,4) DEFAULT 0,
  CupCst DOUBLE(15,4) DEFAULT 0,
  CupDev CHAR(1) DEFAULT 'N',
  CupSit CHAR(1) DEFAULT '',
  CupTim TIME,
  CupMot INT DEFAULT 0,
  PRIMARY KEY (CupPdv, CupDHA, CupTrn, CupSeq),
  KEY PCod (CupInt),
  KEY PorDat (CupFil, CupDat)
);)",
      R"(create table if not exists cdcup00p (
  PagPdv TINYINT UNSIGNED NOT NULL DEFAULT 0,
  PagDHA CHAR(14) NOT NULL DEFAULT '',
  PagTrn INT NOT NULL DEFAULT 0,
  PagSeq INT NOT NULL DEFAULT 0,
  PagFil TINYINT UNSIGNED DEFAULT 0,
  PagEsp CHAR(3) DEFAULT '',
  PagVal DOUBLE(15,4) DEFAULT 0,
  PagTot DOUBLE(15,4) DEFAULT 0,
  PagDev CHAR(1) DEFAULT 'N',
  PagCli INT DEFAULT 0,
  PagNom CHAR(40) DEFAULT '',
  PagDtv DATE,
  PagDoc CHAR(15) DEFAULT '',
  KEY PorCup (PagPdv, PagDHA, PagTrn)
);)",
      R"(create table if not exists cdcup00pd (
  PagPdv TINYINT UNSIGNED NOT NULL DEFAULT 0,
  PagDHA CHAR(14) NOT NULL DEFAULT '',
  PagTrn INT NOT NULL DEFAULT 0,
  PagSeq INT NOT NULL DEFAULT 0,
  PagFil TINYINT UNSIGNED DEFAULT 0,
  PagVal DOUBLE(15,4) DEFAULT 0,
  PagTax DOUBLE(15,4) DEFAULT 0,
  PagLiq DOUBLE(15,4) DEFAULT 0,
  PagDtv DATE,
  PagDtb DATE,
  PagDstLnc CHAR(1) DEFAULT '',
  PagSit CHAR(1) DEFAULT '',
  PagDoc CHAR(15) DEFAULT '',
  PagCod INT DEFAULT 0,
  PagDes CHAR(40) DEFAULT '',
  PRIMARY KEY (PagPdv, PagDHA, PagTrn, PagSeq),
  KEY PorVnc (PagDtv)
);)",
      R"(create table if not exists cdorc000 (
  OrcNum INT(6) NOT NULL DEFAULT 0,
  OrcFil TINYINT UNSIGNED DEFAULT 0,
  OrcDat DATETIME,
  OrcSubP CHAR(6) DEFAULT '',
  OrcSubO CHAR(6) DEFAULT '',
  OrcCli INT DEFAULT 0,
  OrcNom CHAR(50) DEFAULT '',
  OrcRaz CHAR(50) DEFAULT '',
  OrcRsp CHAR(3) DEFAULT '',
  OrcVen CHAR(3) DEFAULT '',
  OrcSit CHAR(1) DEFAULT '',
  OrcEntSit CHAR(1) DEFAULT '',
  OrcSub DOUBLE(15,4) DEFAULT 0,
  OrcDes DOUBLE(15,4) DEFAULT 0,
  OrcTot DOUBLE(15,4) DEFAULT 0,
  OrcImp CHAR(1) DEFAULT 'N',
  KEY PorNum (OrcNum)
);)",
      R"(create table if not exists cdorc00d (
  OrcNum INT NOT NULL DEFAULT 0,
  OrcSeq INT NOT NULL DEFAULT 0,
  OrcFil TINYINT UNSIGNED DEFAULT 0,
  OrcCod INT DEFAULT 0,
  OrcQtd DOUBLE(15,4) DEFAULT 0,
  OrcVnd DOUBLE(15,4) DEFAULT 0,
  OrcTot DOUBLE(15,4) DEFAULT 0,
  OrcEmb CHAR(3) DEFAULT '',
  OrcEmbQtd INT DEFAULT 1,
  OrcUsuInc CHAR(3) DEFAULT '',
  OrcUsuAlt CHAR(3) DEFAULT '',
  KEY PorOrc (OrcNum, OrcSeq)
);)",
      R"(create table if not exists cdter000 (
  TerCod INT NOT NULL DEFAULT 0,
  TerTip CHAR(1) DEFAULT '',
  TerObs CHAR(15) DEFAULT '',
  TerFil TINYINT UNSIGNED DEFAULT 0,
  PRIMARY KEY (TerCod)
);)",
      R"(create table if not exists QRL006 (
  TerCod INT NOT NULL DEFAULT 0,
  TerTip CHAR(1) DEFAULT '',
  PRIMARY KEY (TerCod)
);)",

      // ---- issued NF-e
      R"(create table if not exists cdnot000 (
  NotFil INT NOT NULL DEFAULT 0,
  NotOrd INT NOT NULL AUTO_INCREMENT,
  NotNum INT DEFAULT 0,
  NotSer INT DEFAULT 1,
  NotMod INT DEFAULT 55,
  NotcNF CHAR(10) DEFAULT '',
  NotcDV CHAR(1) DEFAULT '',
  NotID CHAR(50) DEFAULT '',
  NotNfe CHAR(45) DEFAULT '',
  NotSta CHAR(1) DEFAULT 'D',
  NotDat DATE,
  NotDte DATE,
  NotEmi INT DEFAULT 0,
  NotUsuInc CHAR(3) DEFAULT '',
  NotImp INT DEFAULT 0,
  NotNat TINYINT UNSIGNED DEFAULT 0,
  NotObs VARCHAR(500) DEFAULT '',
  NotCod INT DEFAULT 0,
  NotRaz CHAR(60) DEFAULT '',
  NotCGC CHAR(20) DEFAULT '',
  NotIns CHAR(20) DEFAULT '',
  NotInsMun CHAR(20) DEFAULT '',
  NotEnd CHAR(50) DEFAULT '',
  NotEndNum CHAR(10) DEFAULT '',
  NotBai CHAR(30) DEFAULT '',
  NotCep CHAR(8) DEFAULT '',
  NotEst CHAR(2) DEFAULT '',
  NotMunIBGE INT DEFAULT 0,
  NotTel CHAR(21) DEFAULT '',
  NotEma CHAR(50) DEFAULT '',
  NotVco DOUBLE(15,4) DEFAULT 0,
  NotBas DOUBLE(15,4) DEFAULT 0,
  NotIcm DOUBLE(15,4) DEFAULT 0,
  NotBasST DOUBLE(15,4) DEFAULT 0,
  NotIcmST DOUBLE(15,4) DEFAULT 0,
  NotAlqICM DOUBLE(15,4) DEFAULT 0,
  NotIpi DOUBLE(15,4) DEFAULT 0,
  NotFrt DOUBLE(15,4) DEFAULT 0,
  NotFrtCod INT DEFAULT 9,
  NotDsc DOUBLE(15,4) DEFAULT 0,
  NotOut DOUBLE(15,4) DEFAULT 0,
  NotPisTot DOUBLE(15,4) DEFAULT 0,
  NotCofTot DOUBLE(15,4) DEFAULT 0,
  NotTot DOUBLE(15,4) DEFAULT 0,
  PRIMARY KEY (NotFil, NotOrd),
  KEY PorOrd (NotOrd),
  KEY PorNum (NotFil, NotNum),
  KEY PorDat (NotFil, NotDte)
);)",
      R"(create table if not exists cdnot00d (
  NotFil INT NOT NULL DEFAULT 0,
  NotOrd INT NOT NULL DEFAULT 0,
  NotSeq TINYINT UNSIGNED NOT NULL DEFAULT 0,
  NotInt INT DEFAULT 0,
  NotCod INT DEFAULT 0,
  NotCbaCom BIGINT DEFAULT 0,
  NotCbaTrib BIGINT DEFAULT 0,
  NotCFOP CHAR(4) DEFAULT '',
  NotCQt DOUBLE(15,4) DEFAULT 0,
  NotCVl DOUBLE(15,4) DEFAULT 0,
  NotCUn CHAR(10) DEFAULT '',
  NotCEmb INT DEFAULT 1,
  NotTQt DOUBLE(15,4) DEFAULT 0,
  NotTVl DOUBLE(15,4) DEFAULT 0,
  NotTUn CHAR(10) DEFAULT '',
  NotTEmb INT DEFAULT 1,
  NotTot DOUBLE(15,4) DEFAULT 0,
  NotICst INT DEFAULT 0,
  NotIBas DOUBLE(15,4) DEFAULT 0,
  NotIAlq DOUBLE(15,4) DEFAULT 0,
  NotIAlqRed DOUBLE(15,4) DEFAULT 0,
  NotIImp DOUBLE(15,4) DEFAULT 0,
  NotMva DOUBLE(15,4) DEFAULT 0,
  NotISTBas DOUBLE(15,4) DEFAULT 0,
  NotISTAlq DOUBLE(15,4) DEFAULT 0,
  NotISTRed DOUBLE(15,4) DEFAULT 0,
  NotISTImp DOUBLE(15,4) DEFAULT 0,
  NotPCst INT DEFAULT 0,
  NotPBas DOUBLE(15,4) DEFAULT 0,
  NotPAlq DOUBLE(15,4) DEFAULT 0,
  NotPImp DOUBLE(15,4) DEFAULT 0,
  NotCCst INT DEFAULT 0,
  NotCBas DOUBLE(15,4) DEFAULT 0,
  NotCAlq DOUBLE(15,4) DEFAULT 0,
  NotCImp DOUBLE(15,4) DEFAULT 0,
  NotHCst INT DEFAULT 0,
  NotHBas DOUBLE(15,4) DEFAULT 0,
  NotHAlq DOUBLE(15,4) DEFAULT 0,
  NotHImp DOUBLE(15,4) DEFAULT 0,
  NotIpiClc CHAR(1) DEFAULT 'N',
  PRIMARY KEY (NotFil, NotOrd, NotSeq)
);)",
      R"(create table if not exists cdnotxml (
  NotOrd INT NOT NULL DEFAULT 0,
  NotXml MEDIUMBLOB,
  PRIMARY KEY (NotOrd)
);)",

      // ---- banks, accounts and cards
      R"(create table if not exists cdbco000 (
  BcoCod SMALLINT NOT NULL DEFAULT 0,
  BcoNom CHAR(20) DEFAULT '',
  BcoBco SMALLINT DEFAULT 0,
  BcoAge CHAR(15) DEFAULT '',
  BcoCta CHAR(15) DEFAULT '',
  BcoTit CHAR(40) DEFAULT '',
  PRIMARY KEY (BcoCod)
);)",
      R"(create table if not exists cdbco00d (
  BanBco SMALLINT NOT NULL DEFAULT 0,
  KEY PorBco (BanBco)
);)",
      R"(create table if not exists qrl080 (
  BcoCod SMALLINT NOT NULL DEFAULT 0,
  Banco SMALLINT DEFAULT 0,
  Nome CHAR(60) DEFAULT '',
  PRIMARY KEY (BcoCod),
  KEY PorBanco (Banco)
);)",
      R"(create table if not exists qrl080s (
  Banco SMALLINT NOT NULL DEFAULT 0,
  Data DATE NOT NULL,
  Saldo DOUBLE(15,4) DEFAULT 0,
  PRIMARY KEY (Banco, Data)
);)",
      R"(create table if not exists qrl081 (
  BanLan INT NOT NULL DEFAULT 0,
  BanBco INT NOT NULL DEFAULT 0,
  BanDat DATE,
  BanPre DATE,
  BanHis INT DEFAULT 0,
  BanCmp CHAR(30) DEFAULT '',
  BanVal DECIMAL(11,2) DEFAULT 0,
  BanFlg CHAR(1) DEFAULT '',
  PRIMARY KEY (BanBco, BanLan),
  KEY PorDat (BanBco, BanDat)
);)",
      R"(create table if not exists cdhis010 (
  HisCod SMALLINT NOT NULL DEFAULT 0,
  HisDsc CHAR(30) DEFAULT '',
  HisDC CHAR(1) DEFAULT 'D',
  PRIMARY KEY (HisCod)
);)",
      R"(create table if not exists cdcrt000 (
  CrtCod INT NOT NULL AUTO_INCREMENT,
  CrtDsc CHAR(30) DEFAULT '',
  CrtD_C CHAR(1) DEFAULT '',
  CrtDia INT DEFAULT 0,
  CrtTxV DOUBLE(15,4) DEFAULT 0,
  CrtTx1 DOUBLE(15,4) DEFAULT 0,
  CrtTx2 DOUBLE(15,4) DEFAULT 0,
  CrtTx3 DOUBLE(15,4) DEFAULT 0,
  CrtTx4 DOUBLE(15,4) DEFAULT 0,
  CrtTx5 DOUBLE(15,4) DEFAULT 0,
  CrtPc1 INT DEFAULT 0,
  CrtPc2 INT DEFAULT 0,
  CrtPc3 INT DEFAULT 0,
  CrtPc4 INT DEFAULT 0,
  CrtPc5 INT DEFAULT 0,
  CrtTef INT DEFAULT 0,
  PRIMARY KEY (CrtCod)
);)",

      // ---- code tables that no step creates
      R"(create table if not exists tbtip000 (
  TipCod CHAR(3) NOT NULL DEFAULT '',
  TipDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip001 (
  TipCod SMALLINT NOT NULL DEFAULT 0,
  TipDsc CHAR(20) DEFAULT '',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip002 (
  Tipcod SMALLINT NOT NULL DEFAULT 0,
  TipDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (Tipcod)
);)",
      R"(create table if not exists tbtip003 (
  TipCod CHAR(3) NOT NULL DEFAULT '',
  TipDsc CHAR(30) DEFAULT '',
  TipTip CHAR(1) DEFAULT 'N',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip004 (
  TipCod CHAR(1) NOT NULL DEFAULT '',
  TipDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip005 (
  TipCod CHAR(1) NOT NULL DEFAULT '',
  TipDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip006 (
  TipCod CHAR(1) NOT NULL DEFAULT '',
  TipDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip008 (
  TipCod CHAR(1) NOT NULL DEFAULT '',
  TipDsc CHAR(30) DEFAULT '',
  TipIte CHAR(1) DEFAULT 'S',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip009 (
  TipCod CHAR(1) NOT NULL DEFAULT '',
  TipDsc CHAR(30) DEFAULT '',
  TipEnt CHAR(1) DEFAULT 'N',
  TipSai CHAR(1) DEFAULT 'N',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip010 (
  TipCod CHAR(1) NOT NULL DEFAULT '',
  TipDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip011 (
  TipCod CHAR(1) NOT NULL DEFAULT '',
  TipDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip012 (
  TipCod CHAR(1) NOT NULL DEFAULT '',
  TipDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip013 (
  TipCod SMALLINT NOT NULL DEFAULT 0,
  TipDsc CHAR(40) DEFAULT '',
  TipTnf CHAR(1) DEFAULT 'S',
  TipPes CHAR(1) DEFAULT 'C',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip014 (
  TipCod CHAR(1) NOT NULL DEFAULT '',
  TipDsc CHAR(30) DEFAULT '',
  TipAbr CHAR(3) DEFAULT '',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip016 (
  TipCod CHAR(1) NOT NULL DEFAULT '',
  TipDsc CHAR(100) DEFAULT '',
  TipNac CHAR(1) DEFAULT 'S',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip017 (
  TipCod INT NOT NULL DEFAULT 0,
  TipDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip018 (
  TipCod CHAR(1) NOT NULL DEFAULT '',
  TipDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip019 (
  TipCod CHAR(1) NOT NULL DEFAULT '',
  TipDsc CHAR(30) DEFAULT '',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbtip800 (
  TipCod CHAR(7) NOT NULL DEFAULT '',
  TipDsc VARCHAR(500) DEFAULT '',
  TipIte CHAR(10) DEFAULT '',
  TipNcm CHAR(100) DEFAULT '',
  PRIMARY KEY (TipCod)
);)",
      R"(create table if not exists tbcid000 (
  CidCod CHAR(7) NOT NULL DEFAULT '',
  CidNom CHAR(60) DEFAULT '',
  CidEst CHAR(2) DEFAULT '',
  CidEstIBGE CHAR(2) DEFAULT '',
  CidNac CHAR(60) DEFAULT 'BRASIL',
  CidNacIBGE CHAR(4) DEFAULT '1058',
  PRIMARY KEY (CidCod),
  KEY PorEst (CidEst, CidNom)
);)",
      R"(create table if not exists ibptax (
  codigo INT NOT NULL DEFAULT 0,
  ex INT NOT NULL DEFAULT 0,
  aliqnac DOUBLE DEFAULT 0,
  aliqimp DOUBLE DEFAULT 0,
  alqFedNac DOUBLE DEFAULT 0,
  alqFedImp DOUBLE DEFAULT 0,
  alqEst DOUBLE DEFAULT 0,
  alqMun DOUBLE DEFAULT 0,
  PRIMARY KEY (codigo, ex)
);)",

      // ---- system, branches, users and rights
      R"(create table if not exists tbsis000 (
  SisVerBco CHAR(10) DEFAULT '',
  SisVerCom CHAR(10) DEFAULT '',
  SisDirCrg CHAR(50) DEFAULT '',
  SisBal INT DEFAULT 0,
  SisBalDir CHAR(50) DEFAULT '',
  SisEsp CHAR(1) DEFAULT 'N',
  SisEnt CHAR(1) DEFAULT 'N'
);)",
      R"(create table if not exists cdfil000 (
  FilCod TINYINT UNSIGNED NOT NULL DEFAULT 0,
  FilRaz CHAR(60) DEFAULT '',
  FilFan CHAR(60) DEFAULT '',
  FilRed CHAR(15) DEFAULT '',
  FilEtq CHAR(30) DEFAULT '',
  FilAtu CHAR(1) DEFAULT 'N',
  FilCGC CHAR(14) DEFAULT '',
  FilIns CHAR(20) DEFAULT '',
  FilInsMun CHAR(20) DEFAULT '',
  FilCNAE CHAR(7) DEFAULT '',
  FilCrt CHAR(1) DEFAULT '3',
  FilAlqICM DOUBLE(15,4) DEFAULT 0,
  FilEnd CHAR(60) DEFAULT '',
  FilEndNum CHAR(10) DEFAULT '',
  FilBai CHAR(60) DEFAULT '',
  FilCep CHAR(10) DEFAULT '',
  FilMunIBG CHAR(7) DEFAULT '',
  FilTel CHAR(20) DEFAULT '',
  FilEma CHAR(60) DEFAULT '',
  FilEmaCC CHAR(100) DEFAULT '',
  FilSmt CHAR(60) DEFAULT '',
  FilSmtUsr CHAR(60) DEFAULT '',
  FilSmtSen CHAR(60) DEFAULT '',
  FilSmtPrt INT DEFAULT 587,
  FilSmtSSL CHAR(1) DEFAULT 'N',
  FilAmb TINYINT UNSIGNED DEFAULT 2,
  FilNFeMod INT DEFAULT 55,
  FilNfeVer CHAR(4) DEFAULT '4.00',
  FilNfeNPr INT DEFAULT 1,
  FilNfeNHo INT DEFAULT 1,
  FilCerSer CHAR(40) DEFAULT '',
  FilCerSen CHAR(20) DEFAULT '',
  PRIMARY KEY (FilCod)
);)",
      R"(create table if not exists cdusu000 (
  UsuCod CHAR(3) NOT NULL DEFAULT '',
  UsuNom CHAR(15) DEFAULT '',
  UsuSen CHAR(6) DEFAULT '',
  UsuNiv SMALLINT DEFAULT 0,
  UsuNum INT DEFAULT 0,
  PRIMARY KEY (UsuCod),
  KEY PorNom (UsuNom)
);)",
      R"(create table if not exists tbrot000 (
  RotAbr CHAR(9) NOT NULL DEFAULT '',
  RotNiv INT DEFAULT 0,
  RotNom CHAR(40) DEFAULT '',
  RotCod INT DEFAULT 0,
  RotTip CHAR(1) DEFAULT '',
  RotOrd INT DEFAULT 0,
  RotGrp INT DEFAULT 0,
  PRIMARY KEY (RotAbr)
);)",
      R"(create table if not exists tbrotgrp (
  GrpCod INT NOT NULL DEFAULT 0,
  GrpDsc CHAR(30) DEFAULT '',
  GrpOrd INT DEFAULT 0,
  GrpAtv CHAR(1) DEFAULT 'S',
  PRIMARY KEY (GrpCod)
);)",
      R"(create table if not exists cdrotnom (
  RotNom CHAR(15) NOT NULL DEFAULT '',
  RotAbr CHAR(9) NOT NULL DEFAULT '',
  KEY PorNom (RotNom)
);)",
      R"(create table if not exists cdusuprf (
  UsuCod INT NOT NULL DEFAULT 0,
  UsuNom CHAR(20) DEFAULT '',
  UsuObs CHAR(40) DEFAULT '',
  UsuMst CHAR(1) DEFAULT 'N',
  PRIMARY KEY (UsuCod),
  UNIQUE KEY PorNom (UsuNom)
);)",
      R"(create table if not exists cdprf001 (
  PrfCod INT NOT NULL DEFAULT 0,
  PrfRot CHAR(9) NOT NULL DEFAULT '',
  PRIMARY KEY (PrfCod, PrfRot)
);)",
      // The system record has exactly one row; the steps stamp their number into it.
      "insert into tbsis000 (SisVerBco) select '' from dual where not exists (select 1 from tbsis000);",
  };
  // The reference stays valid after the return because the vector is static, and each call gives
  // the same list. It is const, so a caller that needs different statements has to work on its own
  // copy.
  return s;
}

}  // namespace esquema
