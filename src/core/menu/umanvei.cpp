#include "core/menu/umanvei.h"

TFManVei* FManVei = nullptr;

TFManVei::TFManVei(TComponent* owner) : TForm(owner) {
  Name = "FManVei";
  Caption = "Manutenção de Veículos";
  Position = poMainFormCenter;
  Width = 640;
  Height = 400;
  DBGrid1.Name = "DBGrid1";
  DBGrid1.SetParent(this);
  DBGrid1.Align = alClient;
  DBGrid1.TabStop = true;
}
