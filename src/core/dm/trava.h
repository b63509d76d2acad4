#pragma once
// A write whose permission depends on a record's state (an entry not yet processed, a note still
// being typed, a product nothing refers to) acts on the record as it stands, never as a screen
// loaded it: inside the write's own transaction it takes the record's row lock and reads the
// state there. A workstation that changes the state meanwhile waits for that transaction to
// end, and one that changed it before is seen, so the write refuses with a message instead of
// acting on an old picture. The workstation that changes the state (processing, sending)
// locks the same row first, so the two never cross.
//
// TTrava is the lock and the read; TTravaEntrada, TTravaNota, TTravaTransferencia and
// TTravaProduto are the records the screens guard, each with the refusal that fits it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dm/transacao.h"
#include "platform/db/db.h"

class TTrava {
public:
  // Locks the row of `tabela` that `onde` picks (a condition on its key) and reads `colunas`
  // from it, inside `t` on the data module's connection. A read that fails (the connection
  // lost, the row held by another workstation past the wait) fails `t` too: nothing of it will
  // be written, and Recusa() says why. A shared lock (`compartilhada`) is for a row the write
  // only needs to stay as it is (a row it points at): no other workstation changes or deletes it
  // meanwhile, while writers that need the same only wait for those that change it.
  // A lock is refused once the transaction has read without one (its picture is fixed), unless
  // the writer says `depoisDeLer`: it locks rows it found by its earlier reads, and reads nothing
  // of them afterwards but through locks (which always see what is committed), as an import
  // locks the products it matched its items to before it writes the items.
  enum class TOrdem { AntesDeLer, DepoisDeLer };
  TTrava(TTransacao& t, std::string_view tabela, std::string_view colunas, std::string_view onde,
         bool compartilhada = false, TOrdem ordem = TOrdem::AntesDeLer);
  virtual ~TTrava() = default;

  bool Lida() const { return erro_.empty(); }
  bool Existe() const { return Lida() && !linha_.empty(); }
  // The columns read (a missing row or column reads as "" or 0).
  std::string Txt(std::string_view coluna) const;
  int64_t Int(std::string_view coluna) const;
  double Flt(std::string_view coluna) const;
  // Why the read failed ("" when it did not).
  const std::string& Erro() const { return erro_; }

  // Tests interleave two workstations here; the program leaves both empty. AntesDeTravar runs
  // right before the lock is taken, with the table's name: the moment at which another
  // workstation may act between a screen's check and its write. DepoisDeTravar runs once the
  // row is locked and read: another workstation acting then must wait for this transaction.
  static std::function<void(std::string_view tabela)> AntesDeTravar;
  static std::function<void(std::string_view tabela)> DepoisDeTravar;

private:
  const Variant* Coluna(std::string_view coluna) const;
  std::vector<std::pair<std::string, Variant>> linha_;
  std::string erro_;
};

// A purchase entry's header (cdent000 by EntIde), with EntFil, EntFor and EntPrc.
class TTravaEntrada : public TTrava {
public:
  TTravaEntrada(TTransacao& t, int ide);
  // "" while the entry is there and unprocessed; otherwise the message: "A entrada foi
  // processada em outra estação; reabra a tela.", "... excluída ...", or why it could not be read.
  std::string Recusa() const;
};

// An issued note's header (cdnot000 by NotFil and NotOrd), with NotSta.
class TTravaNota : public TTrava {
public:
  TTravaNota(TTransacao& t, int fil, int ord);
  // "" while the note is there in one of the states `permitidos` (letters of NotSta; typed "D"
  // and not authorised "N" are the states in which a note may change); otherwise what became of
  // it: "A nota foi autorizada em outra estação; reabra a tela." and its siblings.
  std::string Recusa(std::string_view permitidos = "DN") const;
};

// A stock transfer's header (cdtrf000 by TrfIde), with TrfPrc.
class TTravaTransferencia : public TTrava {
public:
  TTravaTransferencia(TTransacao& t, int ide);
  // "" while the transfer is there and unprocessed; otherwise "A transferência foi processada em
  // outra estação; reabra a tela." or why it could not be read.
  std::string Recusa() const;
};

