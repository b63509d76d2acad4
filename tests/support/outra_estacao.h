#pragma once
// A second workstation on the test's database: a data module on a connection of its own that
// acts at a chosen moment of the first workstation's next guarded write (core/dm/trava.h):
// before the record's lock is taken (after the screen looked, before the write), while the
// first one holds it, or right after the first plain read of the first one's next transaction
// (the moment its picture of the database is fixed: core/dm/transacao.h). Both run on the test's thread, one after the other, so every
// interleaving is the same on every run. It waits one second for a row the other one holds.
#include <functional>
#include <memory>
#include <string>

#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "platform/rtl/classes.h"

namespace quirel::test {

enum class Momento { AntesDaTrava, ComATrava, AposPrimeiraLeitura };

class OutraEstacao {
public:
  explicit OutraEstacao(const TStringList& params, const std::string& operador = "02")
      : dm_(std::make_unique<TDM>(TDM::NoConnect)) {
    dm_->dbQUIREL.Params.Assign(params);
    dm_->dbQUIREL.LockWaitSeconds = 1;
    dm_->Usuario.cod = operador;
  }
  ~OutraEstacao() { Desarma(); }
  OutraEstacao(const OutraEstacao&) = delete;
  OutraEstacao& operator=(const OutraEstacao&) = delete;

  TDM& Modulo() { return *dm_; }

  // Runs `acao` now as this workstation (the global DM is this one's meanwhile); what it
  // returned, or "exceção: " and the message of what it raised.
  std::string Faz(const std::function<std::string()>& acao) {
    TDM* primeira = DM;
    DM = dm_.get();
    std::string r;
    try {
      r = acao();
    } catch (const std::exception& e) {
      r = std::string("exceção: ") + e.what();
    }
    DM = primeira;
    return r;
  }

  // `acao` runs once, as this workstation, at `quando` of the next lock the first one takes;
  // Resultado() then holds what it returned.
  void Em(Momento quando, std::function<std::string()> acao) {
    agiu_ = false;
    resultado_.clear();
    auto gancho = [this, acao = std::move(acao)] {
      Desarma();
      agiu_ = true;
      resultado_ = Faz(acao);
    };
    if (quando == Momento::AposPrimeiraLeitura) TTransacao::AposPrimeiraLeitura = gancho;
    else (quando == Momento::AntesDaTrava ? TTrava::AntesDeTravar : TTrava::DepoisDeTravar) =
        [gancho](std::string_view) { gancho(); };
  }
  bool Agiu() const { return agiu_; }
  const std::string& Resultado() const { return resultado_; }

private:
  static void Desarma() {
    TTrava::AntesDeTravar = nullptr;
    TTrava::DepoisDeTravar = nullptr;
    TTransacao::AposPrimeiraLeitura = nullptr;
  }
  std::unique_ptr<TDM> dm_;
  bool agiu_ = false;
  std::string resultado_;
};

}  // namespace quirel::test
