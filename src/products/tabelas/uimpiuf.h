#pragma once
// The interstate tax window TFImpIUF ("Cadastro de Imposto Interestadual"), opened from the
// product register's interstate grid: one row of cdpre00i per product and state, with what the
// NF-e item of a sale to that state from a branch of another state takes (TDM::PegaIUF): the
// state's tax code (PreImp), the adjusted MVA (PreMva), the rate (PreIST), the base figure
// (PreBst) and the substitution agreement (PrePrt, cdcad001); a branch of that state selling
// inside it takes the row's rate and tax code (emissao::IntraEstadual). Every state is taken,
// whichever branch the clerk works in. Callers set `cod` and `acao` (1 a new state, 2
// the row of state `est`) and show it modally; OK writes the row, Esc writes nothing.
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/ui/stdctrls.h"

// One product's taxes for one destination state, as cdpre00i keeps them.
struct TLinhaIUF {
  int cod = 0;            // PreCod
  std::string est;        // PreEst: the state's two letters
  int imp = 0;            // PreImp: the tax code (cdicm000)
  double mva = 0;         // PreMva
  double ist = 0;         // PreIST
  double bst = 0;         // PreBst
  int prt = 0;            // PrePrt: the agreement (cdcad001), 0 for none
};

// The field a refusal names.
enum class TCampoIUF { Nenhum, Estado, Imposto, Mva, Aliquota, Base, Convenio };

// "" when the row can be stored, else what is wrong with it, naming the field (also in `campo`).
std::string ConfereIUF(const TLinhaIUF& l, TCampoIUF* campo = nullptr);
// Checks and writes the row (a new one when `novo`: a state the product already has is
// refused), only while the product is there (under its lock); "" when written, else the message.
std::string GravaIUF(const TLinhaIUF& l, bool novo, TCampoIUF* campo = nullptr);
// Deletes the product's row for the state; "" when done, else the message.
std::string ExcluiIUF(int cod, const std::string& est);

class TFImpIUF : public TcsEZForm {
public:
  explicit TFImpIUF(TComponent* owner = nullptr);

  int cod = 0;            // the product
  int acao = 1;           // 1 a new state, 2 the row of `est`
  std::string est;

  TEdit edtDsc{this, "edtDsc"};
  TComboBox cmbUF{this, "cmbUF"};
  TComboBox cmbImp{this, "cmbImp"};
  TNumEdit edtMva{this, "edtMva"}, edtAlq{this, "edtAlq"}, edtBst{this, "edtBst"};
  TComboBox cmbPrt{this, "cmbPrt"};
  TButton cmdOK{this, "cmdOK"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmdOKClick(TObject* Sender);
  // The row as the window shows it.
  TLinhaIUF Linha() const;
};

extern TFImpIUF* FImpIUF;
