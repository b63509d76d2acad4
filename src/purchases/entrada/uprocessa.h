#pragma once
// "Processar Entrada": a completed purchase entry into stock, average cost, costs, reactivation,
// markup, main supplier, the supplier's EAN as an alternate code, sale price (with label, history
// and optional quick load for the tills), price set and the processed header.
//
// The whole processing is one transaction. The price-set questions come first, before anything
// is written. The header row is locked and must still be unprocessed, so a second workstation
// gets "Entrada já processada !!!" and stock moves once. Any failure changes nothing and names
// the item (Exception); a lost connection is said once (kConexaoPerdida), whatever statement met
// it. Processing can then run again. A failed quick load is only reported.
#include "platform/rtl/datetime.h"
#include "purchases/entrada/uentregras.h"

// `movimento`: the movement date the form shows (each product's last purchase date);
// `cargaRapida`: the box "CARGA RÁPIDA". Raises Exception with the user's message.
void ProcessaEntrada(int ide, TDateTime movimento, bool cargaRapida, const TProgresso& progresso = {});
