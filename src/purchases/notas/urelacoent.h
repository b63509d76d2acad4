#pragma once
// TFRelAcoEntSnt and TFRelAcoEntAna: the entry follow-up reports, the processed entries of a
// period per supplier; the summary one line per entry, the detail one line per SPED accumulator
// row of each entry. The caller opens the dataset (the entry notes report owns it), creates the
// form, sets `sub1` and previews `Rel` through Visualiza.
#include <string>

#include "platform/report/report.h"
#include "platform/ui/forms.h"

class TClientDataSet;
class TDataSet;

class TFRelAcoEnt : public TForm {
public:
  std::string sub1, sub2;   // subtitle lines, empty when the form is created
  std::string nomCli;       // the shop's trade name, set before printing
  TDataSet* dados = nullptr;
  TReport Rel;

  // The template into Rel, its variables and the preview. False when nothing was shown (the
  // operator was told why).
  bool Visualiza();

protected:
  TFRelAcoEnt(TComponent* owner, const char* modelo);   // the report template's name

private:
  std::string modelo_;
};

class TFRelAcoEntSnt : public TFRelAcoEnt {
public:
  explicit TFRelAcoEntSnt(TComponent* owner = nullptr);
  // The summary dataset: each processed entry of the period once ("dti", "dtf").
  static void PreparaDados(TClientDataSet& cds);
};

class TFRelAcoEntAna : public TFRelAcoEnt {
public:
  explicit TFRelAcoEntAna(TComponent* owner = nullptr);
  // The detail dataset ("dti", "dtf"), with the supplier's CPF/CNPJ formatted in `ForCPFJ`.
  static void PreparaDados(TClientDataSet& cds);
};

// A stored CPF/CNPJ as the detail report prints it: a number of a text longer than 11 characters
// as "00.000.000/0000-00", else as "000.000.000-00"; a text that is no number unchanged.
std::string FormataCPFJ(const std::string& texto);

extern TFRelAcoEntSnt* FRelAcoEntSnt;
extern TFRelAcoEntAna* FRelAcoEntAna;
