#pragma once
// Return marks of an outgoing note that gives goods back to a supplier: per item of a processed
// purchase entry, the quantity the return note carries back (cdnot00dd, keyed by the entry's
// branch, the entry, its item and the note). A mark is the note's item: writing one puts the
// received item into the note (cdnot00d, NotIdeDev and NotIteDev naming it) at the marked
// quantity, and the mark is then confirmed (NotCnf "S", NotSeq the item's).
//
// What an entry item has left to return is its quantity less what was returned outside the
// system (EntQtdDev) and less what the items of the other return notes carry of it, cancelled
// and denied notes apart: one purchase item is never returned beyond what was received, however
// many notes mark it. Each choice is written whole in one transaction, under a lock on the
// entry's items, so two workstations never both take what is left; results are the operator's
// message, "" when done. The received notes the return note carries items of are its
// references: an entry's access key is linked to the note (cdnot00i, type "NFE", imported "S")
// with its first item and unlinked with its last, in the same transaction.
#include <string>

namespace emissao {

enum TTipoDevolucao { tdNada = 0, tdParcial = 1, tdTotal = 2 };

// Nothing marked: "Nada"; every unit of the entry marked: "Devolução Total"; else partial.
TTipoDevolucao TipoDevolucao(int ide, int ord);
// Removes the note's items that came from the entry and the entry's marks for the note.
std::string DevolucaoNada(int ide, int ord);
// The whole entry goes back: every item of the note and every mark for it are removed, and each
// item of the entry is marked and put into the note with what it has left. Items with nothing
// left are named in the message; when no item has anything left nothing is changed.
std::string DevolucaoTotal(int ide, int ord);
// Marks one item and puts it into the note (0 takes it out); a quantity above what the item has
// left is refused naming the item.
std::string MarcaDevolucao(int ide, int item, int ord, double qtd);
// Deletes item `seq` of note `ord` with the return mark it stood for.
std::string ExcluiItemNota(int fil, int ord, int seq);

// A returned item keeps the quantity and the values it was received at: it is changed by taking
// it out of the note first (its mark then goes with it).
inline constexpr const char* kItemDevolvido =
    "Este produto já está marcado para devolução,\r\npara se fazer qualquer alteração deve-se, antes,\r\n"
    "excluí-lo da presente nota";
// Inside the note's transaction (ComNotaAberta), before item `seq` is changed as a screen showed
// it: its row locked and read. "" while it is there and no returned item, else the message.
std::string ItemAlteravel(int fil, int ord, int seq);

// The statement of what entry item `d.EntIde`/`d.EntIte` has left for note `ord` (an expression
// over the alias `d` of cdent00d).
std::string SqlDisponivel(const std::string& ord);

}  // namespace emissao
