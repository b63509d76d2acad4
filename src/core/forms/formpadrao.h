#pragma once
// Borderless base form with a coloured title panel that shows the caption and drags the
// window.
#include "core/forms/csezform.h"
#include "platform/ui/extctrls.h"

class TFormPadrao : public TcsEZForm {
public:
  explicit TFormPadrao(TComponent* owner = nullptr);

  TPanel panPadTop{this, "panPadTop"};
  TImage imgPadTop{this, "imgPadTop"};
  TImage imgPadTopSetup{this, "imgPadTopSetup"};
  TImage imgPadTopFavoritos{this, "imgPadTopFavoritos"};
  TLabel LabTopCaption{this, "LabTopCaption"};

  void FormShow(TObject* Sender);
  void imgPadTopMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void imgPadTopSetupMouseEnter(TObject* Sender);
  void imgPadTopSetupMouseLeave(TObject* Sender);
};
