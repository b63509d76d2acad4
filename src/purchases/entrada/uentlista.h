#pragma once
// What the entries list and the entry form do to a whole entry, apart from their screens:
// deleting it, exporting and replacing its archived XML, and moving it to another branch. Each
// change is one transaction: it happens whole or not at all. Results are the user's message,
// empty on success.
#include <functional>
#include <string>

// Deletes an unprocessed entry with its items (both tables), archive, titles and accumulators.
// The header is locked and read again first: refused when another workstation processed or
// deleted the entry ("A entrada foi processada em outra estação; reabra a tela.") and for one
// with a paid title ("Entrada com título pago, exclusão impossível !!!"). The supplier's XML of
// the archive is written first into PastaEntradasExcluidas(), named by its access key
// ("<chave>-nfe.xml", the entry's number joining the name when another file has it); when it
// cannot be written nothing is deleted.
std::string ExcluiEntrada(int ide);
// The folder where the XML of deleted entries, and the archived XML a replacement took the place
// of, are kept (under the program's data folder).
std::string PastaEntradasExcluidas();

// Writes the entry's archived XML to a file, its bytes as stored. False when there is none or
// the file could not be written.
bool ExportaXmlEntrada(int fil, int ide, const std::string& arquivo);

// Attaches a supplier's authorised XML to entry `ide`, listed in branch `fil`, in place of its
// archive. Only the entry's own note is taken, read and judged as an import judges a file:
// production environment, a branch's, the entry supplier's, the entry's access key (an entry
// without one: its series and number), not entered in another entry, the entry's total, and
// authorised (status 100 with the protocol's number). An archive there already is replaced only
// when `confirma` says yes to the question it is given, and is kept first in
// PastaEntradasExcluidas() ("<chave>-substituido-nfe.xml"). The write runs under the entry's
// lock: an entry deleted, moved to another branch or whose note changed meanwhile is refused
// ("A entrada foi excluída em outra estação; reabra a tela." and its siblings). The file is
// deleted after the archive is written. "" when done, else the message.
std::string TrocaXmlEntrada(int ide, int fil, const std::string& arquivo,
                            const std::function<bool(const std::string&)>& confirma);

// Moves an unprocessed entry to another branch: header, items, the supplier's items, archive,
// accumulators and the branch of its titles; refused, moving nothing, when another workstation
// processed it, and for an entry whose archived XML is addressed to another of the shop's
// branches than `filNova` ("Esta Nota Fiscal Eletrônica é destinada à filial 1, não à filial 2
// desta entrada !!!", as the XML swap says it). An entry typed by hand, without XML, moves.
std::string TrocaFilialEntrada(int ide, int filNova);
