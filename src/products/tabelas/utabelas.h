#pragma once
// The product classification tables, one list screen and one record screen each: groups,
// subgroups, brands and ICMS/ISS tax codes. The four pairs share one pattern (TFTabMan and
// TFTabCad); what differs is a TTabela (table, fields written, deletion check) and the form
// files of its two windows (captions, columns, the record's fields).
#include <string>
#include <string_view>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

enum class TTabelaTipo { Grupo, SubGrupo, Marca, Imposto };

struct TTabela {
  TTabelaTipo tipo;
  std::string_view lista, listaArquivo;   // the list's form file and its name
  const char* cadNome;                     // the record's form name, as tests find it
  std::string_view cad, cadArquivo;        // the record's form file and its name
  const char* consulta;       // the data module's list query
  const char* tabela;         // e.g. "cdgrp000"
  const char* chave;          // e.g. "GrpCod"
  const char* descricao;      // e.g. "GrpDsc"
  const char* usoProduto;     // the product column referring to it ("PreGrp")
  const char* recusa;
  const char* confirmacao;
};
const TTabela& Tabela(TTabelaTipo t);
// Deletes row `cod` of the table while no product uses it, checked again in the deletion's own
// transaction under the row's lock: a product given it since the list looked is seen (the check
// locks the products it reads), and a product's save holding it meanwhile is waited for. "" when
// deleted (or gone already), else the message.
std::string ExcluiSemUso(const TTabela& tab, int cod);

class TFTabCad : public TcsEZForm {
public:
  TFTabCad(const TTabela& t, TComponent* owner);
  const TTabela& tab;
  int acao = 1;   // 1 new row, 2 change row `cod`
  int cod = 0;
  TEdit edtNom{this, "edtNom"};
  TButton cmdOK{this, "cmdOK"};
  // subgroups
  TEdit edtTip{this, "edtTip"};
  // tax codes
  TNumEdit edtBas{this, "edtBas"}, edtAlq{this, "edtAlq"};
  TEdit edtECF{this, "edtECF"};
  TCheckBox ckbSmp{this, "ckbSmp"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtBasExit(TObject* Sender);
  void cmdOKClick(TObject* Sender);
  // The statement that writes the record as typed.
  std::string Sentenca() const;
};

class TFTabMan : public TForm {
public:
  TFTabMan(const TTabela& t, TComponent* owner);
  const TTabela& tab;
  TClientDataSet cds;   // before the grid, which lets go of it when destroyed
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};
  void FormShow(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

private:
  void Ativa();
};

// The named screens the menu opens.
class TFGrpMan : public TFTabMan {
public:
  explicit TFGrpMan(TComponent* owner = nullptr) : TFTabMan(Tabela(TTabelaTipo::Grupo), owner) {}
};
class TFSbgMan : public TFTabMan {
public:
  explicit TFSbgMan(TComponent* owner = nullptr) : TFTabMan(Tabela(TTabelaTipo::SubGrupo), owner) {}
};
class TFMarMan : public TFTabMan {
public:
  explicit TFMarMan(TComponent* owner = nullptr) : TFTabMan(Tabela(TTabelaTipo::Marca), owner) {}
};
class TFImpMan : public TFTabMan {
public:
  explicit TFImpMan(TComponent* owner = nullptr) : TFTabMan(Tabela(TTabelaTipo::Imposto), owner) {}
};
extern TFGrpMan* FGrpMan;
extern TFSbgMan* FSbgMan;
extern TFMarMan* FMarMan;
extern TFImpMan* FImpMan;
