// Older screens of the main menu for looking at the window layout: the product register (a
// product of the sample shop), the price change, the price sets and the customer register.
#include "core/dm/udm.h"
#include "finance/clientes/uclimanl.h"
#include "platform/ui/forms.h"
#include "products/cadastro/uprecad.h"
#include "products/precos/ucnjpre.h"
#include "products/precos/uprealt.h"
#include "telas.h"

namespace {

const bool registradas = [] {
  auto& m = Telas();
  m["TFPreCad"] = {[] {
                     auto cad = NewForm<TFPreCad>();
                     cad->acao = 2;
                     cad->cod = 1;
                     cad->ShowModal();
                   },
                   {}};
  m["TFPreAlt"] = {[] { Mostra(FPreAlt); }, {}};
  m["TFManCnjPre"] = {[] { Mostra(FManCnjPre); }, {}};
  m["TfCliMan"] = {[] { Mostra(fCliMan); }, {}};
  return true;
}();

}  // namespace
