// The numbered upgrade steps, in the order they are applied. Each statement ends in ";"; a
// table a step "recreates" is dropped "if exists" unless the step is known to drop it plainly
// (those drops fail where the table is missing, and so leave their step unstamped).
//
// Tables that number their rows within a person or a document (cdnot00i, cdcli00t, cdpes00t)
// are declared MyISAM, but their numbering does not rely on that engine's per-group
// auto-increment: a trigger gives a row without a sequence the next number of its group, so
// the numbering stays right if the table is ever moved to InnoDB or another engine (where a
// second-column auto-increment either is refused or counts across all groups).
#include "core/menu/catalogo.h"
#include "core/schema/conversoes.h"
#include "core/schema/esquema.h"
#include "core/schema/sementes.h"

namespace esquema {
namespace {

using V = std::vector<std::string>;

V Junta(std::initializer_list<V> partes) {
  V r;
  for (const V& p : partes) r.insert(r.end(), p.begin(), p.end());
  return r;
}

const char* kCdnot00i = R"(create table cdnot00i (
  NotFil TINYINT(3) UNSIGNED NOT NULL DEFAULT 1,
  NotOrd INT(10) UNSIGNED NOT NULL DEFAULT 1,
  NotSeq TINYINT(3) UNSIGNED NOT NULL DEFAULT 0,
  NotTip CHAR(3),
  NotChv CHAR(44),
  NotUF CHAR(2),
  NotMes CHAR(4),
  NotCGC CHAR(14),
  NotIns CHAR(20),
  NotMod CHAR(2),
  NotSer CHAR(3),
  NotNum CHAR(7),
  NotVal DOUBLE(10,2) DEFAULT 0.00,
  NotImp CHAR(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (NotFil, NotOrd, NotSeq)
) ENGINE=MyISAM;)";

// tbtip013d and tbtip013p share their layout; TipICSSRed came later to tbtip013d.
std::string TabelaNaturezas(const std::string& tabela, bool comRed) {
  return "create table " + tabela + R"( (
  TipCod TINYINT(3) UNSIGNED NOT NULL DEFAULT 0,
  TipCrt TINYINT(3) UNSIGNED NOT NULL DEFAULT 0,
  TipCFT CHAR(4),
  TipCFS CHAR(4),
  TipICSI CHAR(3),
  TipICST CHAR(3),
  TipICSTRed CHAR(3),
  TipICSS CHAR(3),
  TipPisCST CHAR(2),
  TipPisAlq DOUBLE(8,3),
  TipCofCST CHAR(2),
  TipCofAlq DOUBLE(8,3),)" +
         (comRed ? "\n  TipICSSRed CHAR(3)," : "") + R"(
  PRIMARY KEY (TipCrt, TipCod)
);)";
}

const char* kTbtip028 = R"(create table tbtip028 (
  TipCod CHAR(3) NOT NULL DEFAULT 'NFE',
  TipDsc CHAR(30),
  TipEve CHAR(6) DEFAULT '100100',
  PRIMARY KEY (TipCod),
  KEY PorEvento (TipEve)
);)";

const char* kTbtip028Uso = R"(create table tbtip028 (
  TipCod CHAR(3) NOT NULL DEFAULT 'NFE',
  TipDsc CHAR(30),
  TipEve CHAR(6) DEFAULT '100100',
  TipUso CHAR(30),
  PRIMARY KEY (TipCod),
  KEY PorEvento (TipEve)
);)";

const char* kTbtip032 = R"(create table tbtip032 (
  TipCod CHAR(3) NOT NULL,
  TipDsc CHAR(50),
  TipCrt CHAR(1),
  PRIMARY KEY (TipCod)
);)";

const char* kTbtip026 = R"(create table tbtip026 (
  TipCod SMALLINT(5) UNSIGNED NOT NULL,
  TipDsc CHAR(60),
  TipOpe CHAR(1),
  PRIMARY KEY (TipCod)
);)";

const char* kCdicm001 = R"(create table cdicm001 (
  IcmFil SMALLINT(3) UNSIGNED NOT NULL DEFAULT 1,
  IcmIde INT(6) UNSIGNED DEFAULT 0,
  IcmCST CHAR(3) NOT NULL DEFAULT '',
  IcmCFOP CHAR(4) NOT NULL DEFAULT '',
  IcmAlq DOUBLE(6,3) UNSIGNED DEFAULT 0.00,
  IcmTot DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmBas DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmVal DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmBasST DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmValST DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmIse DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmIPI DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  PRIMARY KEY (IcmFil, IcmIde, IcmCST, IcmCFOP, IcmAlq)
);)";

// The upgrade's own copy of the version, beside tbsis000.
std::string CopiaVersao(const char* num) {
  return std::string("replace into tbpar000 (ParCod,ParUsu,ParVal) values ('SISVERBCO','GERAL','") + num +
         "');";
}

const std::string kFilContador =
    "alter table cdfil000 add FilCntCpf CHAR(11) DEFAULT '', add FilCntCrc CHAR(20) DEFAULT '', "
    "add FilCntCgc CHAR(14) DEFAULT '', add FilCntCep CHAR(8) DEFAULT '', "
    "add FilCntEnd CHAR(40) DEFAULT '', add FilCntEndNum CHAR(15) DEFAULT '', "
    "add FilCntCmp CHAR(20) DEFAULT '', add FilCntBai CHAR(40) DEFAULT '', "
    "add FilCntTel CHAR(15) DEFAULT '', add FilCntEmC CHAR(100) DEFAULT '', "
    "add FilCntEst CHAR(2) DEFAULT 'SP', add FilCntCid CHAR(7) DEFAULT '3555406';";

const std::string kNotIpiEnq = "alter table cdnot00d add NotIpiEnq CHAR(3) DEFAULT '999';";

