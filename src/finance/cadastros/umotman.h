#pragma once
// Reasons the tills offer when an operator cancels or discounts: the list TFMotMan (Insert,
// Space, Delete) and the record TFMotCad. A reason already used by a coupon or a coupon item
// is never deleted.
#include <string>

#include "core/forms/csezform.h"
#include "finance/cadastros/registro.h"
#include "platform/ui/stdctrls.h"

class TFMotMan : public TFListaReg {
public:
  explicit TFMotMan(TComponent* owner = nullptr);

protected:
  void Inclui() override { Abre(1); }
  void Altera() override { Abre(2); }
  void Exclui() override;

private:
  void Abre(int acao);
};

class TFMotCad : public TcsEZForm {
public:
  explicit TFMotCad(TComponent* owner = nullptr);

  int acao = 1;   // 1 include, 2 alter
  int cod = 0;    // the reason altered

  TEdit edtDsc{this, "edtDsc"};   // description, upper case, 30 characters
  TEdit edtCnc{this, "edtCnc"};   // "CANC": usable for cancellations, "S"/"N"
  TEdit edtDes{this, "edtDes"};   // "DESC": usable for discounts, "S"/"N"
  TButton btnOK{this, "btnOK"};

  void FormShow(TObject* Sender);
  void edtFlgExit(TObject* Sender);
  void btnOKClick(TObject* Sender);
};

extern TFMotMan* FMotMan;
extern TFMotCad* FMotCad;
