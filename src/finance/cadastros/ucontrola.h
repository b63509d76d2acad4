#pragma once
// Acquirers ("Administradoras/Credenciadoras", cdcrtadm) and the shop's bank accounts (cdbco000):
// each points to a supplier with a CNPJ as its controlling company. The two lists and their
// two record screens share one design.
#include <memory>
#include <string>

#include "core/forms/csezform.h"
#include "core/pessoa/codigopessoa.h"
#include "core/pessoa/upessoa.h"
#include "finance/cadastros/registro.h"
#include "platform/ui/stdctrls.h"

// The record of an acquirer or a bank account: code ("INC" while including), description,
// controlling supplier with its name and CNPJ, "CONFIRMAR". ModalResult 1 when saved. Each
// screen's form file places these fields (controladora.form) with its own.
class TFCtlInd : public TcsEZForm {
public:
  explicit TFCtlInd(TComponent* owner);

  std::string oque = "I";             // "I" include, "A" alter
  std::unique_ptr<TPessoa> Fornec;    // role "F", for the supplier search

  TEdit edtCod{this, "edtCod"};         // read-only
  TEdit edtDsc{this, "edtDsc"};         // upper case, 20 characters
  TEdit edtFor{this, "edtFor"};         // the supplier's code, typed or chosen in the search
  TEdit edtForNom{this, "edtForNom"};   // read-only
  TEdit edtCGC{this, "edtCGC"};         // read-only
  TButton btnConfirma{this, "btnConfirma"};

  void FormShow(TObject* Sender);
  void CancelaKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtForKeyPress(TObject* Sender, TChar& Key);
  void edtForExit(TObject* Sender);
  void btnConfirmaClick(TObject* Sender);

protected:
  // The table's parts of the statements.
  virtual std::string ProximoCodigo() const = 0;   // select max(...) as Cod
  virtual std::string Tabela() const = 0;
  virtual std::string CampoCod() const = 0;
  virtual std::string Atribuicoes(const std::string& cod) const = 0;
  // The refusal of a record another workstation deleted.
  virtual std::string Sumiu() const = 0;
  // The keys of the supplier's code that open the search: a letter (the bank account's also a
  // digit 1 to 9).
  TAbrePesquisa abrePesquisa = TAbrePesquisa::Letra;
  int Fornecedor() const;
  // The controlling supplier typed: its name and CNPJ shown; false after saying why it cannot be
  // (a code no supplier has, kept as typed; a supplier without a CNPJ, the code back to 0).
  bool ControladoraAceita();
};

class TFCrtIndAdm : public TFCtlInd {
public:
  explicit TFCrtIndAdm(TComponent* owner = nullptr);
  void edtDscExit(TObject* Sender);

protected:
  std::string ProximoCodigo() const override;
  std::string Tabela() const override { return "cdcrtadm"; }
  std::string CampoCod() const override { return "CrtCod"; }
  std::string Atribuicoes(const std::string& cod) const override;
  std::string Sumiu() const override { return kSumiu; }

public:
  static constexpr const char* kSumiu = "A credenciadora foi excluída em outra estação; reabra a tela.";
};

class TFBcoIndMan : public TFCtlInd {
public:
  explicit TFBcoIndMan(TComponent* owner = nullptr);

  TEdit edtBco{this, "edtBco"};   // bank number, three digits
  TEdit edtAge{this, "edtAge"};   // agency, digits
  TEdit edtCta{this, "edtCta"};   // account
  TEdit edtChq{this, "edtChq"};   // last cheque issued (read-only)
  TEdit edtLan{this, "edtLan"};   // last entry (read-only)

protected:
  std::string ProximoCodigo() const override;
  std::string Tabela() const override { return "cdbco000"; }
  std::string CampoCod() const override { return "BcoCod"; }
  std::string Atribuicoes(const std::string& cod) const override;
  std::string Sumiu() const override { return kSumiu; }

public:
  static constexpr const char* kSumiu = "A conta bancária foi excluída em outra estação; reabra a tela.";
};

class TFCrtManAdm : public TFListaReg {
public:
  explicit TFCrtManAdm(TComponent* owner = nullptr);
  void dbgDrawCGC(TObject*, const TRect&, int, TColumn*, unsigned);

protected:
  void Inclui() override { Abre("I"); }
  void Altera() override { Abre("A"); }
  void Exclui() override;

private:
  void Abre(const std::string& oque);
};

class TFBcoMan : public TFListaReg {
public:
  explicit TFBcoMan(TComponent* owner = nullptr);

protected:
  void Inclui() override { Abre("I"); }
  void Altera() override { Abre("A"); }
  void Exclui() override;

private:
  void Abre(const std::string& oque);
};

extern TFCrtManAdm* FCrtManAdm;
extern TFCrtIndAdm* FCrtIndAdm;
extern TFBcoMan* FBcoMan;
extern TFBcoIndMan* FBcoIndMan;
