#pragma once
// The figures an item's tax groups carry, and the document's totals as the sums of them.
//
// The writer chooses each item's ICMS group by its CST (or, under Simples Nacional, its CSOSN),
// its PIS and COFINS groups by their CST and its IPI group by its CST and the model; a group
// has no place for figures of another kind (ICMS60 carries no own ICMS, PISNT no amount, an
// NFC-e no IPI). The authority adds up what the items' groups carry and refuses a document
// whose totals differ (rejections 531 to 610), so whoever builds a document clears what its
// groups do not carry and totals from the items, for the XML, the DANFE and the stored note
// alike.
#include "nfe/nfe.h"

namespace nfe {

// Clears, in one item's taxes, every figure that the groups the layout 4.00 writer chooses for
// them have no place for; what stays is exactly what the XML shows.
void AjustarImpostoAoGrupo(TImposto& imposto, TdfCRT crt, int modelo);

// The item sums of ICMSTot recomputed from the items as they are (after AjustarImpostoAoGrupo):
// vBC, vICMS, vICMSDeson, vFCP, vBCST, vST, vFCPST, vFCPSTRet, vProd and the item charges and
// discounts (items that count in the total), vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro and
// vTotTrib; vNF is the layout's sum of them. The interstate partition totals are left as they
// are.
void TotalizarItens(TNFe& nfe);

}  // namespace nfe
