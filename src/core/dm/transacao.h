#pragma once
// TTransacao: one transaction on the data module's connection, for work that must be written
// whole or not at all (an imported purchase entry, its processing). Statements still go through
// the module's runners; the caller stops at the first one that fails. Commit ends it; leaving the
// scope without Commit rolls everything back. A transaction already open on the connection is
// joined: only the outermost one commits or rolls back.
#include "core/dm/udm.h"

class TTransacao {
public:
  explicit TTransacao(TDM& dm) : conn_(dm.dbQUIREL), propria_(!dm.dbQUIREL.InTransaction()) {
    if (propria_) conn_.StartTransaction();   // EDatabaseError when the server cannot be reached
  }
  ~TTransacao() {
    if (propria_ && !fim_) {
      try {
        conn_.Rollback();
      } catch (...) {
      }
    }
  }
  TTransacao(const TTransacao&) = delete;
  TTransacao& operator=(const TTransacao&) = delete;

  // False once the server dropped the connection or refused the transaction: what was written
  // is gone.
  bool Viva() const { return conn_.InTransaction() && !conn_.TransactionFailed(); }
  // Raises EDatabaseError when the transaction was lost or the commit failed (nothing written).
  void Commit() {
    if (!propria_) {
      fim_ = true;
      return;
    }
    if (!conn_.InTransaction()) throw EDatabaseError("Conexão perdida: a transação foi desfeita");
    conn_.Commit();
    fim_ = true;
  }

private:
  TSQLConnection& conn_;
  bool propria_;
  bool fim_ = false;
};
