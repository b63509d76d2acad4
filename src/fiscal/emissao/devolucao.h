#pragma once
// Return marks of an outgoing note that gives goods back to a supplier: per item of a processed
// purchase entry, the quantity the return note carries back (cdnot00dd, keyed by the entry's
// branch, the entry, its item and the note). Each choice is written whole in one transaction;
// results are the operator's message, "" when done.
#include <string>

namespace emissao {

enum TTipoDevolucao { tdNada = 0, tdParcial = 1, tdTotal = 2 };

// Nothing marked: "Nada"; every unit of the entry marked: "Devolução Total"; else partial.
TTipoDevolucao TipoDevolucao(int ide, int ord);
// Removes the note's items that came from the entry and the entry's marks for the note.
std::string DevolucaoNada(int ide, int ord);
// The whole entry goes back: the note's items and the marks of other entries for it are removed,
// every item of the entry is marked with its available quantity.
std::string DevolucaoTotal(int ide, int ord);
// Marks one item; a quantity above the available one (or below zero) is refused.
std::string MarcaDevolucao(int ide, int item, int ord, double qtd);

}  // namespace emissao
