#pragma once
// TEntCab: the header of a purchase entry taken from a supplier's NF-e XML file. It reads the
// file (its first document), refuses what must not be entered, brings the supplier up to date
// from the emitter, writes the header (cdent000), one payable title per instalment (cdfor00p)
// and the archived file (cdent00x), and finally deletes the file.
//
// The import is all-or-nothing: the checks (Confere) only read and may ask the user; the writes
// (Registra) run inside a transaction the caller holds, so that a refusal or a failure at any
// later point (an item of the entry included) leaves no row behind and the file in place. The
// file is deleted only after the commit. Refusals are raised as Exception with the text the
// user sees.
#include <memory>
#include <string>

#include "nfe/nfe.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

class TPessoa;

// What an import says of a document it refuses or warns about, which the replacement of an
// entry's XML says too: a homologation document, a cancelled or denied one (the protocol's
// statuses of CanceladaOuDenegada), and one without authorisation (the warning, without the
// import's closing question).
extern const char* const kNotaHomologacao;
extern const char* const kNotaCanceladaOuDenegada;
extern const char* const kNotaSemChancela;
// An authorised note: a protocol of cStat 100 that carries its number. The import and the XML
// swap judge a supplier's file by it.
bool NotaChancelada(const nfe::TNFe& n);
bool CanceladaOuDenegada(int cStat);

// The text of a supplier's field as the register keeps it: accented letters as their plain
// letters, every other character outside printable ASCII (CR, LF and backspace kept) a blank,
// then upper case.
std::string TextoSimples(const std::string& s);

// The payment condition the note states, as the entry keeps it (cdent000.EntFat): "P" when an
// instalment falls due after the day of issue or the note says it is paid in instalments (ide's
// indPag before layout 4.00, a payment's indPag from 4.00 on), "V" otherwise.
std::string CondicaoPagamento(const nfe::TNFe& n);

// One supplier note whatever its access key (cdent000.EntNotUni, unique): the emitter's CNPJ (a
// CPF padded to 14 digits), the series and the number, as the 44-digit key carries them; the
// copies of a note sent again under another random code (cNF) share it. "" for another key.
std::string NotaUnica(const std::string& chave);

// The emitter's data put into the supplier (role "F") as the register keeps it: names plain,
// address, registrations, regime and person kind; the trade name only for a new person.
void PessoaDoEmitente(TPessoa& f, const nfe::TEmit& e, bool pessoaNova);

// What the clerk knows the supplier's columns (person and supplier rows) by, should the server
// refuse a value while the emitter is saved into them: the emitter's field in the XML.
TColumnLabels RotulosDoEmitente();

// The registration of a supplier from its notes, one workstation at a time for each CPF/CNPJ: two
// imports at once of notes of a supplier not yet registered would each register it. No row exists
// to lock before the first one is written, so the import holds the server's named lock of the
// CPF/CNPJ (GET_LOCK, of this database) from before its transaction begins until after it ends,
// and looks the CPF/CNPJ up again inside the transaction: the second import takes the supplier
// the first one made. Taken before any row lock and by nobody who holds one, it never closes a
// circle with the row locks, and the tills never meet it. It waits as long as for a row
// (LockWaitSeconds); past that Recusa() says so, and nothing is written.
class TTravaCadastro {
public:
  explicit TTravaCadastro(const std::string& cpfj);
  ~TTravaCadastro();
  TTravaCadastro(const TTravaCadastro&) = delete;
  TTravaCadastro& operator=(const TTravaCadastro&) = delete;
  // "" while the lock is held; otherwise why it is not.
  const std::string& Recusa() const { return FRecusa; }

private:
  std::string FNome;   // the lock's name as SQL
  bool FTem = false;
  std::string FRecusa;
};

class TEntCab {
public:
  TEntCab();
  ~TEntCab();
  TEntCab(const TEntCab&) = delete;
  TEntCab& operator=(const TEntCab&) = delete;

  int ide = 0;
  int fil = 0;
  std::string tipEnt = "M";
  TDateTime datEnt = 0;
  TPessoa& fornec() { return *FFor; }
  const std::string& XMLVld() const { return FXmlVld; }
  int notSer = 1;
  int notNum = 0;
  TDateTime datEmi = 0, datSai = 0;
  int indPag = 0;
  // What the note says of payment, freight and model: "V" cash or "P" by instalments
  // (cdent000.EntFat), the freight mode code of modFrete (EntFrtTip), the model (EntNotMod).
  std::string fat;
  int frtTip = 9;
  int notMod = 55;
  double vcoVal = 0, icmBas = 0, icmVal = 0, icmBasST = 0, icmValST = 0, icmDeson = 0, ipiVal = 0;
  double frtVal = 0, outVal = 0, desVal = 0, totVal = 0;
  double pisVal = 0, cofVal = 0;   // vPIS and vCOFINS of the totals (EntPis, EntCof)
  std::string arqXML;
  std::string chv;
  std::string prt;

  // The document read from the file (its first one); empty before Confere read one.
  nfe::TNFe& NFe() { return FNFe; }
  bool TemDocumento() const { return FTemDocumento; }

  void ZeraXML();
  // The whole import standing alone: Confere, then Registra in a transaction of its own, the
  // commit, and the file deleted. Every refusal and failure raises; nothing is written then.
  void CapturaOriginalXML(const std::string& arquivo);
  // Steps that only read: the file (its size against what the archive can take, its tree checked
  // by ConfereXmlFornecedor), the document, the environment, the recipient branch, the supplier,
  // duplicates, the protocol (asking the user about a document without authorisation).
  void Confere(const std::string& arquivo);
  // Raises the "já foi lançada" refusal when the note is entered already (the same supplier,
  // number and series, the same access key, or the same emitter, series and number under another
  // key): asked again after a write refused because another workstation entered the note
  // meanwhile.
  void ConfereDuplicata();
  // The access key of infNFe's Id, as the tree has it (the note's unique key in its branch).
  const std::string& Chave() const { return FChave; }
  // The lock under which a supplier that was not registered when the note was checked is
  // registered (TTravaCadastro of the emitter's CPF/CNPJ), held from before the import's
  // transaction until after it; none for a registered supplier. Raises its refusal.
  std::unique_ptr<TTravaCadastro> TravaCadastro() const;
  // The supplier saved from the emitter and the header values taken, then Grava. Runs inside the
  // caller's transaction, first in it; raises on failure. A supplier that was not registered when
  // the note was checked is looked up again (another workstation may have registered it since).
  void Registra();
  // Writes header, titles and archive; raises on failure. The archive is the file's bytes as read.
  void Grava();
  // Deletes the imported file: after the commit.
  void ApagaArquivo();

private:
  std::unique_ptr<TPessoa> FFor;
  std::string FXmlVld;
  nfe::TNFe FNFe;
  bool FTemDocumento = false;
  bool FSemPessoa = false;   // no person had the emitter's CPF/CNPJ
  std::string FBytes;        // what the archive keeps of the file (DocumentoArquivado)
  std::string FChave;        // infNFe's key
  std::string FEmitente;     // the emitter's CNPJ or CPF, as the tree has it

  // The supplier of the emitter's CPF/CNPJ as the register has it now.
  void BuscaFornecedor();
};
