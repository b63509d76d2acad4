#pragma once
// What the entries list and the entry form do to a whole entry, apart from their screens:
// deleting it, exporting and replacing its archived XML, and moving it to another branch. Each
// change is one transaction: it happens whole or not at all. Results are the user's message,
// empty on success.
#include <string>

// Deletes an unprocessed entry with its items (both tables), archive, titles and accumulators.
// The header is locked and read again first: refused when another workstation processed or
// deleted the entry ("A entrada foi processada em outra estação; reabra a tela.") and for one
// with a paid title ("Entrada com título pago, exclusão impossível !!!"). The supplier's XML of
// the archive is written first into PastaEntradasExcluidas(), named by its access key
// ("<chave>-nfe.xml"); when it cannot be written nothing is deleted.
std::string ExcluiEntrada(int ide);
// The folder where the XML of deleted entries is kept (under the program's data folder).
std::string PastaEntradasExcluidas();

// Writes the entry's archived XML to a file, its bytes as stored. False when there is none or
// the file could not be written.
bool ExportaXmlEntrada(int fil, int ide, const std::string& arquivo);

// Attaches a supplier's authorised XML to an entry in place of its archive (the checks of the
// exchange item: branch, supplier, number, totals in cents, authorisation). The file is deleted
// after the archive is written.
std::string TrocaXmlEntrada(int ide, const std::string& arquivo);

// Moves an unprocessed entry to another branch: header, items, the supplier's items, archive,
// accumulators and the branch of its titles; refused, moving nothing, when another workstation
// processed it.
std::string TrocaFilialEntrada(int ide, int filNova);
