#pragma once
// TfPosOrc ("Posição de Orçamentos Lançados"): the orders and quotes of a period, of one
// customer or all, with their totals; "IMPRIMIR" prints them (template "POSORC").
#include <memory>
#include <string>

#include "core/forms/csezform.h"
#include "core/pessoa/upessoa.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

class TfPosOrc : public TcsEZForm {
public:
  explicit TfPosOrc(TComponent* owner = nullptr);
  ~TfPosOrc() override;

  std::unique_ptr<TPessoa> cliente;   // role "C", for the search and the name
  TDateEdit edtDti{this, "edtDti"}, edtDtf{this, "edtDtf"};
  TEdit edtCli{this, "edtCli"}, edtCliNom{this, "edtCliNom"};
  TClientDataSet cds;                 // DM->qrPosOrc with the conditions
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};
  TEdit edtTotSub{this, "edtTotSub"}, edtTotDes{this, "edtTotDes"}, edtTotTot{this, "edtTotTot"};   // "TOTAIS"
  TButton btnImp{this, "btnImp"};               // "IMPRIMIR"

  void FormShow(TObject* Sender);
  void EscFecha(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtDatExit(TObject* Sender);
  void edtCliKeyPress(TObject* Sender, TChar& Key);
  void edtCliExit(TObject* Sender);
  void btnImpClick(TObject* Sender);
  // Builds the list from the dates and the customer.
  void Lista();

private:
  // The customer of `cod` shown by name; false, the name emptied, when no customer has it.
  bool MostraCliente(int cod);
};

extern TfPosOrc* fPosOrc;
