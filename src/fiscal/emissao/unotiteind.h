#pragma once
// TfNotIteInd ("Ítens para nota fiscal"): adds one item to an outgoing NF-e being typed, or
// changes one. The product comes by its code (alternative code, barcode or code), or from the
// product picker a letter typed in the code opens; OK works every tax of the item out
// (emissao::ImpostosDialogo) and writes its cdnot00d row in one statement.
// The items tab creates it into fNotIteInd, sets the calling fields, shows it modally and frees it.
#include <string>

#include "core/dm/ustructs.h"
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/ui/stdctrls.h"

class TfNotIteInd : public TcsEZForm {
public:
  explicit TfNotIteInd(TComponent* owner = nullptr);

  TNumEdit edtCba{this, "edtCba"};
  TEdit edtNom{this, "edtNom"};
  TNumEdit edtEmb{this, "edtEmb"};
  TEdit edtUnd{this, "edtUnd"};
  TNumEdit edtQtd{this, "edtQtd"}, edtVal{this, "edtVal"}, edtTot{this, "edtTot"};
  TButton cmdOK{this, "cmdOK"};

  // ---- the calling protocol
  int fil = 0;
  int ord = 0;
  int seq = 0;          // the item changed; 0 for a new one
  int oque = 1;         // 1 new, 2 change (seq decides)
  int cli = 0;          // the recipient's code
  double alqICM = 0;    // the note's ICMS rate
  TNatOp fNatOp;
  TProd prod;
  int dPes = 0;         // the recipient's person kind, as the note stores it

  void FormShow(TObject* Sender);
  void edtCbaKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCbaKeyPress(TObject* Sender, TChar& Key);
  void edtCbaExit(TObject* Sender);
  void edtEmbExit(TObject* Sender);
  void edtQtdExit(TObject* Sender);
  void CamposKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmdOKClick(TObject* Sender);
  // Looks the typed code up (step 1): false with its message when no product or no NCM.
  bool Busca();

private:
  std::string buscado_;   // the code the loaded product was found by
};

extern TfNotIteInd* fNotIteInd;
