#pragma once
// Enumerations of coded fields and register layouts that several blocks share.
#include <string>

namespace sped {

// Origin of a process (E112, E116, C111 and their kin).
enum TOrigemProcesso { opSefaz, opJusticaFederal, opJusticaEstadual, opSecexRFB, opOutros, opNenhum };
// Kind of transport of a load (D161, C115).
enum TTipoTransporte {
  ttRodoviario, ttFerroviario, ttRodoFerroviario, ttAquaviario, ttDutoviario, ttAereo, ttOutros
};
// Own or third-party receipt (1510, C510).
enum TIndRec { trPropria, trTerceiro };
// Period of the IPI assessment (E500, C170).
enum TApuracaoIPI { iaMensal, iaDecendial, iaNenhum };

// An adjustment of a document's ICMS (C197, C597, D197): one layout in every block.
class TAjusteDocumento {
public:
  std::string COD_AJ, DESCR_COMPL_AJ, COD_ITEM;
  double VL_BC_ICMS = 0, ALIQ_ICMS = 0, VL_ICMS = 0, VL_OUTROS = 0;
};

}  // namespace sped
