/*
 * Brings a database up to the minimum set of code rows and default registers by running a fixed
 * list of SQL statements through the data module. No statement depends on what another wrote, and
 * running the list again adds nothing: a row is skipped when its key, its "DIVERSOS" name or, for
 * the tax code, any row at all is already in the table. The outcome of the whole list is folded
 * into one result.
 */
#include "products/cadastro/inicial.h"

#include <string>
#include <vector>

#include "core/dm/udm.h"

namespace produtos {

bool GravaConjuntoInicial(TDM& dm) {
  // Code tables keyed by their code: a row already there stays as the installation has it.
  const std::vector<std::string> sentencas = {
      "insert ignore into tbtip003 (TipCod,TipDsc,TipTip) values ('UN','UNIDADE','N'),('Kg','QUILOGRAMA','P')",
      "insert ignore into tbtip016 (TipCod,TipDsc,TipNac) values "
      "('0','NACIONAL','S'),"
      "('1','ESTRANGEIRA - IMPORTACAO DIRETA','N'),"
      "('2','ESTRANGEIRA - ADQUIRIDA NO MERCADO INTERNO','N'),"
      "('3','NACIONAL COM CONTEUDO DE IMPORTACAO SUPERIOR A 40%','S'),"
      "('4','NACIONAL - PROCESSOS PRODUTIVOS BASICOS','S'),"
      "('5','NACIONAL COM CONTEUDO DE IMPORTACAO ATE 40%','S'),"
      "('6','ESTRANGEIRA - IMPORTACAO DIRETA SEM SIMILAR NACIONAL','N'),"
      "('7','ESTRANGEIRA - MERCADO INTERNO SEM SIMILAR NACIONAL','N'),"
      "('8','NACIONAL COM CONTEUDO DE IMPORTACAO SUPERIOR A 70%','S')",
      "insert ignore into tbtip011 (TipCod,TipDsc) values ('N','NORMAL')",
      "insert ignore into tbtip002 (Tipcod,TipDsc) values (0,'ICMS'),(1,'ISS')",
      "insert ignore into tbtip010 (TipCod,TipDsc) values ('A','ALTERNATIVO'),('D','DERIVADO')",
      "insert ignore into tbtip004 (TipCod,TipDsc) values ('A','PRECO DE VENDA'),('B','PRECO ESPECIAL'),"
      "('M','TRIBUTACAO'),('I','INCLUSAO')",
      // Registers numbered by the database: only what is not there by name.
      "insert into cdgrp000 (GrpDsc) select 'DIVERSOS' from dual where not exists "
      "(select 1 from cdgrp000 where GrpDsc='DIVERSOS')",
      "insert into cdgrp001 (GrpDsc,GrpTip) select 'DIVERSOS','N' from dual where not exists "
      "(select 1 from cdgrp001 where GrpDsc='DIVERSOS')",
      "insert into cdmar000 (MarDsc) select 'DIVERSOS' from dual where not exists "
      "(select 1 from cdmar000 where MarDsc='DIVERSOS')",
      // One tax code, for a shop that has none yet.
      "insert into cdicm000 (IcmDsc,IcmImp,IcmAlq,IcmBas,IcmIss,IcmSmp) select 'TRIB 18%','T1',18,100,0,'S' "
      "from dual where not exists (select 1 from cdicm000)",
  };
  bool ok = true;
  // FazGeral stands before "&& ok" on purpose: the other way round, the first failure would
  // short-circuit the rest and leave later tables unfilled. One failure still makes the final
  // result false, since ok cannot become true again.
  for (const std::string& s : sentencas) ok = dm.FazGeral(s, 'E') && ok;
  return ok;
}

}  // namespace produtos
