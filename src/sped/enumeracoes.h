#pragma once
// Enumerations of coded fields that registers of several blocks share.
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

}  // namespace sped
