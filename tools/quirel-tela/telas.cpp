#include "telas.h"

#include "core/dm/udm.h"
#include "platform/ui/scripted.h"
#include "purchases/composto/uprdcmpent.h"
#include "purchases/cotacao/utomprc.h"
#include "purchases/entrada/uentest.h"
#include "purchases/entrada/uentestdet.h"
#include "purchases/entrada/uentprd.h"
#include "purchases/relatorios/urelmovent.h"
#include "purchases/relatorios/urelmovfinest.h"
#include "purchases/entrada/uentite.h"
#include "purchases/entrada/uentmov.h"
#include "purchases/entrada/uentnfe.h"
#include "purchases/entrada/unfe.h"
#include "purchases/support/nfe_compra.h"

using quirel::test::NFeCompra;

std::map<std::string, TOlhar>& Telas() {
  static std::map<std::string, TOlhar> t = [] {
    std::map<std::string, TOlhar> m;
    m["TfEntNfe"] = {[] {
                       NFeCompra n;
                       for (int i = 1; i <= 12; ++i)
                         DM->FazGeral("insert into cdentnfe (EntForCod,EntForNom,EntForCgc,EntNotNum,EntNotDat,"
                                      "EntNotVal,EntNotArq,EntAut) values (" + std::to_string(11 + i % 5) +
                                          ",'DISTRIBUIDORA " + std::to_string(i % 5) + "','11222333000181'," +
                                          std::to_string(100 + i) + ",'2024-03-10 09:00:00'," +
                                          std::to_string(i * 123.45) + ",'nota" + std::to_string(i) + ".xml','" +
                                          (i % 4 ? "N" : "S") + "')",
                                      'E');
                       fEntNfe = NewForm<TfEntNfe>().release();
                       fEntNfe->ShowModal();
                       delete fEntNfe;
                       fEntNfe = nullptr;
                     },
                     {[] { fEntNfe->cmbFlt.SelectByUser(0); }}};
    m["TFNFe"] = {[] {
                    NFeCompra n;
                    n.dups = {{"001", "2024-04-15", "60.00"}, {"002", "2024-05-15", "60.00"}};
                    std::string arq = MapPath("c:\\pelmo\\quirel\\tmp\\danfe-nfe.xml");
                    ForceDirectories(ExtractFilePath(arq));
                    SaveFile(arq, n.Xml());
                    TFNFe v;
                    v.ExibeDANFE(arq);
                  },
                  {}};
    m["TFMovEnt"] = {[] {
                       FMovEnt = NewForm<TFMovEnt>().release();
                       FMovEnt->ShowModal();
                       delete FMovEnt;
                       FMovEnt = nullptr;
                     },
                     {[] { FMovEnt->ckbNaoPrc.SetChecked(false); FMovEnt->edtDat.SetDate(EncodeDate(2024, 3, 5));
                           FMovEnt->Carrega(); }}};
    // An entry of the sample shop: header, titles, items and accumulators.
    m["TFEntEst"] = {[] {
                       FEntEst = NewForm<TFEntEst>().release();
                       FEntEst->oque = 2;
                       FEntEst->fil = 1;
                       FEntEst->cdsCap.ParamByName("fil").SetAsInteger(1);
                       FEntEst->cdsCap.ParamByName("ide").SetAsInteger(2);
                       FEntEst->ShowModal();
                       delete FEntEst;
                       FEntEst = nullptr;
                     },
                     {[] { FEntEst->pgEntEst.SelectByUser(FEntEst->tsFatur.PageIndex()); },
                      [] { FEntEst->pgEntEst.SelectByUser(FEntEst->tsIte.PageIndex()); },
                      [] { FEntEst->pgEntEst.SelectByUser(FEntEst->tsSpd.PageIndex()); }}};
    m["TFEntEst-novo"] = {[] {
                            FEntEst = NewForm<TFEntEst>().release();
                            FEntEst->oque = 1;
                            FEntEst->fil = 1;
                            FEntEst->ShowModal();
                            delete FEntEst;
                            FEntEst = nullptr;
                          },
                          {[] { FEntEst->panManClick(nullptr); }}};
    m["TfEntIte"] = {[] {
                       fEntIte = NewForm<TfEntIte>().release();
                       fEntIte->oque = 1;
                       fEntIte->fil = 1;
                       fEntIte->ide = 2;
                       fEntIte->prcFrt = 0.1;
                       fEntIte->ShowModal();
                       delete fEntIte;
                       fEntIte = nullptr;
                     },
                     {}};
    // The item dialog over an item of the sample shop's second entry.
    m["TFEntEstDet"] = {[] {
                          TEntPrd item;
                          item.fil = 1;
                          item.ide = 2;
                          item.tipEnt = "X";
                          item.CapturaBD(1);
                          FEntEstDet = NewForm<TFEntEstDet>().release();
                          FEntEstDet->Item = &item;
                          FEntEstDet->ShowModal();
                          delete FEntEstDet;
                          FEntEstDet = nullptr;
                        },
                        {}};
    m["TFTomPrc"] = {[] {
                       DM->FazGeral("insert into cdcot000 set CotDsc='FEIRA DE MARCO',CotDti='2024-03-10',CotQtd='S'", 'E');
                       DM->FazGeral("insert into cdcot00d (CotNum,CotCod,CotQtd,CotUsu) select 1,PreCod,12,'01' from "
                                    "cdpre000 limit 8",
                                    'E');
                       FTomPrc = NewForm<TFTomPrc>().release();
                       FTomPrc->ShowModal();
                       delete FTomPrc;
                       FTomPrc = nullptr;
                     },
                     {}};
    m["TfRelMovFinEst"] = {[] {
                             fRelMovFinEst = NewForm<TfRelMovFinEst>().release();
                             fRelMovFinEst->ShowModal();
                             delete fRelMovFinEst;
                             fRelMovFinEst = nullptr;
                           },
                           {}};
    m["TFRelMovEnt"] = {[] {
                          FRelMovEnt = NewForm<TFRelMovEnt>().release();
                          FRelMovEnt->ShowModal();
                          delete FRelMovEnt;
                          FRelMovEnt = nullptr;
                        },
                        {[] { FRelMovEnt->edtIni.SetDate(EncodeDate(2024, 3, 1)); FRelMovEnt->edtFim.SetDate(EncodeDate(2024, 3, 31));
                              FRelMovEnt->cmbFilClick(nullptr); }}};
    m["TFPrdCmpEnt"] = {[] {
                          FPrdCmpEnt = NewForm<TFPrdCmpEnt>().release();
                          FPrdCmpEnt->ShowModal();
                          delete FPrdCmpEnt;
                          FPrdCmpEnt = nullptr;
                        },
                        {}};
    return m;
  }();
  return t;
}
