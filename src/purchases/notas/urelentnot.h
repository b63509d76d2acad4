#pragma once
// TFRelEntNot: "Relatório de Entrada de Notas Fiscais". The purchase entries of a period for the
// fiscal office: count and total, the archived XML of every listed entry written into a folder
// for the accountant, one entry's XML saved, its DANFE, the entry form, the movement date, the
// deletion of the supplier-item rows, the two follow-up reports and the reprocessing of the
// listed entries.
#include <string>

#include "core/forms/csezform.h"
#include "platform/db/db.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/fileedits.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

class TFRelEntNot : public TcsEZForm {
public:
  explicit TFRelEntNot(TComponent* owner = nullptr);

  TPanel panTop{this, "panTop"};
  TGroupBox grbPer{this, "grbPer"};   // "PERÍODO"
  TLabel labDir{this, "labDir"};   // with the export folder
  TGroupBox grbPrc{this, "grbPrc"}, grbOrd{this, "grbOrd"};
  TDateEdit edtIni{this, "edtIni"}, edtFim{this, "edtFim"};
  TComboBox cmbPrc{this, "cmbPrc"};   // "TODOS", "SOMENTE PROCESSADAS", "NÃO PROCESSADAS"
  TComboBox cmbOrd{this, "cmbOrd"};   // "FORNECEDOR", "DATA DE LANCAMENTO", "VALOR"
  TButton cmdLstNot{this, "cmdLstNot"};
  TGroupBox grbEst{this, "grbEst"};   // "ESTATÍSTICAS"
  TLabel labNot{this, "labNot"}, labTot{this, "labTot"};
  TDirectoryEdit edtDir{this, "edtDir"};
  TButton cmdExpNot{this, "cmdExpNot"};
  TPanel panDat{this, "panDat"};      // "ALTERAR DATA DO MOVIMENTO"
  TDateEdit edtNovDat{this, "edtNovDat"};
  TButton cmdOK{this, "cmdOK"};

  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};
  TPopupMenu pop{this, "pop"};
  TMenuItem memAltDatMov{this, "memAltDatMov"}, memExiDNF{this, "memExiDNF"}, memExiEnt{this, "memExiEnt"},
      memExpXML{this, "memExpXML"}, memSep{this, "memSep"}, memDelOri{this, "memDelOri"};
  TSaveDialog dlgSalva{this, "dlgSalva"};

  TPanel panBot{this, "panBot"};
  TButton cmdAcoEntSnt{this, "cmdAcoEntSnt"}, cmdAcoEntAna{this, "cmdAcoEntAna"}, cmdRepr{this, "cmdRepr"};
  TProgressBar prbRep{this, "prbRep"};

  TClientDataSet cdsSnt, cdsAna;   // the follow-up datasets

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmdLstNotClick(TObject* Sender);
  void cmdExpNotClick(TObject* Sender);
  void memExpXMLClick(TObject* Sender);
  void memExiDNFClick(TObject* Sender);
  void memExiEntClick(TObject* Sender);
  void memAltDatMovClick(TObject* Sender);
  void cmdOKClick(TObject* Sender);
  void memDelOriClick(TObject* Sender);
  void cmdReprClick(TObject* Sender);
  void cmdAcoEntSntClick(TObject* Sender);
  void cmdAcoEntAnaClick(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyPress(TObject* Sender, TChar& Key);
  void dbgDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, unsigned State);

  // Builds and opens the list, with count and total.
  void ListaNotas();

private:
  bool Linha();
  // The list read again, on the row it was on (or the last).
  void RelistaNaLinha();
  void FechaData();
  void Acompanhamento(bool analitico);
};

extern TFRelEntNot* FRelEntNot;
