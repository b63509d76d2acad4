#include "telas.h"

#include "core/dm/udm.h"
#include "platform/ui/scripted.h"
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
    return m;
  }();
  return t;
}