std::vector<TPasso> MontaPassos() {
  using sementes::NaturezasCfop;
  std::vector<TPasso> p;
  auto passo = [&](const char* num, V sentencas, TConversao c = TConversao::Nenhuma) {
    p.push_back(TPasso{num, std::move(sentencas), c});
  };

  passo("01010001", {R"(create table if not exists cdmot000 (
  MotCod INT(6) UNSIGNED NOT NULL AUTO_INCREMENT,
  MotDsc CHAR(30) DEFAULT '',
  MotCnc CHAR(1) DEFAULT 'S',
  MotDes CHAR(1) DEFAULT 'S',
  PRIMARY KEY (MotCod)
);)"});
  passo("01010002", {
      "alter table cdpre00e add PreCsv DOUBLE(13,5) UNSIGNED DEFAULT 0.00000;",
      "alter table cdpre00ed add PreCst DOUBLE(13,5) UNSIGNED DEFAULT 0.00000, "
      "add PreCsv DOUBLE(13,5) UNSIGNED DEFAULT 0.00000, add PreVnd DOUBLE(13,5) UNSIGNED DEFAULT 0.00000;",
      "alter table cdcup00d drop index PCod, add index PCod (CupInt, CupDat);",
      "update cdpre00e e, cdent00d d set e.PreCsv=d.EntCstVnd where e.PreCod=d.EntCod;",
  });
  passo("01010003", {"alter table cdnot000 add NotPrt CHAR(20), add NotPes CHAR(1) DEFAULT 'C';"});
  passo("01010004", {
      R"(create table tbtip021 (
  Tipcod TINYINT(3) UNSIGNED NOT NULL DEFAULT 0,
  TipDsc CHAR(30) DEFAULT 'PESSOA FISICA',
  PRIMARY KEY (Tipcod)
);)",
      "insert into tbtip021 (Tipcod,TipDsc) values (0,'PESSOA FISICA'),(1,'JURIDICA - SIMPLES NACIONAL'),"
      "(2,'JURIDICA - RPA');",
      "alter table cdcli000 add CliPes TINYINT(1) UNSIGNED DEFAULT 0;",
      "alter table cdfor000 add ForPes TINYINT(1) UNSIGNED DEFAULT 2;",
      "alter table cdcrt000 add CrtBan TINYINT(2) UNSIGNED DEFAULT 4;",
      "alter table cdnot000 add NotE_S CHAR(1) DEFAULT 'S';",
  });
  passo("01010005", {
      R"(create table cdcrtadm (
  CrtCod TINYINT(3) UNSIGNED NOT NULL,
  CrtDsc CHAR(20),
  CrtFor INT(6),
  PRIMARY KEY (CrtCod)
);)",
      "alter table cdcrt000 add CrtAdm TINYINT UNSIGNED DEFAULT 0, add CrtBco TINYINT UNSIGNED DEFAULT 0;",
      "alter table cdbco000 drop BcoTit, add BcoFor INT UNSIGNED DEFAULT 0, "
      "add BcoFil SMALLINT(3) UNSIGNED DEFAULT 1, add BcoLan INT UNSIGNED DEFAULT 1, "
      "add BcoChq INT UNSIGNED DEFAULT 1, modify BcoNom CHAR(20) NOT NULL;",
  });
  passo("01010006", {
      "alter table cdcrt000 add CrtDtr TIME DEFAULT '20:00';",
      "alter table cdcup00pd add PagDtc DATE;",
      "drop table if exists tbtip022;",
      R"(create table tbtip022 (
  TipCod TINYINT(2) UNSIGNED NOT NULL DEFAULT 0,
  TipDsc CHAR(20) DEFAULT 'VISA',
  TipBan TINYINT(2) UNSIGNED,
  PRIMARY KEY (TipCod)
);)",
      "insert into tbtip022 (TipCod,TipDsc,TipBan) values (0,'VISA',1),(1,'MASTERCARD',2),"
      "(2,'AMERICAN EXPRESS',3),(3,'SOROCRED',4),(4,'OUTROS',99);",
  });
  passo("01010007", {
      "drop table if exists tbtip015;",
      R"(create table tbtip015 (
  TipCod INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  TipDsc CHAR(20),
  TipAlq CHAR(1) DEFAULT 'S',
  PRIMARY KEY (TipCod)
);)",
      "insert into tbtip015 (TipCod,TipDsc,TipAlq) values (1,'TRIB ALIQ BASICA','S'),(2,'TRIB ALIQ DIF','S'),"
      "(3,'TRIB POR UNID','S'),(4,'TRIB MONOFASICA','N'),(5,'TRIB SUB TRIB','S'),(6,'ALIQ ZERO','N'),"
      "(7,'ISENCAO','N'),(8,'SEM INCIDENCIA','N'),(9,'SUSPENSAO','N'),(99,'OUTRAS','N');",
      "alter table cdfil000 add FilAlqPis DOUBLE(5,3) UNSIGNED DEFAULT 0.000, "
      "add FilAlqCof DOUBLE(5,3) UNSIGNED DEFAULT 0.000;",
  });
  passo("01010008", {
      "alter table cdcup00p add primary key (PagPdv, PagDHA, PagTrn, PagSeq);",
      "alter table cdprecrg drop PreNcm;",
  });
  passo("01010009", {
      "drop table if exists tbtip007;",
      R"(create table tbtip007 (
  TipCod CHAR(2) NOT NULL DEFAULT 'DP',
  TipDsc CHAR(15) NOT NULL DEFAULT 'DUPLICATA',
  TipOpe CHAR(1) NOT NULL DEFAULT 'P',
  TipRed CHAR(3) NOT NULL DEFAULT 'DM',
  PRIMARY KEY (TipCod)
);)",
      "insert into tbtip007 (TipCod,TipDsc,TipOpe,TipRed) values ('CH','CHEQUE','T','CH'),"
      "('DI','DINHEIRO','V','DIN'),('DM','DUPLICATA','P','DM'),('RC','RECIBO','T','REC');",
  });
  passo("01010010", {
      "alter table cdnotxml add NotFil TINYINT(3) UNSIGNED NOT NULL DEFAULT 1, drop primary key, "
      "add primary key (NotFil, NotOrd);",
      "drop table if exists cdnot00i;",
      kCdnot00i,
      NumeracaoNoGrupo("cdnot00i", "NotSeq", "NotFil,NotOrd"),
  });
  passo("01010011", {
      "insert into tbtip012 (TipCod,TipDsc) values ('G','DENEGADO');",
      "alter table cdter000 add TerSer CHAR(30) DEFAULT '';",
      "drop table if exists tbtip013d;",
      TabelaNaturezas("tbtip013d", false),
      NaturezasCfop("tbtip013d", 0, 9, false),
  });
  passo("01010012", {
      "drop table if exists tbtip023;",
      R"(create table tbtip023 (
  TipCod CHAR(1) NOT NULL DEFAULT 'X',
  TipDsc CHAR(15) NOT NULL DEFAULT 'XML',
  PRIMARY KEY (TipCod)
);)",
      "insert into tbtip023 (TipCod,TipDsc) values ('X','XML'),('C','CHAVE'),('M','MANUAL'),(' ',' ');",
  });
  passo("01010013", {
      "insert into tbtip013 (TipCod,TipDsc,TipTnf,TipPes) values (10,'OUTRAS ENTRADAS NAO ESPECIFICADAS','E','F');",
      NaturezasCfop("tbtip013d", 10, 10, false),
      "alter table tbsis000 add SisTipBlc CHAR(1) DEFAULT 'O';",
      "alter table cdorc00d add primary key (OrcNum, OrcSeq);",
      R"(create table if not exists cdorc00c (
  OrcNum INT(6) UNSIGNED,
  OrcCom INT(6) UNSIGNED,
  OrcDat TIMESTAMP DEFAULT CURRENT_TIMESTAMP
);)",
      "alter table cdorc000 add OrcCom INT(6) UNSIGNED DEFAULT 0;",
  });
  passo("01010014", {
      "alter table cdnot000 add NotMov CHAR(1) DEFAULT ' ', add NotMovOK CHAR(1) DEFAULT 'N';",
      "alter table cdnot00d add NotISTRetBas DOUBLE(10,2) UNSIGNED DEFAULT 0, "
      "add NotISTRetIcm DOUBLE(10,2) UNSIGNED DEFAULT 0;",
      "alter table tbtip013 add TipMov CHAR(1);",
      "insert into tbtip013 (TipCod,TipDsc,TipTnf,TipPes) values (11,'REMESSA BONIFICACAO, DOACAO OU BRINDE','S','C');",
      NaturezasCfop("tbtip013d", 11, 11, false),
      "update tbtip013d set TipICSI='900',TipICST='900',TipICSTRed='900',TipICSS='900' "
      "where TipCrt=1 and TipCod in (6,8);",
  });
  passo("01010015", {"alter table cdorc000 add OrcPdv SMALLINT(3) UNSIGNED DEFAULT 0, "
                     "add OrcDHA CHAR(14) DEFAULT ' ', add OrcTrn MEDIUMINT(6) DEFAULT 0;"});
  passo("01010016", {"alter table cdfor000 add ForCidIBGE CHAR(7) DEFAULT '3555406';"});
  passo("01010017", {
      "alter table cdpre000 add PreMVA DOUBLE(8,3) UNSIGNED DEFAULT 0.000, "
      "add PreIST DOUBLE(5,2) UNSIGNED DEFAULT 0.000, add PreBST DOUBLE(6,3) UNSIGNED DEFAULT 0.000, "
      "add PreCEST CHAR(8) DEFAULT '', add PreFCP DOUBLE(5,2) UNSIGNED DEFAULT 0.00;",
      "alter table cdent000 add EntNotMod INT(2) UNSIGNED DEFAULT 55, add EntFrtTip INT(1) UNSIGNED DEFAULT 9, "
      "add EntSeg DOUBLE(10,2) UNSIGNED DEFAULT 0.00, add EntPis DOUBLE(10,2) UNSIGNED DEFAULT 0.00, "
      "add EntCof DOUBLE(10,2) UNSIGNED DEFAULT 0.00;",
      "alter table cdent00d add EntMVA DOUBLE(8,3) UNSIGNED DEFAULT 0.000, add EntCFOP CHAR(4) DEFAULT '', "
      "add EntBasRed DOUBLE(10,2) UNSIGNED DEFAULT 0.00, add EntBasRedST DOUBLE(10,2) UNSIGNED DEFAULT 0.00, "
      "add EntIcmCST CHAR(3) DEFAULT '', add EntIpiENQ CHAR(3) DEFAULT '', add EntIpiCST CHAR(3) DEFAULT '', "
      "add EntIpiBas DOUBLE(10,2) UNSIGNED DEFAULT 0.00, add EntIpiAlq DOUBLE(8,4) UNSIGNED DEFAULT 0.00, "
      "add EntPisCST CHAR(3) DEFAULT '', add EntPisBas DOUBLE(10,2) UNSIGNED DEFAULT 0.00, "
      "add EntPisAlq DOUBLE(8,4) UNSIGNED DEFAULT 0.0000, add EntPis DOUBLE(8,2) UNSIGNED DEFAULT 0.00;",
      R"(create table cdent00i (
  EntIde INT(10) UNSIGNED NOT NULL DEFAULT 0,
  EntXml MEDIUMBLOB,
  PRIMARY KEY (EntIde)
);)",
  });
  passo("01010018", {
      R"(create table cdcup00x (
  CupPdv INT(3) UNSIGNED NOT NULL DEFAULT 1,
  CupDHA CHAR(14) NOT NULL DEFAULT '',
  CupTrn INT(6) UNSIGNED NOT NULL DEFAULT 0,
  CupXML BLOB,
  CupChv CHAR(44) DEFAULT '',
  CupSta CHAR(4) DEFAULT '',
  PRIMARY KEY (CupPdv, CupDHA, CupTrn)
);)",
      R"(create table cdcup00xc (
  CupPdv INT(3) UNSIGNED NOT NULL DEFAULT 1,
  CupDHA CHAR(14) NOT NULL DEFAULT '',
  CupTrn INT(6) UNSIGNED NOT NULL DEFAULT 0,
  CupXML BLOB,
  CupChv CHAR(44) DEFAULT '',
  PRIMARY KEY (CupPdv, CupDHA, CupTrn)
);)",
  });
  passo("01010019", {"alter table cdcup00x add CupFil INT(3) UNSIGNED DEFAULT 1;",
                     "alter table cdcup00xc add CupFil INT(3) UNSIGNED DEFAULT 1;"});
  passo("01010020", {"alter table cdcup00x add CupSes INT(6) UNSIGNED DEFAULT 0;",
                     "alter table cdcup00xc add CupSes INT(6) UNSIGNED DEFAULT 0;"});
  passo("01010021", {"alter table cdcup00x add CupSer CHAR(9) DEFAULT '';",
                     "alter table cdcup00xc add CupSer CHAR(9) DEFAULT '';"});
  passo("01010022", {"alter table cdcup00p add PagUsd DOUBLE(10,2) UNSIGNED DEFAULT 0.00;"});
  passo("01010023", {
      R"(create table tbtip024 (
  TipCod CHAR(9) NOT NULL DEFAULT '00000000',
  TipEx TINYINT(2) DEFAULT 0,
  TipTab TINYINT(1) DEFAULT 0,
  TipVal DOUBLE(5,2) UNSIGNED DEFAULT 2.00,
  PRIMARY KEY (TipCod)
);)",
      "insert into tbtip024 (TipCod,TipEx,TipTab,TipVal) values ('22030000',0,0,2.00),('24011010',0,0,2.00),"
      "('24011020',0,0,2.00),('24011030',0,0,2.00),('24011040',0,0,2.00),('24011090',0,0,2.00),"
      "('24012010',0,0,2.00),('24012020',0,0,2.00),('24012030',0,0,2.00),('24012040',0,0,2.00),"
      "('24012090',0,0,2.00),('24013000',0,0,2.00),('24021000',0,0,2.00),('24022000',0,0,2.00),"
      "('24029000',0,0,2.00),('24031100',0,0,2.00),('24031900',0,0,2.00),('24039100',0,0,2.00),"
      "('24039910',0,0,2.00),('24039990',0,0,2.00);",
  });
  passo("01010024", {"alter table cdcup00d add CupFCP DOUBLE(8,2) UNSIGNED DEFAULT 0.00;"});
  passo("01010025", {"alter table cdfil000 add FilEmaCnt CHAR(100) DEFAULT '', modify FilEma CHAR(100), "
                     "modify FilSmt CHAR(100), modify FilSmtUsr CHAR(100);"});
  passo("01010026", {
      "drop table if exists cdicm001;",
      R"(create table cdicm001 (
  IcmFil SMALLINT(3) UNSIGNED NOT NULL DEFAULT 1,
  IcmCST CHAR(3) NOT NULL DEFAULT '',
  IcmCFOP CHAR(4) NOT NULL DEFAULT '',
  IcmAlq DOUBLE(6,3) UNSIGNED DEFAULT 0.00,
  IcmTot DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmBas DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmVal DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmBasST DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmValST DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmIse DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmIPI DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  PRIMARY KEY (IcmFil, IcmCST, IcmCFOP, IcmAlq)
);)",
      "drop table if exists cdicm002;",
      R"(create table cdicm002 (
  IcmFil SMALLINT(3) UNSIGNED NOT NULL DEFAULT 1,
  IcmDat DATE NOT NULL,
  IcmEcf SMALLINT(3) UNSIGNED NOT NULL DEFAULT 0,
  IcmCST CHAR(3) NOT NULL DEFAULT '',
  IcmCFOP CHAR(4) NOT NULL DEFAULT '',
  IcmAlq DOUBLE(6,3) UNSIGNED DEFAULT 0.00,
  IcmTot DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmBas DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  IcmVal DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  PRIMARY KEY (IcmFil, IcmEcf, IcmDat, IcmCST, IcmCFOP, IcmAlq)
);)",
  });
  passo("01010027", {
      "alter table cdpre000 add PreTipIte CHAR(2) DEFAULT '00';",
      "alter table cdent00d add EntNat CHAR(1) DEFAULT '1', add EntMov CHAR(1) DEFAULT '0';",
      "drop table if exists tbtip025;",
      R"(create table tbtip025 (
  TipCod CHAR(2) NOT NULL,
  TipDsc CHAR(30),
  PRIMARY KEY (TipCod)
);)",
      "insert into tbtip025 (TipCod,TipDsc) values ('00','MERCADORIA PARA REVENDA'),('01','MATERIA PRIMA'),"
      "('02','EMBALAGEM'),('03','PRODUTO EM PROCESSO'),('04','PRODUTO ACABADO'),('05','SUB PRODUTO'),"
      "('06','PRODUTO INTERMEDIARIO'),('07','MATERIAL DE USO CONSUMO'),('08','ATIVO IMOBILIZADO'),"
      "('09','SERVICOS'),('10','OUTROS INSUMOS'),('99','OUTROS');",
  });
  passo("01010028", {"alter table cdpre00e add PreRep DOUBLE(15,3) UNSIGNED DEFAULT 0.00;"});
  passo("01010029", {
      "drop table cdprftrb;",
      R"(create table cdprftrb (
  PrfNcm CHAR(9) NOT NULL,
  PrfExc CHAR(1) NOT NULL DEFAULT '',
  PrfPISCod INT(10) UNSIGNED DEFAULT 99,
  PrfPISAlq DOUBLE(6,2) DEFAULT 0.00,
  PrfCOFCod INT(10) UNSIGNED DEFAULT 99,
  PrfCOFAlq DOUBLE(6,2) DEFAULT 0.00,
  PrfICMCod TINYINT(3) UNSIGNED DEFAULT 1,
  PrfICMAlq DOUBLE(6,2) UNSIGNED DEFAULT 0.00,
  PrfICMBas DOUBLE(6,2) UNSIGNED DEFAULT 100.00,
  PrfICMMva DOUBLE(6,2) UNSIGNED DEFAULT 0.00,
  PRIMARY KEY (PrfNcm, PrfExc)
);)",
      kTbtip026,
  });
  passo("01010030", {
      "drop table if exists tbtip900;",
      R"(create table tbtip900 (
  TipCod CHAR(8) NOT NULL,
  TipDsc CHAR(250),
  PRIMARY KEY (TipCod)
);)",
  });
  passo("01010031", {"alter table cdpre000 add PreNEx CHAR(1) DEFAULT '';"});
  passo("01010032", Junta({
      {R"(create table tbtip901 (
  Tipcod CHAR(2) NOT NULL,
  TipDsc VARCHAR(300),
  PRIMARY KEY (Tipcod)
);)"},
      sementes::CapitulosNcm(),
      {"alter table cdorc000 add OrcHri DATETIME;", "alter table cdorc000 add OrcHrf DATETIME;"},
  }));
  passo("01010033", {"alter table tbsis000 add SisUsoCom CHAR(1) DEFAULT 'L';"});
  passo("01010034", {R"(create table cdorc099 (
  OrcCom INT NOT NULL DEFAULT 0,
  PRIMARY KEY (OrcCom)
);)"});
  passo("01010035", {
      R"(create table tbtip801 (
  Tipcod CHAR(2) NOT NULL,
  TipDsc VARCHAR(300),
  PRIMARY KEY (Tipcod)
);)",
      "insert into tbtip801 (Tipcod,TipDsc) values ('01','Autopeças'),"
      "('02','Bebidas alcoólicas, exceto cerveja e chope'),"
      "('03','Cervejas, chopes, refrigerantes, águas e outras bebidas'),"
      "('04','Cigarros e outros produtos derivados do fumo'),('05','Cimentos'),"
      "('06','Combustíveis e lubrificantes'),('07','Energia elétrica'),('08','Ferramentas'),"
      "('09','Lâmpadas, reatores e “starter”'),('10','Materiais de construção e congêneres'),"
      "('11','Materiais de limpeza'),('12','Materiais elétricos'),"
      "('13','Medicamentos e outros produtos farmacêuticos para uso humano'),('14','Papéis'),"
      "('15','Plásticos'),('16','Pneumáticos, câmaras de ar e protetores de borracha'),"
      "('17','Produtos alimentícios'),('18','Produtos cerâmicos'),('19','Produtos de papelaria'),"
      "('20','Produtos de perfumaria e de higiene pessoal e cosméticos'),"
      "('21','Produtos eletrônicos, eletroeletrônicos e eletrodomésticos'),"
      "('22','Rações para animais domésticos'),"
      "('23','Sorvetes e preparados para fabricação de sorvetes em máquinas'),"
      "('24','Tintas e vernizes'),('25','Veículos automotores'),"
      "('26','Veículos de duas e três rodas motorizados'),('27','Vidros'),"
      "('28','Venda de mercadorias pelo sistema porta a porta');",
  });
  passo("01010036", {
      "alter table cdnot000 modify NotRaz CHAR(100);",
      "alter table cdpre00m add PreCst DOUBLE(8,3) UNSIGNED DEFAULT 0.00, add PreCsm DOUBLE(8,3) UNSIGNED DEFAULT 0.00, "
      "add PreCsv DOUBLE(8,3) UNSIGNED DEFAULT 0.00, add PreVnd DOUBLE(8,3) UNSIGNED DEFAULT 0.00;",
  });
  passo("01010037", {"alter table cdfil000 add FilCntNom CHAR(30) DEFAULT '', add FilCntEma CHAR(100) DEFAULT '', "
                     "add FilCntECC CHAR(100) DEFAULT '';"});
  passo("01010038", {"alter table cdfil000 add FilSmtTLS CHAR(1) DEFAULT 'N';"});
  passo("01010039", {
      "alter table cdpre000 add PreIpiCod INTEGER(2) UNSIGNED DEFAULT 99, add PreIpiAlq DOUBLE(8,4) UNSIGNED DEFAULT 0;",
      "alter table cdfil000 add FilInd CHAR(1) DEFAULT 'N';",
  });
  passo("01010040", {
      "alter table tbtip013d add TipICSSRed CHAR(3);",
      "delete from tbtip013d;",
      NaturezasCfop("tbtip013d", 0, 11, true),
      "alter table cdnot000 add NotTipPes INTEGER(2) DEFAULT 0;",
      "drop table if exists tbtip013p;",
      TabelaNaturezas("tbtip013p", true),
      NaturezasCfop("tbtip013p", 0, 11, true),
      R"(create table tbtip027 (
  TipCod INT(4) UNSIGNED NOT NULL DEFAULT 0,
  TipDsc CHAR(20) DEFAULT ' ',
  TipCst CHAR(2) DEFAULT '53',
  TipClc CHAR(1) DEFAULT 'N',
  PRIMARY KEY (TipCod)
);)",
      "insert into tbtip027 (TipCod,TipDsc,TipCst,TipClc) values (1,'TRIBUTADO POR ALIQ','50','%'),"
      "(2,'TRIBUTADO POR UNID','50','U'),(3,'TRIBUTADO ALIQ ZERO','51','N'),(4,'ISENTO','52','N'),"
      "(5,'NAO TRIBUTADO','53','N'),(6,'IMUNE','54','N'),(7,'SUSPENSAO','55','N'),(99,'OUTROS','99','N');",
  });
  passo("01010041", {"alter table cdnot00d add NotIpiCod CHAR(2), add NotIpiBas DOUBLE(10,2) UNSIGNED DEFAULT 0, "
                     "add NotIpiAlq DOUBLE(8,4) UNSIGNED DEFAULT 0, add NotIpiVal DOUBLE(8,3) UNSIGNED DEFAULT 0;"});
  passo("01010042", {
      "insert into tbtip009 (TipCod,TipDsc) values ('P','PRODUCAO');",
      "insert into tbtip003 (TipCod,TipDsc,TipTip) values ('FD','FARDO','N'),('SC','SACA','N');",
      "update tbtip003 set TipCod='g' where TipCod='G';",
      "update tbtip003 set TipCod='Mg' where TipCod='MG';",
      kNotIpiEnq,
  });
  passo("01010043", {kNotIpiEnq});
  passo("01010044", {"alter table cdicm000 add IcmSmp CHAR(1) DEFAULT 'S';"});
  passo("01010045", {
      "alter table tbtip013 modify TipDsc CHAR(60);",
      "update tbtip015 set TipCod=49 where TipCod=99;",
      "update tbtip013d set TipPisCST='0',TipCofCST='0' where TipCod<6;",
      "update tbtip013p set TipPisCST='0',TipCofCST='0' where TipCod<6;",
  });
  passo("01010046", {
      "insert into tbtip013 (TipCod,TipDsc,TipTnf,TipPes) values (12,'BONIFICACAO, DOACAO OU BRINDE A CONTRIBUINTE','S','C');",
      NaturezasCfop("tbtip013p", 12, 12, true),
      NaturezasCfop("tbtip013d", 12, 12, true),
      "update cdpre000 set PrePisCod=49,PreCofCod=49 where PrePisCod=99;",
  });
  passo("01010047", {
      "replace into tbtip021 (Tipcod,TipDsc) values (3,'PRODUTOR RURAL'),(4,'ORGAO GOVERNAMENTAL'),(5,'TERCEIRO SETOR');",
      "drop table if exists tbtip029;",
      R"(create table tbtip029 (
  TipCod TINYINT(2) UNSIGNED,
  TipDsc CHAR(20),
  TipSlg CHAR(2),
  TipAlq DOUBLE(5,2) UNSIGNED DEFAULT 12
);)",
      "insert into tbtip029 (TipCod,TipDsc,TipSlg,TipAlq) values (11,'RONDONIA','RO',7),(12,'ACRE','AC',7),"
      "(13,'AMAZONAS','AM',7),(14,'RORAIMA','RR',7),(15,'PARA','PA',7),(16,'AMAPA','AP',7),"
      "(17,'TOCANTINS','TO',7),(21,'MARANHÃO','MA',7),(22,'PIAUI','PI',7),(23,'CEARA','CE',7),"
      "(24,'RIO GRANDE DO NORTE','RN',7),(25,'PARAIBA','PB',7),(26,'PERNAMBUCO','PE',7),"
      "(27,'ALAGOAS','AL',7),(28,'SERGIPE','SE',7),(29,'BAHIA','BA',7),(31,'MINAS GERAIS','MG',12),"
      "(32,'ESPIRITO SANTO','ES',7),(33,'RIO DE JANEIRO','RJ',12),(35,'SAO PAULO','SP',0),"
      "(41,'PARANA','PR',12),(42,'SANTA CATARINA','SC',12),(43,'RIO GRANDE DO SUL','RS',12),"
      "(50,'MATO GROSSO DO SUL','MS',7),(51,'MATO GROSSO','MT',7),(52,'GOIAS','GO',7),"
      "(53,'DISTRITO FEDERAL','DF',7);",
  });
  passo("01010048", {
      "drop table if exists cdpre00i;",
      R"(create table cdpre00i (
  PreCod INT(8) UNSIGNED NOT NULL DEFAULT 0,
  PreEst CHAR(2) NOT NULL DEFAULT 'SP',
  PreImp INT(2) UNSIGNED DEFAULT 0,
  PreMva DOUBLE(6,3) UNSIGNED DEFAULT 0,
  PreIST DOUBLE(6,3) UNSIGNED DEFAULT 0,
  PreBst DOUBLE(6,3) UNSIGNED DEFAULT 0,
  PrePrt INT(6) UNSIGNED DEFAULT 0,
  PRIMARY KEY (PreCod, PreEst)
);)",
      "drop table if exists cdcad001;",
      R"(create table cdcad001 (
  CadCod INT(6) UNSIGNED NOT NULL DEFAULT 0,
  CadNom CHAR(20),
  CadSig CHAR(81),
  CadRec CHAR(50),
  CadDsc BLOB,
  PRIMARY KEY (CadCod)
);)",
      "insert into cdcad001 (CadCod,CadNom,CadSig,CadRec,CadDsc) values "
      "(1,'Protocolo 28/2009','100099','#SP#MG','Produtos Alimentícios'),"
      "(2,'Protocolo 21/1991','100099','#BA#ES#MG#MS#MT#RJ#SP','Açucar');",
  });
  passo("01010049", {
      "alter table cdcli000 add CliCnt CHAR(1) DEFAULT 'N';",
      "update cdcli000 set CliCnt='S' where CliPes<>0;",
      "alter table cdfor000 add ForCnt CHAR(1) DEFAULT 'S';",
      "alter table cdnot000 add NotCnt CHAR(1) DEFAULT 'N', add NotCFn CHAR(1) DEFAULT 'S';",
      "alter table tbtip013 add TipCFn CHAR(1) DEFAULT 'A';",
      "update tbtip013 set TipCFn='S' where TipCod in (0,1,4,11);",
      "update tbtip013 set TipCFn='N' where TipCod in (2,3,12);",
  });
  passo("01010050", {"alter table cdcli000 add CliInsMun CHAR(20) DEFAULT '';",
                     "alter table cdfor000 add ForInsMun CHAR(20) DEFAULT '';"});
  passo("01010051", {
      "alter table tbtip013 add TipOpr CHAR(1) DEFAULT 'I';",
      "update tbtip013 set TipOpr='E' where TipCod in (3,4,8,9);",
      "update tbtip013 set TipDsc='VENDA A CONSUMIDOR FORA DO ESTADO' where TipCod=4;",
  });
  passo("01010052", {
      "alter table cdnot000 add NotOpr CHAR(1) DEFAULT 'I';",
      "update cdnot000 set NotOpr='E' where NotNat in (3,4,8,9);",
  });
  passo("01010053", {
      "drop table if exists tbtip028;",
      kTbtip028,
      sementes::EventosDFe(false),
      "alter table cdnotxml add NotSeq TINYINT(3) UNSIGNED NOT NULL DEFAULT 0, add NotID CHAR(60), "
      "drop primary key, add primary key (NotFil, NotOrd, NotSeq);",
      "drop table if exists cdnot00e;",
      R"(create table cdnot00e (
  NotFil TINYINT(3) UNSIGNED NOT NULL,
  NotOrd INT(6) UNSIGNED NOT NULL,
  NotSeq TINYINT(2) UNSIGNED NOT NULL,
  NotEve CHAR(3) DEFAULT '1',
  NotPrt CHAR(20),
  NotDat DATETIME,
  PRIMARY KEY (NotFil, NotOrd, NotSeq)
);)",
      // Documents whose situation was never set count as "not D" too.
      "insert into cdnot00e (NotFil,NotOrd,NotSeq,NotEve,NotPrt,NotDat) "
      "select NotFil,NotOrd,0,'NFE',NotPrt,NotDte from cdnot000 where ifnull(NotSta,'')<>'D';",
      "update cdnotxml x, cdnot000 n set x.NotID=n.NotID "
      "where x.NotFil=n.NotFil and x.NotOrd=n.NotOrd and ifnull(n.NotSta,'')<>'D';",
  });
  passo("01010054", {"update tbtip013p set TipICSI='00',TipICSTRed='00',TipICSSRed='10' where TipCod=3;"});
  passo("01010055", {"update tbtip013d set TipCFS='6102',TipICSI='00',TipICSTRed='00',TipICSS='00',"
                     "TipICSSRed='00' where TipCod=3;"});
  passo("01010056", {"alter table tbsis000 add SisSchNFE CHAR(10) DEFAULT '', add SisSchCTE CHAR(10) DEFAULT '', "
                     "add SisSchMDF CHAR(10) DEFAULT '', add SisSchGNR CHAR(10) DEFAULT '';"});
  // Applied twice in a row: the second application finds the columns there and fails.
  passo("01010057", {kFilContador});
  passo("01010057", {kFilContador});
  passo("01010058", {
      "replace into tbtip013 (TipCod,TipDsc,TipTnf,TipPes,TipCFn,TipOpr) values "
      "(13,'COMPRA DE MERCADORIAS DENTRO DO ESTADO','E','F','N','I');",
      NaturezasCfop("tbtip013p", 13, 13, true, "replace"),
      NaturezasCfop("tbtip013d", 13, 13, true, "replace"),
      "update cdpre000 set PrePisCod=49,PreCofCod=49 where PrePisCod=99;",
  });
  passo("01010059", {R"(create table cdspd0f0 (
  SpdFil TINYINT(3) UNSIGNED NOT NULL DEFAULT 1,
  SpdRef CHAR(6) NOT NULL DEFAULT '',
  SpdDti DATE,
  SpdDtf DATE,
  SpdSta CHAR(2),
  SpdEnt CHAR(2),
  SpdSai CHAR(2),
  PRIMARY KEY (SpdFil, SpdRef)
);)"});
  passo("01010060", {
      "alter table cdnot00d add NotIdeDev INT(10) UNSIGNED DEFAULT 0, add NotIteDev INT(10) UNSIGNED DEFAULT 0, "
      "add NotIpiBasDev DOUBLE(10,2) UNSIGNED DEFAULT 0, add NotIpiValDev DOUBLE(10,2) UNSIGNED DEFAULT 0, "
      "add NotISTBasDev DOUBLE(10,2) UNSIGNED DEFAULT 0, add NotISTValDev DOUBLE(10,2) UNSIGNED DEFAULT 0;",
      "alter table cdent00d add EntQtdDev DOUBLE(10,4) UNSIGNED DEFAULT 0;",
  });
  passo("01010061", {R"(create table cdnot00dd (
  NotFil TINYINT(3) UNSIGNED NOT NULL DEFAULT 1,
  NotOrd INT(6) UNSIGNED NOT NULL DEFAULT 0,
  NotSeq TINYINT(3) UNSIGNED DEFAULT 0,
  NotIde INT(6) UNSIGNED NOT NULL DEFAULT 0,
  NotIte TINYINT(3) UNSIGNED NOT NULL DEFAULT 0,
  NotQtd FLOAT(10,4) UNSIGNED,
  NotCnf CHAR(1) DEFAULT 'N',
  PRIMARY KEY (NotFil, NotIde, NotIte, NotOrd),
  KEY PorOrdSeq (NotOrd, NotFil, NotSeq)
);)"});
  passo("01010062", {
      "drop table if exists cdcli00t;",
      R"(create table cdcli00t (
  CliCod MEDIUMINT(8) UNSIGNED NOT NULL DEFAULT 0,
  CliSeq TINYINT(3) UNSIGNED NOT NULL DEFAULT 0,
  CliTip TINYINT(3) UNSIGNED DEFAULT 1,
  CliDDD CHAR(2) DEFAULT '12',
  CliTel CHAR(15) DEFAULT '',
  CliObs CHAR(20) DEFAULT '',
  PRIMARY KEY (CliCod, CliSeq),
  KEY PorCli (CliCod, CliTip)
) ENGINE=MyISAM;)",
      NumeracaoNoGrupo("cdcli00t", "CliSeq", "CliCod"),
  }, TConversao::A);
  passo("01010063", {"alter table cdcli000 add CliEndRef CHAR(100) DEFAULT '';"});
  passo("01010064", {"alter table cdcli000 modify CliPes INT(2) UNSIGNED DEFAULT 0;"});
  passo("01010065", {"alter table cdcup00p add PagSta CHAR(1) DEFAULT 'A';"});
  passo("01010066", {"alter table cdcup00p add PagUsuCnc CHAR(3) DEFAULT '', add PagDatCnc DATETIME;"});
  passo("01010067", {
      "alter table tbtip000 add TipTip CHAR(1) DEFAULT 'P';",
      "update tbtip000 set TipTip='D' where TipCod in ('FIM','INI','SAN','TEF','TRC','TRE','TRS');",
  });
  passo("01010068", {"update cdnot000 set NotPes='F' where NotNat in (5,6,8,9,10,13);"});
  passo("01010069", {
      "drop table if exists tbema000;",
      R"(create table tbema000 (
  EmaNum INT UNSIGNED NOT NULL AUTO_INCREMENT,
  EmaDsT CHAR(1) DEFAULT 'C',
  EmaDsC INT UNSIGNED DEFAULT 0,
  EmaNom CHAR(100) DEFAULT '0',
  EmaAss CHAR(100),
  EmaUsu CHAR(3),
  EmaDat TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  EmaCrp BLOB,
  EmaEma CHAR(100),
  EmaCC CHAR(100),
  EmaCCO CHAR(100),
  PRIMARY KEY (EmaNum),
  KEY indxDst (EmaDsT, EmaDsC, EmaDat),
  KEY indxDat (EmaDat)
);)",
      "drop table if exists tbema001;",
      R"(create table tbema001 (
  EmaNum INT UNSIGNED NOT NULL DEFAULT 0,
  EmaSeq INT UNSIGNED NOT NULL DEFAULT 0,
  EmaAnx MEDIUMBLOB,
  PRIMARY KEY (EmaNum, EmaSeq)
);)",
  });
  passo("01010070", {"alter table cdorc00d add OrcCnc CHAR(1) DEFAULT 'N';"});
  passo("01010071", {"alter table cdorc000 modify OrcHri TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
                     "modify OrcHrf TIMESTAMP NULL;"});
  passo("01010072", {"alter table cdspd0f0 add SpdUsu CHAR(3), add SpdDat TIMESTAMP NULL;"});
  passo("01010073", {"alter table cdspd0f0 add SpdRes CHAR(1), add SpdVal FLOAT(10,2) DEFAULT 0;"});
  passo("01010074", {"alter table cdfil000 add FilPrfSpd CHAR(1) DEFAULT 'A';"});
  passo("01010075", {
      "drop table if exists cdpes000;",
      R"(create table cdpes000 (
  PesCod INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  PesNom CHAR(100),
  PesFan CHAR(60),
  PesCnt CHAR(1),
  PesCPFJ CHAR(20),
  PesDoc CHAR(20),
  PesDocExp CHAR(8),
  PesInsMun CHAR(20),
  PesSuf CHAR(9),
  PesTip TINYINT(2) UNSIGNED,
  PesEnd CHAR(100),
  PesEndNum CHAR(15),
  PesCmp CHAR(80),
  PesBai CHAR(80),
  PesEst CHAR(2),
  PesCidIBGE CHAR(7),
  PesCep INT(8) UNSIGNED,
  PesEma CHAR(100),
  PesDti TIMESTAMP NULL,
  PesUsi CHAR(3),
  PRIMARY KEY (PesCod),
  KEY CPFJ (PesCPFJ)
);)",
      "alter table cdcli000 add CliCad INT(8) UNSIGNED DEFAULT 0;",
      "alter table cdfor000 add ForCad INT(8) UNSIGNED DEFAULT 0, add ForAtv CHAR(1) DEFAULT 'S';",
  }, TConversao::B);
  passo("01010076", {"replace into tbtip021 (Tipcod,TipDsc) values (6,'ESTRANGEIRO');"});
  passo("01010077", {
      "drop table if exists cdpes00t;",
      R"(create table cdpes00t (
  PesCod MEDIUMINT(8) UNSIGNED NOT NULL DEFAULT 0,
  PesSeq TINYINT(3) UNSIGNED NOT NULL DEFAULT 0,
  PesTip TINYINT(3) UNSIGNED DEFAULT 1,
  PesDDD CHAR(2) DEFAULT '12',
  PesTel CHAR(15) DEFAULT '',
  PesObs CHAR(20) DEFAULT '',
  PRIMARY KEY (PesCod, PesSeq)
) ENGINE=MyISAM;)",
      NumeracaoNoGrupo("cdpes00t", "PesSeq", "PesCod"),
      "alter table tbtip001 add TipPes CHAR(1) DEFAULT 'A';",
      "insert into tbtip001 (TipCod,TipDsc,TipPes) values (9,'Vendedor','F');",
  }, TConversao::C);
  passo("01010078", {"alter table cdfor000 add ForVnd CHAR(50) DEFAULT '';"});
  passo("01010079", {"alter table cdorc000 modify OrcNum INT(6) NULL DEFAULT 0;"});
  passo("01010080", {
      R"(create table tbtip030 (
  TipCod CHAR(1),
  TipDsc CHAR(20)
);)",
      "insert into tbtip030 (TipCod,TipDsc) values ('1','ATIVO'),('2','PASSIVO'),('3','RECEITA'),('4','DESPESA');",
      R"(create table cdcnt000 (
  CntTip CHAR(1) DEFAULT '4',
  CntDsc CHAR(40),
  CntCod INT(6) UNSIGNED NOT NULL DEFAULT 0,
  CntSis CHAR(1) DEFAULT 'N',
  CntPos MEDIUMINT(8) UNSIGNED DEFAULT 0,
  PRIMARY KEY (CntCod)
);)",
      "insert into cdcnt000 (CntCod,CntDsc,CntTip,CntPos,CntSis) values "
      "(1,'RECEITA DE VENDAS','3',1,'S'),(2,'CUSTOS DE REVENDA E PRODUCAO','4',1,'S'),"
      "(3,'DESPESAS ADMINISTRATIVAS','4',200,'S'),(4,'OUTRAS RECEITAS ','3',100,'S'),"
      "(5,'DESPESAS OPERACIONAIS','4',100,'S'),(6,'DESPESAS GERAIS','4',400,'S'),"
      "(7,'RECEITAS FINANCEIRAS','3',50,'S'),(8,'DESPESAS FINANCEIRAS','4',300,'S'),"
      "(9,'RECEITA DE SERVICOS','3',2,'S'),(10,'OUTRAS DESPESAS','4',500,'S');",
      R"(create table cdcnt001 (
  CntGrp INT(6) UNSIGNED DEFAULT 0,
  CntDsc CHAR(60),
  CntCod INT(6) UNSIGNED NOT NULL DEFAULT 0,
  CntSis CHAR(1) DEFAULT 'N',
  CntPos MEDIUMINT(8) DEFAULT 0,
  CntMul TINYINT(2) DEFAULT 1,
  CntMan CHAR(1) DEFAULT 'S',
  CntAtv CHAR(1) DEFAULT 'S',
  PRIMARY KEY (CntCod)
);)",
      sementes::ContasGerenciais(),
      "update cdcnt001 set CntMan='N' where CntCod in (1,2,3,8,9);",
  });
  passo("01010081", {
      "drop table if exists tbtip031;",
      R"(create table tbtip031 (
  TipCod CHAR(9) NOT NULL DEFAULT '',
  TipGer INT(6) UNSIGNED DEFAULT 0,
  PRIMARY KEY (TipCod)
);)",
      "insert into tbtip031 (TipCod,TipGer) values ('PAGMLT',61),('DSCREC',5),('RECMLT',4),('DSCCNC',64);",
      "insert into cdcnt001 (CntCod,CntGrp,CntPos,CntDsc,CntSis,CntMul,CntAtv) values "
      "(64,8,20,'DESCONTOS CONCEDIDOS','S',1,'S');",
  });
  passo("01010082", {"insert into tbtip031 (TipCod,TipGer) values ('RECREV',2),('CSTMRCVND',8),('RECPRP',1),"
                     "('CSTMRCPRD',9);"});
  passo("01010083", {
      "drop table if exists cdent00o;",
      R"(create table cdent00o (
  EntFil TINYINT(2) UNSIGNED NOT NULL DEFAULT 1,
  EntIde INT(10) UNSIGNED NOT NULL DEFAULT 0,
  EntCtaGer INT(10) UNSIGNED NOT NULL DEFAULT 0,
  EntObs CHAR(40) DEFAULT '',
  PRIMARY KEY (EntFil, EntIde)
);)",
  });
  passo("01010084", {"alter table cdfor00p add ForUsu CHAR(3) DEFAULT '';"});
  passo("01010085", {"alter table cdent000 add EntCpe INT(10) DEFAULT 0;",
                     "alter table cdnot000 add NotCpe INT(10) DEFAULT 0;"},
        TConversao::D);
  passo("01010086", {"replace into tbtip013 (TipCod,TipDsc,TipTnf,TipPes,TipMov,TipCFn,TipOpr) values "
                     "(9998,'ENTRADA DE BONIFICACAO','-','-','-','-','-'),"
                     "(9999,'COMPRA DE TERCEIROS','-','-','-','-','-');"});
  passo("01010087", {"drop table if exists tbtip026;", kTbtip026, sementes::Cfops()});
  passo("01010088", {"alter table cdcup00d add CupCFOP CHAR(4), add CupICST CHAR(3), "
                     "add CupIAlq DOUBLE(5,2) UNSIGNED DEFAULT 0.00, add CupPCST CHAR(2), "
                     "add CupPAlq DOUBLE(5,2) UNSIGNED DEFAULT 0.00, add CupPVal DOUBLE(6,2) UNSIGNED DEFAULT 0.00, "
                     "add CupCCST CHAR(2), add CupCAlq DOUBLE(5,2) UNSIGNED DEFAULT 0.00, "
                     "add CupCVal DOUBLE(6,2) UNSIGNED DEFAULT 0.00;"});
  passo("01010089", {
      "alter table cdpre000 add PreANP CHAR(9);",
      "alter table cdent000 add EntAlqSmp DOUBLE(5,2) DEFAULT 0.00, add EntIcmSmp DOUBLE(10,2) DEFAULT 0.00;",
  });
  passo("01010090", {"alter table cdfor000 add ForAlqSmp DOUBLE(5,2) DEFAULT 0.00;"});
  passo("01010091", {"create function isnumeric(sIn VARCHAR(1024)) returns TINYINT deterministic "
                     "return sIn regexp '^[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)$';"});
  passo("01010092", {R"(create table cdcup00e (
  CupTip CHAR(1) NOT NULL,
  CupSer CHAR(21),
  CupNum MEDIUMINT(3) NOT NULL,
  CupMod CHAR(2),
  PRIMARY KEY (CupTip, CupNum)
);)"});
  passo("01010093", {R"(create table cdent00do (
  EntFil TINYINT(3) UNSIGNED NOT NULL DEFAULT 1,
  EntIde INT UNSIGNED NOT NULL,
  EntIte MEDIUMINT UNSIGNED NOT NULL,
  EntCod CHAR(20) DEFAULT '',
  EntNCM CHAR(8) DEFAULT '',
  EntCEST CHAR(7) DEFAULT '',
  EntANP CHAR(9) NOT NULL DEFAULT '',
  EntDsc CHAR(100) DEFAULT '',
  EntOri CHAR(1) DEFAULT '',
  EntCQtd DOUBLE(10,3) UNSIGNED NOT NULL DEFAULT 1,
  EntTQtd DOUBLE(10,3) UNSIGNED NOT NULL DEFAULT 1,
  EntCUnd CHAR(3) NOT NULL DEFAULT 'CX',
  EntTUnd CHAR(3) NOT NULL DEFAULT 'UN',
  EntCTot DOUBLE(10,3) UNSIGNED NOT NULL DEFAULT 0,
  EntCEan BIGINT(14) UNSIGNED DEFAULT 0,
  EntTEan BIGINT(14) UNSIGNED DEFAULT 0,
  EntBasIcm DOUBLE(10,4) UNSIGNED DEFAULT 0,
  EntCEmb MEDIUMINT(8) UNSIGNED DEFAULT 1,
  EntTEmb MEDIUMINT(8) UNSIGNED DEFAULT 1,
  EntAlq DOUBLE(5,2) DEFAULT 0.00,
  EntICM DOUBLE(8,2) UNSIGNED DEFAULT 0,
  EntIPI DOUBLE(8,2) UNSIGNED DEFAULT 0,
  EntFrt DOUBLE(8,2) UNSIGNED DEFAULT 0,
  EntOut DOUBLE(8,2) UNSIGNED DEFAULT 0,
  EntDes DOUBLE(8,2) UNSIGNED DEFAULT 0,
  EntBasST DOUBLE(10,4) DEFAULT 0.00,
  EntIcmST DOUBLE(10,4) DEFAULT 0.00,
  EntAlqST DOUBLE(5,2) UNSIGNED DEFAULT 0.00,
  EntTotEmb DOUBLE(10,4) DEFAULT 0.00,
  EntMVA DOUBLE(8,3) UNSIGNED DEFAULT 0.000,
  EntCFOP CHAR(4) DEFAULT '',
  EntBasRed DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  EntBasRedST DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  EntIcmCST CHAR(3) DEFAULT '',
  EntIpiENQ CHAR(3) DEFAULT '',
  EntIpiCST CHAR(3) DEFAULT '',
  EntIpiBas DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  EntIpiAlq DOUBLE(8,4) UNSIGNED DEFAULT 0.0000,
  EntPisCST CHAR(3) DEFAULT '',
  EntPisBas DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  EntPisAlq DOUBLE(8,4) UNSIGNED DEFAULT 0.0000,
  EntPis DOUBLE(8,2) UNSIGNED DEFAULT 0.00,
  EntCofCST CHAR(3) DEFAULT '',
  EntCofBas DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  EntCofAlq DOUBLE(8,4) UNSIGNED DEFAULT 0.0000,
  EntCof DOUBLE(8,2) UNSIGNED DEFAULT 0.00,
  EntTot DOUBLE(10,2) UNSIGNED DEFAULT 0.00,
  EntIcmDesonCst CHAR(1) DEFAULT 'N',
  PRIMARY KEY (EntFil, EntIde, EntIte)
);)"});
  passo("01010094", {"alter table cdent00d add EntSigCad TINYINT(1) UNSIGNED NOT NULL DEFAULT 0, "
                     "add EntSigNcm TINYINT(1) UNSIGNED NOT NULL DEFAULT 0, "
                     "add EntSigTrb TINYINT(1) UNSIGNED NOT NULL DEFAULT 0, "
                     "add EntSigVnd TINYINT(1) UNSIGNED NOT NULL DEFAULT 0;"});
  passo("01010096", {"alter table cdent00do add EntCUnt DOUBLE(12,6) UNSIGNED NOT NULL DEFAULT 0, "
                     "add EntTUnt DOUBLE(12,6) UNSIGNED NOT NULL DEFAULT 0;"});
  passo("01010097", {"alter table cdent00do add EntIcmCod INT UNSIGNED NOT NULL DEFAULT 0;"});
  passo("01010098", {"alter table cdent00d add EntCofCST CHAR(3) DEFAULT '', "
                     "add EntCofBas DOUBLE(10,2) UNSIGNED DEFAULT 0.00, "
                     "add EntCofAlq DOUBLE(8,4) UNSIGNED DEFAULT 0.0000, add EntCof DOUBLE(8,2) UNSIGNED DEFAULT 0.00;"});
  passo("01010099", {
      "alter table cdent000 drop EntSigCad, drop EntSigNcm, drop EntSigTrb, drop EntSigVnd;",
      "alter table cdent00d add EntSigCad TINYINT(1) UNSIGNED NOT NULL DEFAULT 0, "
      "add EntSigNcm TINYINT(1) UNSIGNED NOT NULL DEFAULT 0, add EntSigTrb TINYINT(1) UNSIGNED NOT NULL DEFAULT 0, "
      "add EntSigVnd TINYINT(1) UNSIGNED NOT NULL DEFAULT 0;",
  });
  passo("01010100", {
      "alter table cdent00d drop index PorIde, add primary key (EntIde, EntIte);",
      "alter table cdpre00ed add primary key (PreFil, PreCod, PreDat);",
  }, TConversao::E);
  passo("01010101", {
      "alter table cdent00d add EntIcmCod INTEGER UNSIGNED DEFAULT 0;",
      "alter table cdicm001 add IcmIde INT(6) UNSIGNED DEFAULT 0;",
  });
  passo("01010102", {"alter table cdicm001 drop primary key, "
                     "add primary key (IcmFil, IcmIde, IcmCST, IcmCFOP, IcmAlq);"});
  passo("01010103", {"drop table if exists tbtip032;", kTbtip032, sementes::CstIcms()});
  passo("01010104", {"alter table cdfor000 add ForCrt CHAR(1) DEFAULT '3';"});
  passo("01010105", {"alter table cdent00do add EntIpiExt CHAR(1) NOT NULL DEFAULT '';"});
  passo("01010106", {"alter table cdent00d add EntVndEfe DOUBLE(10,2) UNSIGNED DEFAULT 0.00;"});
  passo("01010107", {R"(create table cdent00p (
  EntFil TINYINT(3) UNSIGNED NOT NULL DEFAULT 1,
  EntIde INT UNSIGNED NOT NULL,
  EntIte MEDIUMINT UNSIGNED NOT NULL,
  EntNCM CHAR(8) DEFAULT '',
  EntCEST CHAR(7) DEFAULT '',
  EntIcmCod INT UNSIGNED NOT NULL DEFAULT 0,
  EntDsc CHAR(40) DEFAULT '',
  EntUnd CHAR(3) NOT NULL DEFAULT 'UN',
  EntVnd DOUBLE(10,2) UNSIGNED NOT NULL DEFAULT 0.00,
  EntVnp DOUBLE(10,2) UNSIGNED NOT NULL DEFAULT 0.00,
  EntLcr DOUBLE(8,2) UNSIGNED NOT NULL DEFAULT 0.00,
  EntTipITe CHAR(2) DEFAULT '00',
  PRIMARY KEY (EntFil, EntIde, EntIte)
);)"});
  passo("01010108", {"alter table cdent00do modify EntCUnd CHAR(6) NOT NULL DEFAULT 'CX', "
                     "modify EntTUnd CHAR(6) NOT NULL DEFAULT 'UN', add EntEAN BIGINT(14) UNSIGNED DEFAULT 0;"});
  passo("01010109", {"alter table cdent00do modify EntIpiExt CHAR(2) NOT NULL DEFAULT '';"});
  passo("01010110", {
      "drop table if exists tbtip033;",
      R"(create table tbtip033 (
  TipCod TINYINT NOT NULL,
  TipDsc CHAR(15),
  PRIMARY KEY (TipCod)
);)",
      "insert into tbtip033 (TipCod,TipDsc) values (0,'NAO PERMITIDO'),(1,'PERMITIDO'),(2,'COM AUTORIZACAO');",
  });
  passo("01010111", {"alter table cdpre00x add PreInd DOUBLE(8,4) UNSIGNED NOT NULL DEFAULT 1.00;"});
  passo("01010112", {"drop table if exists tbtip032;", kTbtip032, sementes::CstIcms()});
  passo("01010113", {"alter table cdent00do modify EntIpiExt CHAR(3) NOT NULL DEFAULT '';"});
  passo("01010114", {"alter table cdent00do modify EntANP CHAR(9) NOT NULL DEFAULT '';"});
  passo("01010115", {"alter table cdfil000 add FilNSU INTEGER UNSIGNED NOT NULL DEFAULT 0, "
                     "add FilNSUMax INTEGER UNSIGNED NOT NULL DEFAULT 0;"});
  passo("01010117", {"alter table cdent00x add EntFil SMALLINT(3) UNSIGNED NOT NULL DEFAULT 1, "
                     "drop primary key, add primary key (EntFil, EntIde);"});
  // The certificates table is set aside rather than dropped, so that certificates already kept
  // there survive (conversion F brings them back after copying the older columns).
  passo("01010118", {
      "rename table cdfil00c to cdfil00c_ant;",
      R"(create table cdfil00c (
  FilCod TINYINT(3) UNSIGNED NOT NULL DEFAULT 0,
  FilDsc CHAR(50),
  FilSer CHAR(32) NOT NULL DEFAULT '',
  FilSen CHAR(20),
  FilVnc DATE,
  FilTip CHAR(1) DEFAULT '0',
  FilCrt BLOB,
  PRIMARY KEY (FilCod, FilSer)
);)",
  }, TConversao::F);
  passo("01010119", {R"(create table cdent00n (
  EntChv CHAR(44) NOT NULL,
  EntFil TINYINT(3) UNSIGNED,
  EntNotSer CHAR(5),
  EntNotNum INT(10) UNSIGNED DEFAULT 0,
  EntNotDte DATETIME,
  EntNotVal FLOAT(10,2) UNSIGNED,
  EntForCGC CHAR(20),
  EntForNom CHAR(60),
  EntForIns CHAR(20),
  EntDig CHAR(40),
  EntDtr DATETIME,
  EntPrt CHAR(20),
  EntSit TINYINT(2) UNSIGNED,
  EntNSU INT(10) UNSIGNED,
  EntMan CHAR(1) DEFAULT 'N',
  EntBai CHAR(1) DEFAULT 'N',
  PRIMARY KEY (EntChv)
);)"});
  passo("01010120", {"alter table cdfil000 add FilNotSer INT(6) UNSIGNED DEFAULT 1;"});
  passo("01010121", {
      "alter table cdnot000 add NotAmb TINYINT(2) UNSIGNED DEFAULT 1;",
      "drop table if exists tbtip034;",
      R"(create table tbtip034 (
  TipCod TINYINT(1) UNSIGNED,
  TipDsc CHAR(11),
  TipRed CHAR(3)
);)",
      "insert into tbtip034 (TipCod,TipDsc,TipRed) values (1,'PRODUCAO','PRD'),(2,'HOMOLOGACAO','HOM');",
  });
  passo("01010122", {"alter table cdpre000 add PreExtIpi CHAR(10);"});
  passo("01010123", {
      "drop table if exists tbtip035;",
      R"(create table tbtip035 (
  TipCod TINYINT(2) UNSIGNED,
  TipDsc CHAR(40),
  TipRed CHAR(20)
);)",
      "insert into tbtip035 (TipCod,TipDsc,TipRed) values (1,'TAXI','TAXI'),"
      "(2,'DEFICIENTE FISICO','DEFICIENTE FISICO'),(3,'PRODUTOR AGROPECUARIO','AGROPECUARISTA'),"
      "(4,'FROTISTA/LOCADORA','FROTISTA/LOCADORA'),(5,'DIPLOMATICO/CONSULAR','DIPL/CONSULAR'),"
      "(6,'UTIL E MOTOC AMAZ OCID E ALC-RES CONTRAN','RES 714/88 E 790/94'),(7,'SUFRAMA','SUFRAMA'),"
      "(9,'OUTROS','OUTROS'),(10,'DEFICIENTE CONDUTOR(CONVENIO ICMS 38/12)','DEFIC CONDUTOR'),"
      "(11,'DEFICIENTE NAO CONDUTOR(CONV ICMS 38/12)','DEFIC N CONDUTOR'),"
      "(12,'ORGAO FOMENTO E DESENVOLV AGROPECUARIO','ORGAO FOM AGROPEC');",
      "alter table cdent00do add EntIcmDeson DOUBLE(8,4) UNSIGNED DEFAULT 0.00;",
      "alter table cdent00d add EntIcmDeson DOUBLE(8,4) UNSIGNED DEFAULT 0.00;",
      "alter table cdent000 add EntIcmDeson DOUBLE(8,2) UNSIGNED DEFAULT 0.00;",
  });
  passo("01010124", {"drop table if exists cdicm001;", kCdicm001});
  passo("01010125", {"alter table cdicm001 add IcmDsn DOUBLE(6,2) UNSIGNED DEFAULT 0.00;"});
  passo("01010126", {"alter table cdent00d add EntIcmOut DOUBLE(6,2) UNSIGNED DEFAULT 0.00;"});
  passo("01010127", {"alter table cdent00d add EntIcmDes DOUBLE(6,2) UNSIGNED DEFAULT 0.00;"});
  passo("01010128", {"alter table cdent00d add EntIpiVal DOUBLE(6,2) UNSIGNED DEFAULT 0.00;"});
  passo("01010129", {"alter table cdent00d modify EntCstVnd DOUBLE(10,4) DEFAULT 0.00;"});
  passo("01010130", {"alter table cdent00d modify EntAlq DOUBLE(5,2) DEFAULT 0.00;",
                     "alter table cdent00do modify EntAlq DOUBLE(5,2) DEFAULT 0.00;"});
  // The nutrition facts are set aside, not dropped: the conversion after the step copies them
  // into the new table (dropping them lost every product's nutrition facts).
  passo("01010131", {
      "drop table tbtip036;",
      R"(create table tbtip036 (
  TipCod TINYINT UNSIGNED NOT NULL,
  TipDsc CHAR(20),
  PRIMARY KEY (TipCod)
);)",
      "insert into tbtip036 (TipCod,TipDsc) values (0,'COLHER DE SOPA'),(1,'COLHER DE CAFE'),"
      "(2,'COLHER DE CHA'),(3,'XICARA'),(4,'DE XICARA'),(5,'UNIDADE'),(6,'PACOTE'),(7,'FATIA'),"
      "(8,'FATIA FINA'),(9,'PEDACO'),(10,'FOLHA'),(11,'PAO'),(12,'BISCOITO'),(13,'BISNAGUINHA'),"
      "(14,'DISCO'),(15,'COPO'),(16,'PORCAO'),(17,'TABLETE'),(18,'SACHE'),(19,'ALMONDEGA'),(20,'BIFE'),"
      "(21,'FILE'),(22,'CONCHA'),(23,'BALA'),(24,'PRATO FUNDO'),(25,'PITADA'),(26,'LATA');",
      "rename table cdpre00n to cdpre00n_ant;",
      R"(create table cdpre00n (
  PreCod INT(10) UNSIGNED NOT NULL DEFAULT 0,
  PreQtd INT(10) UNSIGNED DEFAULT 1,
  PrePrc TINYINT(2) UNSIGNED DEFAULT 0,
  PreInt TINYINT(2) UNSIGNED DEFAULT 1,
  PreDec TINYINT(2) UNSIGNED DEFAULT 3,
  PreCas TINYINT(2) UNSIGNED DEFAULT 1,
  PreEne MEDIUMINT(5) UNSIGNED DEFAULT 1,
  PreCar DOUBLE(8,2) UNSIGNED DEFAULT 1,
  PrePro DOUBLE(8,2) UNSIGNED DEFAULT 1,
  PreGTo DOUBLE(8,2) UNSIGNED DEFAULT 1,
  PreGSt DOUBLE(8,2) UNSIGNED DEFAULT 1,
  PreGTr DOUBLE(8,2) UNSIGNED DEFAULT 1,
  PreFib DOUBLE(8,2) UNSIGNED DEFAULT 1,
  PreSod DOUBLE(8,2) UNSIGNED DEFAULT 1,
  PRIMARY KEY (PreCod)
);)",
  });
  // The same for the products' recipe texts.
  passo("01010132", {
      "rename table cdpre00in to cdpre00in_ant;",
      R"(create table cdpre00in (
  PreCod INT(10) UNSIGNED NOT NULL DEFAULT 0,
  PreInf MEDIUMTEXT,
  PRIMARY KEY (PreCod)
);)",
  });
  passo("01010133", {
      "drop table tbsis001;",
      R"(create table tbsis001 (
  SisPar CHAR(12) NOT NULL,
  SisVal CHAR(50),
  SisTip CHAR(1),
  PRIMARY KEY (SisPar)
);)",
      "insert into tbsis001 (SisPar,SisVal,SisTip) values ('TAMLINRECBAL','56','I'),('QTDLINRECBAL','85','I');",
  });
  passo("01010134", {
      "drop table tbsis001p;",
      R"(create table tbsis001p (
  SisPar CHAR(12) NOT NULL,
  SisUsu CHAR(3) NOT NULL,
  SisVal CHAR(50),
  SisTip CHAR(1),
  PRIMARY KEY (SisPar, SisUsu)
);)",
      "insert into tbsis001 (SisPar,SisVal,SisTip) values ('BCOQRL','01010134','I'),('TABCEST','','I'),"
      "('TABNCM','','I'),('TABIBPT','','I');",
  });
  passo("01010135", {"alter table cdfil000 add FilPrtSeg INTEGER UNSIGNED NOT NULL DEFAULT 0;"});
  passo("01010136", {"alter table cdfil000 add FilDFeHabTrc CHAR(1) NOT NULL DEFAULT 'N';"});
  passo("01010137", {"alter table cdfil000 add FilDFeLibSeg CHAR(1) NOT NULL DEFAULT 'W';"});
  passo("01010138", {"update tbtip003 set TipTip='V' where TipTip='P' and TipCod not in ('g','Kg','Mg');"});
  passo("01010139", {"alter table cdfil00c modify FilSer CHAR(32) NOT NULL DEFAULT '', drop primary key, "
                     "add primary key (FilSer);"});
  passo("01010140", {"alter table cdnot00e modify NotEve CHAR(3) NOT NULL DEFAULT '1', "
                     "add NotSeqEve TINYINT(3) UNSIGNED NOT NULL DEFAULT 1, drop primary key, "
                     "add primary key (NotFil, NotOrd, NotSeq, NotEve, NotSeqEve);"});
  passo("01010141", {
      "drop table if exists tbtip037;",
      R"(create table tbtip037 (
  TipCod CHAR(2) NOT NULL DEFAULT '',
  TipDsc CHAR(20),
  TipPag CHAR(1),
  PRIMARY KEY (TipCod)
);)",
      "insert into tbtip037 (TipCod,TipDsc,TipPag) values ('01','DINHEIRO','V'),('02','CHEQUE','V'),"
      "('03','CARTAO CREDITO','V'),('04','CARTAO DEBITO','P'),('05','CREDITO LOJA','P'),"
      "('10','VALE ALIMENTACAO','P'),('11','VALE REFEICAO','P'),('12','VALE PRESENTE','P'),"
      "('13','VALE COMBUSTIVEL','P'),('15','BOLETO BANCARIO','P'),('90','SEM PAGAMENTO','N'),"
      "('99','OUTRO','N');",
  });
  passo("01010142", {
      R"(create table cdnot00p (
  NotFil SMALLINT(3) UNSIGNED NOT NULL,
  NotOrd INT(6) UNSIGNED NOT NULL,
  NotSeq TINYINT(3) UNSIGNED NOT NULL,
  NotTip CHAR(2),
  NotDSc CHAR(20),
  NotVnc DATE,
  NotVal DOUBLE(15,2),
  PRIMARY KEY (NotFil, NotOrd, NotSeq)
);)",
      "drop table if exists tbtip038;",
      R"(create table tbtip038 (
  TipCod CHAR(1) NOT NULL DEFAULT '',
  TipDsc CHAR(30),
  TipVei CHAR(1),
  PRIMARY KEY (TipCod)
);)",
      "insert into tbtip038 (TipCod,TipDsc,TipVei) values ('0','POR CONTA DO EMITENTE','S'),"
      "('1','POR CONTA DO DESTINATARIO','S'),('2','POR CONTA DE TERCEIROS','S'),"
      "('3','PELO PROPRIO REMETENTE','N'),('4','PELO PROPRIO DESINATARIO','N'),('9','SEM FRETE','N');",
  });
  passo("01010143", {"alter table cdfil000 add FilModFrt CHAR(1) DEFAULT '9', add FilModPag CHAR(2) DEFAULT '90';"});
  passo("01010144", {"alter table cdcup00x add CupTrf CHAR(1) DEFAULT 'N';",
                     "alter table cdcup00xc add CupTrf CHAR(1) DEFAULT 'N';"});
  passo("01010145", {
      "drop table if exists cdpre00et;",
      R"(create table cdpre00et (
  PreCod MEDIUMINT(6) UNSIGNED NOT NULL,
  PreDat DATE NOT NULL,
  PreVnd DECIMAL(10,2) UNSIGNED DEFAULT 0.00,
  PreVnp DECIMAL(10,2) UNSIGNED DEFAULT 0.00,
  PreImp CHAR(1) DEFAULT 'N',
  PRIMARY KEY (PreDat, PreCod)
);)",
  });
  passo("01010146", {
      "drop table if exists tbtip028;",
      kTbtip028Uso,
      sementes::EventosDFe(true),
      "alter table cdnot00e drop primary key, add primary key (NotFil, NotOrd, NotSeq);",
  });
  passo("01010147", {"alter table tbtip900 add TipEx CHAR(1) NOT NULL DEFAULT '', "
                     "add TipTab TINYINT(1) UNSIGNED DEFAULT 0, add TipFedNac DOUBLE(7,2) UNSIGNED DEFAULT 0.00, "
                     "add TipFedImp DOUBLE(7,2) UNSIGNED DEFAULT 0.00, add TipEst DOUBLE(7,2) UNSIGNED DEFAULT 0.00, "
                     "add TipMun DOUBLE(7,2) UNSIGNED DEFAULT 0.00, drop primary key, "
                     "add primary key (TipCod, TipEx);"});
  passo("01010148", {"alter table cdnot00e add NotSta INT(3) UNSIGNED DEFAULT 0;"});
  passo("01010149", {
      "drop table if exists cdnot00c;",
      R"(create table cdnot00c (
  NotFil INT(10) UNSIGNED NOT NULL DEFAULT 0,
  NotOrd INT(10) UNSIGNED NOT NULL DEFAULT 0,
  NotSeq INT(10) UNSIGNED NOT NULL DEFAULT 0,
  NotCmp BLOB,
  PRIMARY KEY (NotFil, NotOrd, NotSeq)
);)",
  });
  passo("01010150", {"alter table cdnot00e add NotUsu CHAR(3) DEFAULT '';"});
  passo("01010151", {
      "drop table if exists cdinv000;",
      R"(create table cdinv000 (
  InvSes MEDIUMINT UNSIGNED NOT NULL DEFAULT 0,
  InvFil SMALLINT UNSIGNED NOT NULL DEFAULT 1,
  InvTip CHAR(1) DEFAULT 'I',
  InvDtI DATETIME,
  InvUsI CHAR(3),
  InvDtF DATETIME,
  InvUsF CHAR(3),
  InvObs CHAR(40),
  PRIMARY KEY (InvSes)
);)",
  });
  passo("01010152", {"alter table cdpre000 add PreDscMax DOUBLE(8,2) UNSIGNED DEFAULT 0.00;"});
  passo("01010153", {"alter table cdcup000 add CupAut CHAR(3), add CupAcr DOUBLE(8,2) UNSIGNED DEFAULT 0.00;"});
  passo("01010154", {
      R"(create table if not exists tbpar000 (
  ParCod CHAR(30) NOT NULL DEFAULT '',
  ParUsu CHAR(20) NOT NULL DEFAULT '',
  ParVal CHAR(50),
  PRIMARY KEY (ParCod, ParUsu)
);)",
      CopiaVersao("01010154"),
  });
  passo("01010155", {
      R"(create table if not exists tbtok000 (
  TokID VARBINARY(20) NOT NULL,
  TokSis CHAR(20),
  TokUsu CHAR(10),
  TokVal DATETIME,
  TokSta CHAR(2),
  TokTip CHAR(1),
  TokSlt SMALLINT(5) UNSIGNED,
  TokObs CHAR(100),
  PRIMARY KEY (TokID)
);)",
      CopiaVersao("01010155"),
  });
  // Routine keys of twelve characters ("DEMVNDSEMPIS") did not fit the nine-character key
  // columns: no row could carry one, so its check let every operator in. A row stored before,
  // cut to nine characters, gets its whole key back.
  passo("01010156", {
      "alter table tbrot000 modify RotAbr CHAR(12) NOT NULL DEFAULT '';",
      "alter table cdrotnom modify RotAbr CHAR(12) NOT NULL DEFAULT '';",
      "alter table cdprf001 modify PrfRot CHAR(12) NOT NULL DEFAULT '';",
      "update tbrot000 set RotAbr='DEMVNDSEMPIS' where RotAbr='DEMVNDSEM';",
      "update cdrotnom set RotAbr='DEMVNDSEMPIS' where RotAbr='DEMVNDSEM';",
      "update cdprf001 set PrfRot='DEMVNDSEMPIS' where PrfRot='DEMVNDSEM';",
      CopiaVersao("01010156"),
  });
  // Purchase items: a supplier's product code may have up to 60 characters (as its link in
  // cdpre00x), and the item's other costs, discount, IPI and relieved ICMS, and the relieved ICMS
  // of an accumulator, exceed the narrow columns on large items, which the non-strict server
  // would clip without a word.
  passo("01010157", {
      "alter table cdent00do modify EntCod CHAR(60) DEFAULT '', "
      "modify EntIcmDeson DOUBLE(12,4) UNSIGNED DEFAULT 0.00;",
      "alter table cdent00d modify EntIcmOut DOUBLE(12,2) UNSIGNED DEFAULT 0.00, "
      "modify EntIcmDes DOUBLE(12,2) UNSIGNED DEFAULT 0.00, modify EntIpiVal DOUBLE(12,2) UNSIGNED DEFAULT 0.00, "
      "modify EntIcmDeson DOUBLE(12,4) UNSIGNED DEFAULT 0.00;",
      "alter table cdicm001 modify IcmDsn DOUBLE(12,2) UNSIGNED DEFAULT 0.00;",
      CopiaVersao("01010157"),
  });
  // Bank-ledger entries are inserted without a number: the bank's next one is given here, so a
  // bank's second entry no longer collides with its first on the key (BanBco, BanLan).
  passo("01010158", {
      "drop trigger if exists qrl081_seq;",
      NumeracaoNoGrupo("qrl081", "BanLan", "BanBco"),
      CopiaVersao("01010158"),
  });
  // The card types of the payment forms: the list of forms joins them, so a new installation
  // without them would list no form at all.
  passo("01010159", {
      "insert ignore into tbtip014 (TipCod,TipDsc,TipAbr) values ('D','DEBITO','DEB'),('C','CREDITO','CRE');",
      CopiaVersao("01010159"),
  });
  // The kinds of agreement: the list of agreements joins them.
  passo("01010160", {
      "insert ignore into tbtip019 (TipCod,TipDsc) values ('V','VALE CONVENIO'),('C','CONVENIO');",
      CopiaVersao("01010160"),
  });
  // A new product's code comes from the insert: the register had no way to give one, so a
  // second new product collided with the first. Existing codes stay as they are.
  passo("01010161", {
      "alter table cdpre000 modify PreCod INT NOT NULL AUTO_INCREMENT;",
      CopiaVersao("01010161"),
  });
  // A new price set's code comes from the insert (the name dialog names none); existing sets
  // keep theirs.
  passo("01010162", {
      "alter table cdcnj000 modify CnjCod INT NOT NULL AUTO_INCREMENT;",
      CopiaVersao("01010162"),
  });
  // Items of an outgoing NF-e are numbered within their note by the database, as the note's
  // links are, up to 990 items a note; links and items are written in one transaction, which
  // takes the links' table out of MyISAM. An item's code as typed is a barcode of up to 14 digits,
  // which an INT column clipped to 2147483647. The tills write an item's tax class as sold in
  // two letters ("II" exempt, "FF" substitution). A new database gets the note states and the
  // natures of operation the NF-e issue screen gives a meaning to (1 sales of coupons, 6 to 9
  // returns); an installation keeps the rows it has.
  passo("01010163", {
      "alter table cdnot00d modify NotSeq SMALLINT(5) UNSIGNED NOT NULL DEFAULT 0;",
      "alter table cdnot00d modify NotCod BIGINT DEFAULT 0;",
      NumeracaoNoGrupo("cdnot00d", "NotSeq", "NotFil,NotOrd", true),
      "alter table cdnot00i engine=InnoDB;",
      "alter table cdcup00d modify CupSit CHAR(2) DEFAULT '';",
      "insert ignore into tbtip012 (TipCod,TipDsc) values ('D','DIGITANDO'),('S','SEFAZ AGUARDO'),"
      "('A','AUTORIZADO'),('N','NAO AUTORIZADO'),('I','IMPRESSO'),('C','CANCELADO');",
      "insert ignore into tbtip013 (TipCod,TipDsc,TipTnf,TipPes,TipCFn,TipOpr) values "
      "(0,'VENDA DE MERCADORIA','S','C','S','I'),"
      "(1,'VENDA ACOBERTADA POR CUPOM FISCAL','S','C','S','I'),"
      "(2,'VENDA DE MERCADORIA A CONTRIBUINTE','S','C','N','I'),"
      "(3,'VENDA A CONTRIBUINTE FORA DO ESTADO','S','C','N','E'),"
      "(4,'VENDA A CONSUMIDOR FORA DO ESTADO','S','C','S','E'),"
      "(5,'COMPRA PARA COMERCIALIZACAO','E','F','A','I'),"
      "(6,'DEVOLUCAO DE COMPRA PARA COMERCIALIZACAO','S','F','A','I'),"
      "(7,'DEVOLUCAO DE VENDA','E','C','A','I'),"
      "(8,'DEVOLUCAO DE COMPRA DE FORA DO ESTADO','S','F','A','E'),"
      "(9,'DEVOLUCAO DE VENDA DE FORA DO ESTADO','E','C','A','E');",
      CopiaVersao("01010163"),
  });
  // A new composite product's number comes from the insert: with none, the second formula
  // collided with the first. A formula numbered 0 (the first one ever saved) takes the next free
  // number together with its components, since the key no longer accepts 0.
  passo("01010164", {
      "update cdcmp001 set PreCmp=(select coalesce(max(PreCod),0)+1 from cdcmp000) "
      "where PreCmp=0 and exists (select 1 from cdcmp000 where PreCod=0);",
      "update cdcmp000 set PreCod=(select n from (select max(PreCod)+1 as n from cdcmp000) m) where PreCod=0;",
      "alter table cdcmp000 modify PreCod INT NOT NULL AUTO_INCREMENT;",
      CopiaVersao("01010164"),
  });
  // The product picker lists products by the start of their description: the description index
  // carries every column the list shows, in list order, so the search never visits the rows.
  passo("01010165", {
      "alter table cdpre000 drop index PorDsc, "
      "add index PorDsc (PreDsc,PreCod,PreAtv,PreCba,PreVnd,PreVnP,PreDer,PreFor,PreUnd);",
      CopiaVersao("01010165"),
  });
  // Every rights key the screens ask is in the catalogue: one of seventeen characters ("HISTORICO
  // CLIENTE") did not fit the key columns, so no row could restrict it. An installation's
  // catalogue gets the routines, groups and command-box names of the start set it lacks (each
  // with the start set's level), so that switching branches, deleting products and the other
  // actions are no longer open to every operator; its own rows stay as they are.
  passo("01010166", Junta({
                        {"alter table tbrot000 modify RotAbr CHAR(20) NOT NULL DEFAULT '';",
                         "alter table cdrotnom modify RotAbr CHAR(20) NOT NULL DEFAULT '';",
                         "alter table cdprf001 modify PrfRot CHAR(20) NOT NULL DEFAULT '';"},
                        AcrescentaAoCatalogo(),
                        {CopiaVersao("01010166")},
                    }));
  // Every Brazilian municipality, so customers, suppliers and branches can be given their city
  // from the first day. Rows an installation already has stay as they are.
  passo("01010170", Junta({sementes::Municipios(), {CopiaVersao("01010170")}}));
  // Code tables the screens decode and a new database lacked: units of the suppliers' notes,
  // stock movement kinds (entries, exits, counts; "E" is the kind of goods exchanged with a
  // supplier, which that dialog alone writes), situations of payable titles and card
  // receivables, payment conditions and launch kinds of purchase entries, the tills' payment
  // kinds and the pet species with the breed "RND" each species starts with. Rows an
  // installation already has are kept.
  passo("01010171", {
      "insert ignore into tbtip003 (TipCod,TipDsc,TipTip) values ('UN','UNIDADE','N'),('Kg','QUILOGRAMA','P'),"
      "('g','GRAMA','P'),('CX','CAIXA','N'),('FD','FARDO','N'),('PC','PECA','N'),('PCT','PACOTE','N'),"
      "('DZ','DUZIA','N'),('LT','LITRO','N'),('ML','MILILITRO','N'),('M','METRO','N'),"
      "('M2','METRO QUADRADO','N'),('M3','METRO CUBICO','N'),('GL','GALAO','N'),('SC','SACA','N'),"
      "('BD','BALDE','N'),('FR','FRASCO','N'),('RL','ROLO','N'),('KIT','KIT','N'),('PAR','PAR','N');",
      "insert ignore into tbtip009 (TipCod,TipDsc,TipEnt,TipSai) values "
      "('R','ENTRADA AVULSA','S','N'),('D','DEVOLUCAO DE CLIENTE','S','N'),('B','BONIFICACAO RECEBIDA','S','N'),"
      "('S','SAIDA AVULSA','N','S'),('Q','PERDA OU QUEBRA','N','S'),('V','PRODUTO VENCIDO','N','S'),"
      "('U','USO E CONSUMO','N','S'),('A','ACERTO DE ESTOQUE','A','N'),('E','TROCA COM FORNECEDOR','N','N');",
      "insert ignore into tbtip005 (TipCod,TipDsc) values ('A','EM ABERTO'),('B','BAIXADO'),('C','CANCELADO');",
      "insert ignore into tbtip006 (TipCod,TipDsc) values ('V','A VISTA'),('P','A PRAZO'),('B','BONIFICACAO'),"
      "('T','CONSIGNACAO');",
      "insert ignore into tbtip008 (TipCod,TipDsc,TipIte) values ('A','AGUA','N'),('D','DIVERSOS','N'),"
      "('E','ENERGIA ELETRICA','N'),('F','FRETE','N'),('M','MERCADORIAS','S'),('T','TELEFONE','N');",
      "insert ignore into tbtip000 (TipCod,TipDsc,TipTip) values ('DIN','DINHEIRO','P'),('CHQ','CHEQUE','P'),"
      "('CRT','CARTAO','P'),('CRE','CARTAO DE CREDITO','P'),('DEB','CARTAO DE DEBITO','P'),('TKT','TICKET','P'),"
      "('COR','CONTA CORRENTE','P'),('DSC','DESCONTO','P'),('DEV','DEVOLUCAO','P'),('TEF','CARTAO TEF','D'),"
      "('TRC','TROCO','D'),('SAN','SANGRIA','D'),('INI','ABERTURA DE CAIXA','D'),('FIM','FECHAMENTO DE CAIXA','D'),"
      "('TRE','TRANSFERENCIA ENTRADA','D'),('TRS','TRANSFERENCIA SAIDA','D');",
      "insert ignore into tbtip017 (TipCod,TipDsc) values (1,'CANINO'),(2,'FELINO'),(3,'AVE'),(4,'ROEDOR'),"
      "(5,'PEIXE'),(6,'REPTIL');",
      "insert ignore into tbtip018 (TipCod,TipDsc) values ('I','INDETERMINADO'),('P','PEQUENO'),('M','MEDIO'),"
      "('G','GRANDE');",
      "insert into cdrac000 (RacEsp,RacNom) select t.TipCod,'RND' from tbtip017 t where not exists "
      "(select 1 from cdrac000 r where r.RacEsp=t.TipCod and r.RacNom='RND');",
      // An insert from a select reserves its numbers in growing batches, as many as the server
      // guessed: the next breed's number would depend on that guess. It follows the last one.
      "alter table cdrac000 auto_increment=1;",
      CopiaVersao("01010171"),
  });
  // A branch keeps the day it was registered (the SPED periods run from the month before it),
  // and every product has its stock row on every branch: a branch added later gets the rows of
  // the products already registered (also of those registered before any branch existed), by a
  // trigger, so whatever writes the branch needs nothing more.
  passo("01010172", {
      "alter table cdfil000 add if not exists FilDtCad DATE DEFAULT (curdate());",
      "create trigger if not exists cdfil000_estoque after insert on cdfil000 for each row "
      "insert ignore into cdpre00e (PreCod,PreFil) select PreCod,NEW.FilCod from cdpre000;",
      "insert ignore into cdpre00e (PreCod,PreFil) select p.PreCod,f.FilCod from cdpre000 p, cdfil000 f;",
      CopiaVersao("01010172"),
  });
  // The price history numbers its rows as they are written, so changes of the same second (a
  // price set's members) list in the order they were made; existing rows are numbered in the
  // order they were stored.
  passo("01010180", {
      "alter table cdpre00a add column if not exists PreSeq INT NOT NULL AUTO_INCREMENT, add key if not exists PorSeq (PreSeq);",
      CopiaVersao("01010180"),
  });
  // Items of a transfer take their number from a counter on the transfer's header, bumped under
  // the header row's lock: workstations adding items to one transfer wait their turn, and those
  // adding to different transfers never meet (a number read as the items' max took shared locks
  // on the items' index, which two inserts then deadlocked on). The counter starts at each
  // transfer's highest item; an item written with its own number moves the counter up to it; an
  // item of no header is numbered as before.
  passo("01010181", {
      "alter table cdtrf000 add column if not exists TrfUltSeq INT NOT NULL DEFAULT 0;",
      "update cdtrf000 h set TrfUltSeq=(select ifnull(max(d.TrfSeq),0) from cdtrf00d d where d.TrfIde=h.TrfIde);",
      "drop trigger if exists cdtrf00d_seq;",
      "create trigger cdtrf00d_seq before insert on cdtrf00d for each row begin "
      "if ifnull(NEW.TrfSeq,0)=0 then "
      "update cdtrf000 set TrfUltSeq=TrfUltSeq+1 where TrfIde=NEW.TrfIde; "
      "if row_count()>0 then "
      "set NEW.TrfSeq=(select TrfUltSeq from cdtrf000 where TrfIde=NEW.TrfIde); "
      "else "
      "set NEW.TrfSeq=(select ifnull(max(TrfSeq),0)+1 from cdtrf00d where TrfIde=NEW.TrfIde); "
      "end if; "
      "else "
      "update cdtrf000 set TrfUltSeq=NEW.TrfSeq where TrfIde=NEW.TrfIde and TrfUltSeq<NEW.TrfSeq; "
      "end if; "
      "end;",
      CopiaVersao("01010181"),
  });
  // A supplier's note is entered once in its branch: the note's access key goes into a column of
  // its own, unique per branch (empty for entries typed by hand), so that workstations importing
  // the same note at the same time cannot each write it. Notes already entered twice keep their
  // rows; the first of each keeps the key.
  passo("01010185", {
      "alter table cdent000 add column if not exists EntChvUni CHAR(44) NULL DEFAULT NULL, "
      "add unique key if not exists PorFilChvUni (EntFil, EntChvUni);",
      "update cdent000 e join (select min(EntIde) as EntIde from cdent000 where EntTipEnt in ('X','C') "
      "and length(EntChv)=44 group by EntFil,EntChv) u on (u.EntIde=e.EntIde) set e.EntChvUni=e.EntChv;",
      CopiaVersao("01010185"),
  });
  // An issued note keeps its date of issue (the document's dhEmi), apart from the date of its
  // authorisation (NotDte): a note issued late on the last day of a month and authorised after
  // midnight belongs to the month it was issued in. Notes already issued take the date of the
  // XML they keep, else their authorisation date. Run again, the step changes nothing.
  passo("01010190", {
      "alter table cdnot000 add column if not exists NotDtEmi DATE, "
      "add index if not exists PorDtEmi (NotFil,NotDtEmi);",
      "update cdnot000 n join cdnotxml x on (x.NotFil=n.NotFil and x.NotOrd=n.NotOrd and x.NotSeq=0) "
      "set n.NotDtEmi=str_to_date(substr(x.NotXML,locate('<dhEmi>',x.NotXML)+7,10),'%Y-%m-%d') "
      "where n.NotDtEmi is null and locate('<dhEmi>',x.NotXML)>0;",
      "update cdnot000 n join cdnotxml x on (x.NotFil=n.NotFil and x.NotOrd=n.NotOrd and x.NotSeq=0) "
      "set n.NotDtEmi=str_to_date(substr(x.NotXML,locate('<dEmi>',x.NotXML)+6,10),'%Y-%m-%d') "
      "where n.NotDtEmi is null and locate('<dEmi>',x.NotXML)>0;",
      "update cdnot000 set NotDtEmi=NotDte where NotDtEmi is null and ifnull(NotSta,'')<>'D';",
      CopiaVersao("01010190"),
  });
  // A certificate's serial is up to 20 bytes, 40 hexadecimal digits: 32 characters cut it, and
  // two certificates cut alike took one key.
  passo("01010193", {
      "alter table cdfil00c modify FilSer CHAR(64) NOT NULL DEFAULT '';",
      CopiaVersao("01010193"),
  });
  // The common history codes of the bank ledger: every entry needs one and no screen makes
  // them, so a new shop could record nothing. "D" adds to the account's balance, "C" takes from
  // it. Codes an installation already has keep their own meaning.
  passo("01010194", {
      "insert ignore into cdhis010 (HisCod,HisDsc,HisDC) values (1,'DEPOSITO','D'),(2,'CHEQUE EMITIDO','C'),"
      "(3,'CHEQUE DEVOLVIDO','C'),(4,'SAQUE','C'),(5,'TARIFA BANCARIA','C'),(6,'PAGAMENTO DE TITULO','C'),"
      "(7,'TRANSFERENCIA RECEBIDA','D'),(8,'TRANSFERENCIA ENVIADA','C'),(9,'JUROS RECEBIDOS','D'),"
      "(10,'JUROS PAGOS','C'),(11,'RECEBIMENTO DE CARTAO','D'),(12,'DEPOSITO EM CHEQUE','D'),"
      "(13,'APLICACAO FINANCEIRA','C'),(14,'RESGATE DE APLICACAO','D');",
      CopiaVersao("01010194"),
  });
  // An item sold to another state keeps the substitution agreement the product's row for that
  // state names (cdpre00i.PrePrt, cdcad001), so its document cites it.
  passo("01010196", {
      "alter table cdnot00d add column if not exists NotCnv INT(6) UNSIGNED NOT NULL DEFAULT 0;",
      CopiaVersao("01010196"),
  });
  // Return marks name any item of a purchase entry (an entry holds more than 255) and its item in
  // the return note, and keep the quantity to four decimals as the entry does: a FLOAT lost the
  // last figures of larger quantities, so a whole return no longer matched the entry.
  passo("01010197", {
      "alter table cdnot00dd modify NotSeq SMALLINT(5) UNSIGNED DEFAULT 0, "
      "modify NotIte INT(10) UNSIGNED NOT NULL DEFAULT 0, modify NotQtd DOUBLE(14,4) UNSIGNED;",
      CopiaVersao("01010197"),
  });
  // A note's environment decides whether it is ever declared: a note issued in homologation is a
  // test. The column's default made every note "production" until it was numbered, and a note
  // numbered under one setting of its branch may have gone out under another. Notes keeping their
  // document take the environment it carries; notes still typed, their branch's. Run again, the
  // step changes nothing.
  passo("01010198", {
      "update cdnot000 n join cdnotxml x on (x.NotFil=n.NotFil and x.NotOrd=n.NotOrd and x.NotSeq=0) "
      "set n.NotAmb=if(substr(x.NotXML,locate('<tpAmb>',x.NotXML)+7,1)='1',1,2) "
      "where locate('<tpAmb>',x.NotXML)>0;",
      "update cdnot000 n join cdfil000 f on (f.FilCod=n.NotFil) set n.NotAmb=if(f.FilAmb=1,1,2) "
      "where n.NotSta='D' and ifnull(n.NotNum,0)=0;",
      CopiaVersao("01010198"),
  });
  // A supplier's note is entered once whatever its access key: a copy sent again under another
  // random code (cNF) carries the same emitter, series and number, which the key holds at
  // positions 7 to 20 and 23 to 34. They go into a column of their own, unique (empty for
  // entries typed by hand), taken from the access key kept unique per branch. Notes already
  // entered twice under two keys keep their rows; the first of each keeps the note.
  passo("01010199", {
      "alter table cdent000 add column if not exists EntNotUni CHAR(26) NULL DEFAULT NULL, "
      "add unique key if not exists PorNotUni (EntNotUni);",
      "update cdent000 e join (select min(EntIde) as EntIde from cdent000 where length(EntChvUni)=44 "
      "group by substr(EntChvUni,7,14),substr(EntChvUni,23,12)) u on (u.EntIde=e.EntIde) "
      "left join cdent000 j on (j.EntNotUni=concat(substr(e.EntChvUni,7,14),substr(e.EntChvUni,23,12))) "
      "set e.EntNotUni=concat(substr(e.EntChvUni,7,14),substr(e.EntChvUni,23,12)) "
      "where e.EntNotUni is null and j.EntIde is null;",
      CopiaVersao("01010199"),
  });
  // A supplier's NF-e taken in from its XML is merchandise: the import now writes launch kind
  // "M", and the entries it wrote before without one (those keeping an archived XML) take it,
  // so the return to the supplier lists them. Expenses share the table and stay as they are.
  passo("01010200", {
      "update cdent000 e join cdent00x x on (x.EntFil=e.EntFil and x.EntIde=e.EntIde) set e.EntTipLnc='M' "
      "where ifnull(e.EntTipLnc,'')='' and ifnull(e.EntTip,'')<>'D' and length(x.EntXml)>0;",
      CopiaVersao("01010200"),
  });
  // The accountant's city came from the column's default (a municipality of São Paulo) on every
  // branch, so the SPED file named a city for an accountant nobody configured. The column starts
  // empty now, and a branch without any of its accountant's identity (name, CPF, CRC, CNPJ) loses
  // the city it never chose. Run again, the step changes nothing.
  passo("01010201", {
      "alter table cdfil000 alter column FilCntCid set default '';",
      "update cdfil000 set FilCntCid='' where FilCntCid='3555406' and trim(ifnull(FilCntNom,''))='' "
      "and trim(ifnull(FilCntCpf,''))='' and trim(ifnull(FilCntCrc,''))='' and trim(ifnull(FilCntCgc,''))='';",
      CopiaVersao("01010201"),
  });
  // A note's total is its document's vNF, the substitution, the IPI and the returned IPI
  // included: the header kept the goods' total alone, and the list, the issued-notes summary
  // and package and the SPED's C100 declared less than the document. Notes keeping their
  // authorised document take its vNF; the others are left as they are and named in the step's
  // log (conversion G). Run again, the step changes nothing.
  passo("01010202", {
      std::string("update cdnot000 n join cdnotxml x on (x.NotFil=n.NotFil and x.NotOrd=n.NotOrd and x.NotSeq=0) "
                  "set n.NotTot=cast(substr(x.NotXML,locate('<vNF>',x.NotXML)+5,"
                  "locate('</vNF>',x.NotXML)-locate('<vNF>',x.NotXML)-5) as decimal(15,2)) where ") +
          DocumentoAutorizado("x.NotXML") + ";",
      CopiaVersao("01010202"),
  }, TConversao::G);
  // Every column a price or a cost is copied into holds what the product's own columns hold
  // (eleven whole digits), so a price of 123.456,78 is not stored 99.999,999 on its stock
  // movements: the movement rows take the product's and the stock row's kind, DOUBLE(15,4) and
  // signed as they are; the entries' items, the supplier's original items, the stock row's sale
  // cost and the shelf-label queue keep their decimals and sign and gain whole digits. The
  // display precision grows, the type stays: the tills read the same.
  passo("01010203", {
      "alter table cdpre00m modify PreCst DOUBLE(15,4) DEFAULT 0, modify PreCsm DOUBLE(15,4) DEFAULT 0, "
      "modify PreCsv DOUBLE(15,4) DEFAULT 0, modify PreVnd DOUBLE(15,4) DEFAULT 0;",
      "alter table cdent00d modify EntCstVnd DOUBLE(15,4) DEFAULT 0.00, "
      "modify EntVndEfe DOUBLE(13,2) UNSIGNED DEFAULT 0.00;",
      "alter table cdent00do modify EntCUnt DOUBLE(17,6) UNSIGNED NOT NULL DEFAULT 0, "
      "modify EntTUnt DOUBLE(17,6) UNSIGNED NOT NULL DEFAULT 0;",
      "alter table cdpre00e modify PreCsv DOUBLE(16,5) UNSIGNED DEFAULT 0;",
      "alter table cdpre00et modify PreVnd DECIMAL(13,2) UNSIGNED DEFAULT 0.00, "
      "modify PreVnp DECIMAL(13,2) UNSIGNED DEFAULT 0.00;",
      CopiaVersao("01010203"),
  });
  // Every amount a valid NF-e carries fits the columns its entry is written into: an amount of
  // the layout has thirteen whole digits (a base of ICMS of R$ 1.000.000,00 refused the whole
  // note), a quantity eleven. Each column keeps its decimals, sign, nullability and default and
  // gains whole digits: thirteen for an amount, fifteen for a sum of several (the item's total
  // and other costs, the header's other values, the SPED accumulators), twelve for a quantity
  // kept with fewer decimals than the note's (rounding may carry into the next digit). The
  // type stays DOUBLE: the tills read the same.
  passo("01010204", {
      "alter table cdent000 modify EntVco DOUBLE(17,4) DEFAULT 0.0000, modify EntBas DOUBLE(17,4) DEFAULT 0.0000, "
      "modify EntIcm DOUBLE(17,4) DEFAULT 0.0000, modify EntBasST DOUBLE(17,4) DEFAULT 0.0000, "
      "modify EntIcmST DOUBLE(17,4) DEFAULT 0.0000, modify EntIpi DOUBLE(17,4) DEFAULT 0.0000, "
      "modify EntFrt DOUBLE(17,4) DEFAULT 0.0000, modify EntDes DOUBLE(17,4) DEFAULT 0.0000, "
      "modify EntOut DOUBLE(19,4) DEFAULT 0.0000, modify EntTot DOUBLE(17,4) DEFAULT 0.0000, "
      "modify EntPis DOUBLE(15,2) UNSIGNED DEFAULT 0.00, modify EntCof DOUBLE(15,2) UNSIGNED DEFAULT 0.00, "
      "modify EntIcmDeson DOUBLE(15,2) UNSIGNED DEFAULT 0.00;",
      "alter table cdent00do modify EntCQtd DOUBLE(15,3) UNSIGNED NOT NULL DEFAULT 1.000, "
      "modify EntTQtd DOUBLE(15,3) UNSIGNED NOT NULL DEFAULT 1.000, "
      "modify EntCTot DOUBLE(16,3) UNSIGNED NOT NULL DEFAULT 0.000, "
      "modify EntBasIcm DOUBLE(17,4) UNSIGNED DEFAULT 0.0000, modify EntICM DOUBLE(15,2) UNSIGNED DEFAULT 0.00, "
      "modify EntIPI DOUBLE(15,2) UNSIGNED DEFAULT 0.00, modify EntFrt DOUBLE(15,2) UNSIGNED DEFAULT 0.00, "
      "modify EntOut DOUBLE(17,2) UNSIGNED DEFAULT 0.00, modify EntDes DOUBLE(15,2) UNSIGNED DEFAULT 0.00, "
      "modify EntBasST DOUBLE(17,4) DEFAULT 0.0000, modify EntIcmST DOUBLE(17,4) DEFAULT 0.0000, "
      "modify EntIpiBas DOUBLE(15,2) UNSIGNED DEFAULT 0.00, modify EntPisBas DOUBLE(15,2) UNSIGNED DEFAULT 0.00, "
      "modify EntPis DOUBLE(15,2) UNSIGNED DEFAULT 0.00, modify EntCofBas DOUBLE(15,2) UNSIGNED DEFAULT 0.00, "
      "modify EntCof DOUBLE(15,2) UNSIGNED DEFAULT 0.00, modify EntTot DOUBLE(17,2) UNSIGNED DEFAULT 0.00, "
      "modify EntIcmDeson DOUBLE(17,4) UNSIGNED DEFAULT 0.0000;",
      "alter table cdent00d modify EntTot DOUBLE(19,4) DEFAULT 0.0000, modify EntTotEmb DOUBLE(17,4) DEFAULT 0.0000, "
      "modify EntBasICM DOUBLE(17,4) DEFAULT 0.0000, modify EntIcm DOUBLE(17,4) DEFAULT 0.0000, "
      "modify EntBasST DOUBLE(17,4) DEFAULT 0.0000, modify EntIcmST DOUBLE(17,4) DEFAULT 0.0000, "
      "modify EntIpi DOUBLE(17,4) DEFAULT 0.0000, modify EntIpiBas DOUBLE(15,2) UNSIGNED DEFAULT 0.00, "
      "modify EntPisBas DOUBLE(15,2) UNSIGNED DEFAULT 0.00, modify EntPis DOUBLE(15,2) UNSIGNED DEFAULT 0.00, "
      "modify EntCofBas DOUBLE(15,2) UNSIGNED DEFAULT 0.00, modify EntCof DOUBLE(15,2) UNSIGNED DEFAULT 0.00, "
      "modify EntIcmDeson DOUBLE(17,4) UNSIGNED DEFAULT 0.0000, modify EntIcmOut DOUBLE(17,2) UNSIGNED DEFAULT 0.00, "
      "modify EntIcmDes DOUBLE(15,2) UNSIGNED DEFAULT 0.00, modify EntIpiVal DOUBLE(15,2) UNSIGNED DEFAULT 0.00;",
      "alter table cdfor00p modify ForVal DOUBLE(17,4) DEFAULT 0.0000;",
      "alter table cdicm001 modify IcmTot DOUBLE(17,2) UNSIGNED DEFAULT 0.00, "
      "modify IcmBas DOUBLE(17,2) UNSIGNED DEFAULT 0.00, modify IcmVal DOUBLE(17,2) UNSIGNED DEFAULT 0.00, "
      "modify IcmBasST DOUBLE(17,2) UNSIGNED DEFAULT 0.00, modify IcmValST DOUBLE(17,2) UNSIGNED DEFAULT 0.00, "
      "modify IcmIse DOUBLE(17,2) UNSIGNED DEFAULT 0.00, modify IcmIPI DOUBLE(17,2) UNSIGNED DEFAULT 0.00, "
      "modify IcmDsn DOUBLE(17,2) UNSIGNED DEFAULT 0.00;",
      CopiaVersao("01010204"),
  });
  // A supplier file's name is kept whole: the archive and the pending received documents kept
  // its first 60 characters, so two notes whose names differ further on were stored under one
  // name (and exported over each other), and "<chave>_v4.00-procNFe.xml" lost its ".xml". A name
  // takes up to 255 characters, as a file's own name does. The pending documents' index on the
  // name becomes one of its first 191 characters, which every row format takes (a whole name of
  // 255 exceeds the 767 bytes of an older table's index); run again, each statement finds its
  // work done.
  passo("01010205", {
      "alter table cdent00x modify EntArq VARCHAR(255) DEFAULT '';",
      "alter table cdentnfe drop index PorArq;",
      "alter table cdentnfe modify EntNotArq VARCHAR(255) DEFAULT '', modify EntArq VARCHAR(255) DEFAULT '';",
      "alter table cdentnfe add index PorArq (EntNotArq(191));",
      CopiaVersao("01010205"),
  });
  // The note keeps its recipient's whole e-mail: its column is as wide as the person register's
  // (PesEma), so the DANFE goes to the address the register holds, never to its first 50 letters
  // (an address without its domain, or another one). A note that kept exactly the first 50
  // letters of its person's longer address takes that address back, as the header would now
  // have saved it (lower case); any other note keeps what it has. Run again, the step changes
  // nothing.
  passo("01010206", {
      "alter table cdnot000 modify NotEma CHAR(100) DEFAULT '';",
      "update cdnot000 n join cdpes000 p on (p.PesCod=n.NotCpe) set n.NotEma=lower(trim(p.PesEma)) "
      "where char_length(n.NotEma)=50 and char_length(trim(p.PesEma))>50 "
      "and binary left(lower(trim(p.PesEma)),50)=binary lower(n.NotEma);",
      CopiaVersao("01010206"),
  });
  return p;
}

}  // namespace

const std::vector<TPasso>& Passos() {
  static const std::vector<TPasso> passos = MontaPassos();
  return passos;
}

}  // namespace esquema
