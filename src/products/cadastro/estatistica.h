#pragma once
// The sales statistics of a product as the register's information page and the control centre
// show them: the five months chosen in "AAMM.ini", their captions, the quantity sold in each,
// and the "Real" mark-up of a price over a cost.
#include <string>

#include "core/dm/ustructs.h"
#include "platform/rtl/datetime.h"

class TDM;

namespace produtos {

// "c:\pelmo\quirel\ret\dat\AAMM.ini", as mapped on this machine.
std::string CaminhoAAMM();
// Reads the five month offsets (section ESTATISTICA, MES1..MES5, defaults 0, -1, -2, -3, -12),
// writing every key back with the value read so a missing file or key appears with its default,
// and resolves them against `hoje`.
TAAMMS LeMesesEstatistica(TDateTime hoje);
// The month `deslocamento` months away from the month of `hoje` (0 this month, -1 the last).
TAAMM MesDoDeslocamento(int deslocamento, TDateTime hoje);
// "DEZ/2019".
std::string RotuloMes(const TAAMM& m);
// Quantity sold (stock units, returned items left out) of product `cod` in month `m`, over all
// branches (`filial` 0) or in one; 0 without sales.
double VendasDoMes(TDM& dm, int cod, const TAAMM& m, int filial = 0);
// (venda - custo) / custo x 100 when the cost is greater than 0, else 0.
double MarkupReal(double venda, double custo);

}  // namespace produtos
