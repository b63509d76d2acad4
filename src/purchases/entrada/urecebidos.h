#pragma once
// Received NF-e documents that reach the purchase entry by other ways than a file the user
// chooses: the recovery of a document's XML by its access key from the repository of received
// documents (the companion service), and the pending received documents of cdentnfe (export of
// one as a file, the supplier's register brought up to date from one); and the correction of
// one group of an entry's SPED accumulators.
#include <string>

// The access key as typed, made ready: blanks around it dropped. Exception "Chave de acesso
// inválida !!!" unless it is 44 digits with the right check digit.
std::string ChaveDigitada(const std::string& digitada);

// Recovers the document of the typed key into the folder `caminho` (a Windows path, mapped) as
// "<key>-nfe.xml" and returns that file's name. A key already entered, or of a document denied,
// cancelled or not yet downloaded, is refused (Exception with the user's text). When the
// repository has no such document, or the service failed, the result is empty and `aviso` holds
// "Documento não encontrado no repositório" (and the service's error on a failure).
std::string RecuperaXmlPorChave(const std::string& digitada, const std::string& caminho, std::string& aviso);

// Writes the stored XML of a pending received document (cdentnfe.EntSeq) to a file, its bytes
// as stored (GravaXmlExportado: under its key's name in the same folder when the folder refuses
// the file's own name). False when there is no such document or the file could not be written;
// `gravado`, when given, receives the path written.
bool ExportaXmlPendente(int seq, const std::string& arquivo, std::string* gravado = nullptr);
// The name the export of pending document `seq` proposes: its stored name (`guardado`, the file
// it came in) when that ends in ".xml", else one made from its access key (NomeXmlExportado;
// "recebido-<seq>-nfe.xml" for a document whose key cannot be read).
std::string NomeXmlPendente(int seq, const std::string& guardado);

// "Atualizar Fornecedor": points every pending document of the CNPJ at supplier `fornecedor` and
// brings that supplier's register (the supplier row and its person) up to date from the
// document's emitter, in one transaction. Names and addresses longer than their columns keep
// their first letters (a code that does not fit is refused); a document whose emitter's name
// would leave the register without one changes nothing.
// Empty on success, else the reason (a value the server refused named with its field in the XML,
// and then without the advice to try later).
std::string AtualizaFornecedorPendente(int seq, int fornecedor);

// One group of an entry's accumulators corrected by hand. The group is found by the key it had
// when shown (`mostrado`: CST, CFOP and rate, the rate with its three decimals) and changed to
// `novo` in one transaction under the entry's lock and then the group's, only while the entry is
// there in branch `fil` and the group still holds the amounts shown (a reprocessing rebuilds the
// groups). "" done; "Acumulador alterado em outra estação, nada foi gravado !!!" when the group
// changed or is gone; what became of the entry; or "Alterações não puderam ser executadas, tente
// mais tarde !!!" when the statement failed (a new key that collides with another group too;
// without the advice when the server refused a value).
struct TAcumulador {
  std::string cst, cfop;
  double alq = 0, tot = 0, bas = 0, val = 0, ise = 0, ipi = 0;
};
std::string AlteraAcumulador(int fil, int ide, const TAcumulador& mostrado, const TAcumulador& novo);
