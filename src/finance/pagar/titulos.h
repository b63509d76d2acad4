#pragma once
// Writing, payment and undoing of payables titles (cdfor00p). A title is addressed by its whole
// key (supplier, entry, document, instalment), so any title text can be paid and an undo reaches
// one title even when two entries share supplier, document and instalment. Each write acts on
// the title (or the entry that owns it) as it stands under its lock, never as a screen loaded
// it: a title another workstation paid, undid, cancelled or deleted meanwhile, or an entry it
// deleted, is refused with what became of it ("O título foi pago em outra estação; reabra a
// tela.").
#include <string>

#include "core/dm/udm.h"
#include "platform/rtl/currency.h"

struct TTituloChave {
  int cod = 0;   // ForCod
  int ide = 0;   // ForIde
  int doc = 0;   // ForDoc
  int des = 0;   // ForDes
};

// The key of the current row of a list over cdfor00p.
TTituloChave ChaveTitulo(TDataSet& ds);
// An open title becomes paid ("B") on `dtp` with `val`. "" when paid, else why not (nothing
// changed).
std::string PagaTitulo(TDM& dm, const TTituloChave& t, TDateTime dtp, Currency val);
// A paid title becomes open again, without payment date and with 0.00 paid. "" when undone, else
// why not.
std::string DesfazPagamento(TDM& dm, const TTituloChave& t);

// What the title editor writes: a new title (oque 1) of entry `chave.ide`, the instalment asked
// in `chave.des`; or the change (oque 2) of the title `chave`, shown in situation `sit`.
struct TTituloEditado {
  int oque = 1;
  TTituloChave chave;
  std::string sit = "A";   // the situation the screen showed (a change)
  std::string tit;         // ForTit
  std::string tip;         // ForTip
  int bco = 0;             // ForBco
  TDateTime dtv = 0;       // ForDtv
  TDateTime dti = 0;       // ForDti of a new title
  Currency val;            // ForVal
};
// Writes the title in one transaction. A new one is written under its entry's lock, in the
// entry's branch as it stands, with the first free instalment from the one asked (`incrementos`
// counts the instalments found taken; `e.chave.des` ends as the one written); it is refused when
// the entry was deleted. A change is written under the title's lock, keeping the title's branch,
// and refused when its situation is no longer `sit`. "" when written, else why not (nothing
// written).
std::string GravaTitulo(TDM& dm, TTituloEditado& e, int& incrementos);
