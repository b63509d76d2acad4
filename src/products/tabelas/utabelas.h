#pragma once
// The product classification tables, one list screen and one record screen each: groups,
// subgroups, brands and ICMS/ISS tax codes. The four pairs share one pattern (TFTabMan and
// TFTabCad); what differs (table, columns, fields written, deletion check) is a TTabela.
#include <string>
#include <vector>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

enum class TTabelaTipo { Grupo, SubGrupo, Marca, Imposto };

struct TTabelaColuna {
  const char* campo;
  const char* titulo;
  int largura;   // 0: the grid's default
  bool visivel = true;
};

struct TTabela {
  TTabelaTipo tipo;
  const char* listaNome;      // form names, as the menu and tests find them
  const char* listaTitulo;
  const char* cadNome;
  const char* cadTitulo;
  const char* consulta;       // the data module's list query
  const char* tabela;         // e.g. "cdgrp000"
  const char* chave;          // e.g. "GrpCod"
  const char* descricao;      // e.g. "GrpDsc"
  const char* usoProduto;     // the product column referring to it ("PreGrp")
  const char* recusa;
  const char* confirmacao;
  std::vector<TTabelaColuna> colunas;
};
const TTabela& Tabela(TTabelaTipo t);

class TFTabCad : public TcsEZForm {
public:
  TFTabCad(const TTabela& t, TComponent* owner);
  const TTabela& tab;
  int acao = 1;   // 1 new row, 2 change row `cod`
  int cod = 0;
  TEdit edtNom{this};
  TButton cmdOK{this};
  // subgroups
  TEdit edtTip{this};
  // tax codes
  TNumEdit edtBas{this}, edtAlq{this};
  TEdit edtECF{this};
  TCheckBox ckbSmp{this};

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
  TDBGrid dbg{this};
  TDataSource ds{this};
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
