#pragma once
// The federal revenue's list of NCM codes and the local table tbtip900 it refreshes.
//
// The list is the revenue's JSON publication: an object whose "Nomenclaturas" array holds one
// object per code with "Codigo" ("0101.21.00", headings and subheadings with fewer digits)
// and "Descricao". It is read from the installation's [NCM] Origem (core/funcs/instalacao.h):
// an http(s) address or a file.
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/sysutils.h"

class TDM;

struct TItemNCM {
  std::string cod;   // eight digits, without dots
  std::string dsc;
};

// The list could not be reached: no origin configured, no server, an HTTP error status, a
// missing file. The message says which, for the log and the status line.
class ENCMConexao : public Exception {
public:
  using Exception::Exception;
};

// The NCM list component of the update screen.
class TListaNCM {
public:
  std::string Origem;        // address or file; empty: the installation's setting
  int TempoLimiteMs = 120000;

  // The whole list. Raises ENCMConexao when it cannot be read from its origin; returns an
  // empty list when what came back is not a list (broken or foreign JSON) or holds no
  // eight-digit code.
  std::vector<TItemNCM> ObterLista() const;

  // The codes of a JSON text: eight-digit codes with their dots removed, in the order given,
  // a code repeated counting once (its first description); empty when the text is not the list.
  static std::vector<TItemNCM> LeJson(const std::string& texto);
};

// Refreshes tbtip900 from the list in one transaction: codes still listed keep their rows
// (exception code, table and tax percentages) with the new description, codes no longer listed
// go, new codes come in. `progresso` is told how many codes were taken so far. True when
// committed; on any failure (logged) the table stays as it was. An empty list changes nothing
// and returns false.
bool AtualizaTabelaNCM(TDM& dm, const std::vector<TItemNCM>& lista, const std::function<void(int)>& progresso);
