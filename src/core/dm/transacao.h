#pragma once
// TTransacao: one transaction on the data module's connection, for work that must be written
// whole or not at all (an imported purchase entry, its processing, a product with its stock
// rows). Statements still go through the module's runners. Two ways of using it:
//  - the caller stops at the first statement that fails (throwing); Commit ends it;
//  - or it runs its statements through Executa/Abre, marks its own refusals with Falhou, and
//    Confirma commits when nothing failed (else everything is undone and it says false).
// Leaving the scope without Commit/Confirma rolls everything back. A transaction already open
// on the connection is joined: only the outermost one commits or rolls back, and a failure
// marked in a joined one fails the outermost too.
//
// A guarded transaction (core/dm/trava.h) reads, after its locks, what was committed before they
// were granted. The server runs it at REPEATABLE READ, where the first plain read (a select that
// locks nothing) fixes the picture that every later plain read sees; so the unit takes all its
// locks before that read, and a lock asked for after it is refused (TTrava): what the unit needs
// to choose its locks is read before it begins, or by a locking read.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/dm/udm.h"

// Watches the data module's connection over a piece of work: Perdida() says whether any of its
// statements failed because the connection was lost or could not be made again (a read sent
// again on a new connection is no failure), also where a runner swallowed the error and the
// caller read an empty answer. The work then tells the loss, not the refusal it would read
// into that answer.
class TVigiaConexao {
public:
  explicit TVigiaConexao(TDM& dm) : conn_(dm.dbQUIREL), inicio_(dm.dbQUIREL.ConnectionFailures()) {}
  bool Perdida() const { return conn_.ConnectionFailures() != inicio_; }

private:
  const TSQLConnection& conn_;
  uint64_t inicio_;
};

// The failure message of a piece of work without its advice to try again ("tente novamente",
// "tente mais tarde" and the comma or line break before it), for a failure trying again cannot
// mend: "Operação não efetuada, tente novamente..." -> "Operação não efetuada...".
std::string SemTentarDeNovo(std::string_view falha);

// Watches the data module's connection over a piece of work for the message that tells its
// failure: a value the server refused for its column (told to the clerk already, naming the
// field) is refused again however often the work is tried, so the message then goes without its
// advice to try again; a lost connection or a record another workstation held keeps it.
class TVigiaFalha {
public:
  explicit TVigiaFalha(TDM& dm) : conn_(dm.dbQUIREL), inicio_(dm.dbQUIREL.ValueRefusals()) {}
  bool ValorRecusado() const { return conn_.ValueRefusals() != inicio_; }
  std::string Mensagem(std::string_view falha) const {
    return ValorRecusado() ? SemTentarDeNovo(falha) : std::string(falha);
  }

private:
  const TSQLConnection& conn_;
  uint64_t inicio_;
};

class TTransacao {
public:
  explicit TTransacao(TDM& dm) : dm_(dm), conn_(dm.dbQUIREL), propria_(!dm.dbQUIREL.InTransaction()) {
    if (propria_) {
      conn_.StartTransaction();   // EDatabaseError when the server cannot be reached
      Abertas()[&conn_] = this;
      conn_.AfterFirstRead = [](TSQLConnection&) {
        if (auto gancho = AposPrimeiraLeitura) gancho();   // a copy: the hook may clear itself
      };
    } else if (auto it = Abertas().find(&conn_); it != Abertas().end()) {
      externa_ = it->second;
    }
  }
  ~TTransacao() {
    if (!propria_) return;
    if (!fim_) {
      try {
        conn_.Rollback();
      } catch (...) {
      }
    }
    conn_.AfterFirstRead = nullptr;
    Abertas().erase(&conn_);
  }
  TTransacao(const TTransacao&) = delete;
  TTransacao& operator=(const TTransacao&) = delete;

  // False once the server dropped the connection or refused the transaction: what was written
  // is gone.
  bool Viva() const { return conn_.InTransaction() && !conn_.TransactionFailed(); }
  // The connection went while the unit was open: none of it was written.
  bool ConexaoPerdida() const {
    return conn_.TransactionFailed() && ConnectionLostError(conn_.TransactionFailureCode());
  }
  // Raises EDatabaseError when the transaction was lost, a failure was marked, or the commit
  // failed (nothing written).
  void Commit() {
    if (!propria_) {
      fim_ = true;
      return;
    }
    if (!conn_.InTransaction()) throw EDatabaseError("Conexão perdida: a transação foi desfeita");
    if (falhou_) throw EDatabaseError("A gravação falhou: a transação foi desfeita");
    conn_.Commit();
    fim_ = true;
  }

  // Runs a statement through the module's runner FazGeral; false once anything in the unit
  // failed (later statements are not sent).
  bool Executa(std::string_view sentenca) {
    if (!Ok()) return false;
    if (!dm_.FazGeral(sentenca, 'E')) Falhou();
    return Ok();
  }
  // Opens a statement on the module's query qrGeral (a read inside the unit).
  bool Abre(std::string_view sentenca) {
    if (!Ok()) return false;
    if (!dm_.FazGeral(sentenca, 'A')) Falhou();
    return Ok();
  }
  // The caller's own check failed: the unit will be undone.
  void Falhou() {
    falhou_ = true;
    if (externa_) externa_->Falhou();
  }
  bool Ok() const { return !falhou_ && (!externa_ || externa_->Ok()) && Viva(); }
  // The unit made its first plain read: a later lock would not be seen by its later plain reads.
  bool Fotografada() const { return conn_.SnapshotTaken(); }
  // Tests interleave a second workstation here; the program leaves it empty. It runs right after
  // the first plain read of an outermost unit: the moment its picture of the database is fixed.
  static inline std::function<void()> AposPrimeiraLeitura;
  // The data module the unit runs on.
  TDM& Modulo() const { return dm_; }
  // The key the server gave the last row inserted on this connection.
  uint64_t UltimoId() const { return conn_.LastInsertId(); }
  // Commits when nothing failed; false, with everything undone, otherwise. A joined unit only
  // reports (the outermost commits).
  bool Confirma() {
    if (!Ok()) {
      if (propria_ && !fim_) {
        fim_ = true;
        try {
          conn_.Rollback();
        } catch (...) {
        }
      }
      return false;
    }
    if (!propria_) return true;
    try {
      conn_.Commit();
      fim_ = true;
      return true;
    } catch (const std::exception& e) {
      GravaLogErro("Ger", "commit", e);
      fim_ = true;
      try {
        conn_.Rollback();
      } catch (...) {
      }
      return false;
    }
  }

private:
  // The outermost unit of each connection.
  static std::map<const TSQLConnection*, TTransacao*>& Abertas() {
    static std::map<const TSQLConnection*, TTransacao*> m;
    return m;
  }
  TDM& dm_;
  TSQLConnection& conn_;
  bool propria_;
  bool fim_ = false;
  bool falhou_ = false;
  TTransacao* externa_ = nullptr;
};
