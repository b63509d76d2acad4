#include "fiscal/emissao/devolucao.h"

#include <vector>

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/rtl/currency.h"

using namespace udm;

namespace emissao {

namespace {

const char* const kFalha = "Operação não efetuada, tente novamente...";

// The entry's branch (the marks carry it) and the note's.
int FilialEntrada(int ide) {
  DM->FazConsult("select EntFil from cdent000 where EntIde=" + std::to_string(ide));
  return TemLinha(DM->qrConsult) ? Int(DM->qrConsult, "EntFil") : 0;
}
int FilialNota(int ord) {
  DM->FazConsult("select NotFil from cdnot000 where NotOrd=" + std::to_string(ord));
  return TemLinha(DM->qrConsult) ? Int(DM->qrConsult, "NotFil") : 0;
}

std::string Todas(const std::vector<std::string>& sentencas) {
  try {
    TTransacao t(*DM);
    for (const std::string& s : sentencas)
      if (!t.Viva() || !DM->FazGeral(s, 'E')) return kFalha;
    t.Commit();
    return "";
  } catch (const std::exception&) {
    return kFalha;
  }
}

}  // namespace

TTipoDevolucao TipoDevolucao(int ide, int ord) {
  const std::string f = std::to_string(FilialEntrada(ide)), i = std::to_string(ide);
  DM->FazConsult("select sum(NotQtd) as marcado from cdnot00dd where NotFil=" + f + "   and NotIde=" + i +
                 "   and NotOrd=" + std::to_string(ord));
  Currency marcado(TemLinha(DM->qrConsult) ? Flt(DM->qrConsult, "marcado") : 0);
  if (marcado <= Currency(0)) return tdNada;
  DM->FazConsult("select sum(EntQtd) as total from cdent00d where EntIde=" + i);
  Currency total(TemLinha(DM->qrConsult) ? Flt(DM->qrConsult, "total") : 0);
  return marcado == total ? tdTotal : tdParcial;
}

std::string DevolucaoNada(int ide, int ord) {
  const std::string i = std::to_string(ide), o = std::to_string(ord);
  return Todas({"delete from cdnot00d where NotFil=" + std::to_string(FilialNota(ord)) + "   and NotOrd=" + o +
                    "   and NotIdeDev=" + i,
                "delete from cdnot00dd where NotFil=" + std::to_string(FilialEntrada(ide)) + "   and NotIde=" + i +
                    "   and NotOrd=" + o});
}

std::string DevolucaoTotal(int ide, int ord) {
  const std::string f = std::to_string(FilialEntrada(ide)), i = std::to_string(ide), o = std::to_string(ord);
  return Todas({"delete from cdnot00d where NotFil=" + std::to_string(FilialNota(ord)) + "   and NotOrd=" + o,
                // another entry's marks would otherwise outlive the items they stood for
                "delete from cdnot00dd where NotOrd=" + o + " and not (NotFil=" + f + " and NotIde=" + i + ")",
                "replace into cdnot00dd (NotFil,NotOrd,NotSeq,NotIde,NotIte,NotCnf,NotQtd) select EntFil," + o +
                    ",0,EntIde,EntIte,'N',round(greatest(EntQtd-ifnull(EntQtdDev,0),0),4) from cdent00d where EntIde=" + i});
}

std::string MarcaDevolucao(int ide, int item, int ord, double qtd) {
  DM->FazConsult("select EntFil,EntQtd,EntQtdDev from cdent00d where EntIde=" + std::to_string(ide) +
                 "   and EntIte=" + std::to_string(item));
  if (!TemLinha(DM->qrConsult)) return kFalha;
  const int f = Int(DM->qrConsult, "EntFil");
  const Currency disponivel = Currency(Flt(DM->qrConsult, "EntQtd")) - Currency(Flt(DM->qrConsult, "EntQtdDev"));
  if (qtd < 0) return "Quantidade inválida";
  if (Currency(qtd) > disponivel) return "Quantidade a devolver maior que a disponível !!!";
  return Todas({"replace cdnot00dd set NotFil=" + std::to_string(f) + ",NotOrd=" + std::to_string(ord) +
                ",NotIde=" + std::to_string(ide) + ",NotIte=" + std::to_string(item) +
                ",NotQtd=" + NumSQL(FormatFloat("0.0000", qtd))});
}

}  // namespace emissao
