#pragma once
// What the entries list and the entry form do to a whole entry, apart from their screens:
// deleting it, exporting and replacing its archived XML, and moving it to another branch. Each
// change is one transaction: it happens whole or not at all. Results are the user's message,
// empty on success.
#include <functional>
#include <set>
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

// Writes the entry's archived XML to a file, its bytes as stored (GravaXmlExportado: under its
// key's name in the same folder when the folder refuses the file's own name). False when there is
// none or the file could not be written; `gravado`, when given, receives the path written.
bool ExportaXmlEntrada(int fil, int ide, const std::string& arquivo, std::string* gravado = nullptr);

// Writes a supplier's document `xml` at `arquivo` (replacing a file of that name: a save dialog
// asked). When the folder refuses that name itself (longer than its file system takes, a letter
// it does not take), the document goes under `reserva` (the note's key's name) in the same
// folder instead, unless a file of other bytes stands there. The path written; Exception when
// neither name could be written.
std::string GravaXmlExportado(const std::string& arquivo, const std::string& reserva, const std::string& xml);

// The entry's access key: its note's (cdent000.EntChvUni), else its protocol's (EntChv); "" for
// an entry typed without one.
std::string ChaveDaEntrada(const std::string& chaveUnica, const std::string& chaveProtocolo);
// The name a supplier's XML is exported under and a save dialog proposes for it: the file's name
// as stored (`guardado`), when it is a name of its own (NomeDeArquivo) ending in ".xml"; else
// "<chave>-nfe.xml" by the note's access key, which no other note has; else `reserva`.
std::string NomeXmlExportado(const std::string& guardado, const std::string& chave, const std::string& reserva);
// The name an entry's archived XML is exported under (NomeXmlExportado, "entrada-<ide>-nfe.xml"
// for an entry without a key).
std::string NomeXmlDaEntrada(const std::string& guardado, const std::string& chave, int ide);

// The archived XMLs of entries written into one folder (the export for the accountant), each
// under a name of its own and never over another file.
class TExportacaoXml {
public:
  explicit TExportacaoXml(const std::string& pasta);   // a folder the clerk named (mapped here)
  // Writes the document `xml` of entry `ide` under its name (NomeXmlDaEntrada) or, when another
  // file of the folder or another entry of this export has that name, or the folder does not take
  // it (GravaXmlExportado), under its key's name. A
  // file of the name holding these very bytes (the same document exported before) counts as
  // written. The name written; "" when other files have both names (nothing is written).
  // Exception when the file cannot be written.
  std::string Grava(const std::string& guardado, const std::string& chave, int ide, const std::string& xml);

private:
  std::string pasta_;
  std::set<std::string> usados_;   // names written by this export, in lower case
};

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
