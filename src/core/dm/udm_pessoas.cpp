// Customers and suppliers as records for other modules, through the person entity.
#include "core/dm/udm.h"
#include "core/pessoa/upessoa.h"

TCli TDM::PegaDadosCli(int cod) {
  TCli r;
  TPessoa p(this);
  p.PFC = "C";
  r.cod = 0;
  if (p.buscaCod(cod) == 0) p.PegaCli(r);
  return r;
}

TFor TDM::PegaDadosFor(int cod) {
  TFor r;
  TPessoa p(this);
  p.PFC = "F";
  r.cod = 0;
  if (p.buscaCod(cod) == 0) p.PegaFor(r);
  return r;
}
