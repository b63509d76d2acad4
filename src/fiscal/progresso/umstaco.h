#pragma once
// TFMstAco: the borderless, stay-on-top progress window the NF-e screens show while they load,
// sign, validate, send, consult, cancel and mail documents: a heading, the current step, the
// certificate's line (its colour warning of a near expiry) and the authority's line.
#include <string>

#include "platform/rtl/datetime.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"

class TFMstAco : public TForm {
public:
  explicit TFMstAco(TComponent* owner = nullptr);

  TPanel panCab{this, "panCab"};
  TPanel panSta{this, "panSta"};
  TPanel panCrt{this, "panCrt"};
  TPanel panSef{this, "panSef"};
  TImage img{this, "img"};
  std::string oque;   // the document kind given to Setar

  // "NFE", "CTE", "MDFE", "MDE", "GNRE", "NFC", "SAT": heading, status and picture of the kind;
  // any other kind changes nothing.
  void Setar(const std::string& kind);
  // "C": the text in the status line; "T": in the authority line, red with white letters while
  // it says something, grey when empty. The window repaints.
  void mostra(const std::string& texto, const std::string& onde);
  // The certificate line in navy letters; with the expiry date, yellow below 60 days left, red
  // below 30 (at exactly 60 the colour stays as it was).
  void MostraCrt(const std::string& texto);
  void MostraCrt(const std::string& texto, TDateTime validade);
};

extern TFMstAco* FMstAco;
