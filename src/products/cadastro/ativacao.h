#pragma once
// Taking a product out of the active list and back, for the register and the control centre.
#include <string>

namespace produtos {

// Marks product `cod` inactive (`ativo` false) or active again, in one transaction under the
// product's lock. A product leaves the active list only without stock in any branch, counted
// there: stock an entry processed on another workstation since the screen looked is seen.
// "" when done, else the message ("Produto somente poderá ser desativado se não possuir
// estoque!!!", the product deleted meanwhile, or that it could not be done now).
std::string MudaAtivo(int cod, bool ativo);

}  // namespace produtos
