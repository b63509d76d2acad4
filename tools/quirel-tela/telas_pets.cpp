// The pet shop's and the tabs' screens for quirel-tela, each on a few rows of its own.
#include "core/dm/udm.h"
#include "finance/comandas/ugerncom.h"
#include "finance/comandas/uposorc.h"
#include "finance/comandas/uvercom.h"
#include "finance/pets/upetcad.h"
#include "finance/pets/uracman.h"
#include "finance/pets/usrvman.h"
#include "telas.h"

namespace {

// Adds the pet shop and tab screens to the map of Telas() during static initialisation. An entry's
// first function inserts the rows its window needs, if there are any, and passes the form's global
// pointer to Mostra, in many cases with a function that sets the form's mode and fields. The
// second part lists actions that reach the form through that same pointer, so they make sense only
// while the window exists. The rows are written through DM at opening time, and products and
// customers are picked from those already in the database.
void Linhas(std::initializer_list<const char*> sqls) {
  for (const char* s : sqls) DM->FazGeral(s, 'E');
}

// Breeds point to their species: 1, 3, 4 and 6 are canine, 2 and 5 feline. RND occurs under both,
// so a breed name alone does not identify a row. The pet has species 1 and breed 3, which belong
// together; keep them so when changing either. Its owner is the lowest customer code, and with no
// customers min() still yields one row, with a null owner.
void Pets() {
  Linhas({"insert ignore into tbtip017 (TipCod,TipDsc) values (1,'CANINO'),(2,'FELINO')",
          "insert ignore into tbtip018 (TipCod,TipDsc) values ('I','INDETERMINADO'),('P','PEQUENO'),"
          "('M','MEDIO'),('G','GRANDE')",
          "insert ignore into cdrac000 (RacCod,RacEsp,RacNom) values (1,1,'RND'),(2,2,'RND'),(3,1,'PASTOR ALEMAO'),"
          "(4,1,'POODLE'),(5,2,'SIAMES'),(6,1,'LABRADOR')",
          "insert ignore into cdpet000 (PetCod,PetCli,PetNom,PetEsp,PetRac,PetPrt,PetCor,PetDtN,PetCmp) "
          "select 1,min(CliCod),'REX',1,3,'G','PRETO','2021-05-10','REX DO VALE' from cdcli000"});
}

const bool registradas = [] {
  auto& m = Telas();
  m["TFPetCad"] = {[] {
                     Pets();
                     Mostra<TFPetCad>(FPetCad, [](TFPetCad& t) { t.oper = "O"; });
                   },
                   {[] { FPetCad->pgc.SelectByUser(1); }}};
  // The search a letter typed on the register opens; then its wide, advanced view.
  m["TFPetPsq"] = {[] { Mostra<TFPetPsq>(FPetPsq, [](TFPetPsq& t) { t.edtNom.SetText("R"); }); },
                   {[] { FPetPsq->btnAvaClick(nullptr); }}};
  m["TFRacMan"] = {[] {
                     Pets();
                     Mostra<TFRacMan>(FRacMan);
                   },
                   {}};
  // A breed being altered, as the breed list opens it.
  m["TFRacCad"] = {[] {
                     Pets();
                     Mostra<TFRacCad>(FRacCad, [](TFRacCad& t) {
                       // Code, species and name repeat breed 3 from Pets, which is why Pets runs
                       // first.
                       t.oper = "A";
                       t.cod = 3;
                       t.esp = 1;
                       t.edtNom.SetText("PASTOR ALEMAO");
                     });
                   },
                   {}};
  m["TFEspCad"] = {[] { Mostra<TFEspCad>(FEspCad, [](TFEspCad& t) { t.oper = "I"; }); }, {}};
  m["TFSrvCad"] = {[] { Mostra<TFSrvCad>(FSrvCad, [](TFSrvCad& t) { t.oper = "I"; }); }, {}};
  m["TFSrvMan"] = {[] {
                     // Only service 903 gets a row in cdsrv00o, so the list shows services both
                     // with and without that extra text.
                     Linhas({"insert ignore into cdsrv000 (SrvCod,SrvDsc,SrvVnd) values (901,'BANHO',30),"
                             "(902,'TOSA',45),(903,'BANHO E TOSA',70)",
                             "insert ignore into cdsrv00o (SrvCod,SrvDsc) values (903,'Inclui perfume')"});
                     Mostra<TFSrvMan>(FSrvMan, [](TFSrvMan& t) { t.oper = "M"; });
                   },
                   {}};
  m["TFVerCom"] = {[] {
                     // Order 10 totals 32.5, the sum of its lines: 2 x 6.5 = 13 and 1 x 19.5. The
                     // lines take the lowest and highest product codes, whatever the shop holds.
                     // Order 11 has no lines here. Tabs 12 and 15 lead to orders 10 and 11, while
                     // tab 20 has order number 0, which matches neither.
                     Linhas({"insert ignore into cdorc000 (OrcFil,OrcNum,OrcDat,OrcTot) values "
                             "(1,10,'2024-03-15 08:00:00',32.5),(1,11,'2024-03-15 09:10:00',6)",
                             "insert ignore into cdorc00d (OrcFil,OrcNum,OrcSeq,OrcCod,OrcQtd,OrcVnd,OrcTot,OrcEmb,OrcCnc) "
                             "select 1,10,1,min(PreCod),2,6.5,13,'UN','N' from cdpre000",
                             "insert ignore into cdorc00d (OrcFil,OrcNum,OrcSeq,OrcCod,OrcQtd,OrcVnd,OrcTot,OrcEmb,OrcCnc) "
                             "select 1,10,2,max(PreCod),1,19.5,19.5,'UN','S' from cdpre000",
                             "insert into cdorc00c (OrcNum,OrcCom,OrcDat) values (10,12,'2024-03-15 08:00:00'),"
                             "(11,15,'2024-03-15 09:10:00'),(0,20,'2024-03-15 09:30:00')"});
                     Mostra<TFVerCom>(FVerCom);
                   },
                   {}};
  m["TFGerNCom"] = {[] {
                      // "replace" lets the tab numbers 10 to 15 be written again over existing
                      // ones. Of these, 12 is also tied to order 10, so the window meets both a
                      // used tab and unused ones.
                      Linhas({"replace into cdorc099 (OrcCom) values (10),(11),(12),(13),(14),(15)",
                              "insert into cdorc00c (OrcNum,OrcCom,OrcDat) values (10,12,'2024-03-15 08:00:00')"});
                      Mostra<TFGerNCom>(FGerNCom);
                    },
                    {[] { FGerNCom->btnIncClick(nullptr); }}};
  m["TfPosOrc"] = {[] {
                     // The totals follow from subtotal less discount: 100 - 10 = 90 and 50.5 - 0 =
                     // 50.5. The orders differ in both status columns, and both fall in March
                     // 2024, inside the range entered below.
                     Linhas({"insert ignore into cdorc000 (OrcFil,OrcNum,OrcDat,OrcCli,OrcNom,OrcSub,OrcDes,OrcTot,OrcSit,"
                             "OrcEntSit,OrcRsp) values (1,1,'2024-03-15 10:00:00',0,'BALCAO',100,10,90,'A','N','01'),"
                             "(1,2,'2024-03-15 18:30:00',0,'CONSUMIDOR',50.5,0,50.5,'F','S','01')"});
                     Mostra<TfPosOrc>(fPosOrc);
                   },
                   {[] { fPosOrc->edtDti.SetText("01/03/2024"); fPosOrc->edtDtf.SetText("31/03/2024");
                         // Comes after both dates are entered, so the listing works on the
                         // complete range.
                         fPosOrc->Lista(); }}};
  return true;
}();

}  // namespace
