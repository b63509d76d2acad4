#pragma once
// TFManNfeEve ("NFe - Manutenção de Eventos"): the correction letter (CC-e) of an authorised NF-e.
// The operator writes the text, stores it on the companion service ("OK"), sends it to the tax
// authority ("ENVIAR SEFAZ") and, once accepted, the caption reads "IMPRIMIR": the letter prints at
// once and on every later click. The issue screen creates it for one letter with the note loaded
// as document 0 of its NF-e component.
//
// A letter goes out as the note's next sequence (1, 2, ...); an accepted one keeps its protocol
// and date in cdnot00e and its procEventoNFe in cdnotxml after row 0, in one transaction.
#include <memory>
#include <string>

#include "core/forms/csezform.h"
#include "core/servico/dmdw.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/stdctrls.h"

namespace nfe {
class TNFeComponente;
}

class TFManNfeEve : public TcsEZForm {
public:
  explicit TFManNfeEve(TComponent* owner = nullptr);

  nfe::TNFeComponente* NFE = nullptr;
  int fil = 0, ord = 0, seq = 0;
  std::string eveCod, Oper = "INC";
  std::string evePrt;
  TDateTime eveDat = 0;
  int eveSeq = 0;
  std::string eveEve, eveDsc, nfeNum, oque;   // kept, not used
  std::unique_ptr<TDMDw> DW;

  TMemo memJst{this, "memJst"};
  TButton cmdOK{this, "cmdOK"}, cmdEmail{this, "cmdEmail"};
  TEdit edtEveCod{this, "edtEveCod"}, edtEveDsc{this, "edtEveDsc"}, edtNFeNum{this, "edtNFeNum"},
      edtEvePrt{this, "edtEvePrt"}, edtEveDat{this, "edtEveDat"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void memJstChange(TObject* Sender);
  void cmdOKClick(TObject* Sender);

private:
  void ArrumaBotoes();
  void Envia();
  // The accepted letter's page through the report engine (template "CCe").
  void Imprime();
  // The letter the authority accepted last, as it went.
  struct {
    int seq = 0;
    std::string protocolo;
    TDateTime registro = 0;
    std::string texto;
  } impressa_;
};

extern TFManNfeEve* FManNfeEve;