// A product (cdpre000 by PreCod), with PreAtv.
class TTravaProduto : public TTrava {
public:
  TTravaProduto(TTransacao& t, int cod);
  // "" while the product is there; otherwise "O produto foi excluído em outra estação; reabra a
  // tela." or why it could not be read.
  std::string Recusa() const;
};

// Products `cods` locked and read one by one in ascending code (each once, 0 too), so two writers
// taking several never hold them crosswise: "" while every one is there, else the refusal of the
// first one gone. A writer of a document's items locks the document first and its products
// next, before it writes any item.
std::string TravaProdutos(TTransacao& t, std::vector<int> cods);

// Runs `grava` (statements through the data module) in one transaction under product `cod`'s
// lock, only while the product is there: "" when written; the product's refusal ("O produto foi
// excluído em outra estação; reabra a tela.") when it is gone; what `grava` returned when it
// refused ("" from it means done: its failure message); "A gravação não pôde ser feita, tente
// mais tarde; nada foi gravado" when the commit failed. Nothing is written unless the whole is.
// A failure message goes without its advice to try again when the server refused a value of the
// write (TVigiaFalha).
std::string ComProduto(int cod, const std::function<std::string()>& grava);

// The row of `tabela` that `onde` picks (a record a screen showed) locked inside `t`, for a write
// that needs it there: "" while it is; `sumiu` ("... foi excluído em outra estação; reabra a
// tela.") when another workstation deleted it; why the lock failed. A row the write only points
// at is held `compartilhada`.
std::string TravaRegistro(TTransacao& t, std::string_view tabela, std::string_view onde, const std::string& sumiu,
                          bool compartilhada = false);

// Runs `sql`, a change of the row of `tabela` that `onde` picks (a record a screen showed), in
// one transaction under the row's lock, only while the row is there: "" when written; `sumiu`
// ("... foi excluído em outra estação; reabra a tela.") when another workstation deleted it, for
// the update would change nothing and the screen would close as done; why the lock failed; or
// `falha` when the statement failed (nothing written), without its advice to try again when the
// server refused a value of it (TVigiaFalha).
std::string AlteraRegistro(std::string_view tabela, std::string_view onde, const std::string& sql,
                           const std::string& sumiu, const std::string& falha);

// A payable title (cdfor00p by ForCod, ForIde, ForDoc and ForDes), with ForSit, ForFil, ForVal and
// ForVap.
class TTravaTitulo : public TTrava {
public:
  TTravaTitulo(TTransacao& t, int cod, int ide, int doc, int des);
  // "" while the title is there in the situation `mostrada` (the ForSit the screen showed: "A"
  // open, "B" paid); otherwise what became of it: "O título foi pago em outra estação; reabra a
  // tela.", "... cancelado ...", "... excluído ...", "O pagamento do título foi desfeito em outra
  // estação; reabra a tela." or why it could not be read.
  std::string Recusa(std::string_view mostrada) const;
};

// A till coupon (cdcup000 by CupPdv, CupDHA and CupTrn), with CupFil, CupDev and CupTot.
class TTravaCupom : public TTrava {
public:
  TTravaCupom(TTransacao& t, int pdv, const std::string& dha, int trn);
  // "" while the coupon is there and valid (CupDev "N"); otherwise "O cupom foi cancelado em
  // outra estação; reabra a tela.", "... excluído ..." or why it could not be read.
  std::string Recusa() const;
};

// True for a refusal that names what another workstation did to the record a screen shows
// ("... em outra estação; reabra a tela."): the screen's picture of it is stale, so the screen
// closes or reloads instead of letting the operator try again on it.
bool MudouEmOutraEstacao(std::string_view recusa);

// A purchase entry whatever its processing, as a screen listed it in branch `fil` (cdent000 by
// EntIde, with `colunas`, which must name EntFil): for the writes that do not depend on the entry
// being unprocessed but on its being there, in that branch (its archived XML, its fiscal codes).
class TTravaEntradaNaFilial : public TTrava {
public:
  TTravaEntradaNaFilial(TTransacao& t, int ide, int fil, std::string_view colunas = "EntFil,EntFor,EntPrc");
  // "" while the entry is there in branch `fil`; otherwise "A entrada foi excluída em outra
  // estação; reabra a tela.", "A entrada foi transferida para a filial 2 em outra estação; reabra
  // a tela.", or why it could not be read.
  std::string Recusa() const;

private:
  int fil_;
};
