#pragma once
// Vehicle maintenance: a window with an empty grid, opened by the hidden "Cadastro" menu.
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"

class TFManVei : public TForm {
public:
  explicit TFManVei(TComponent* owner = nullptr);
  TDBGrid DBGrid1{this, "DBGrid1"};
};

extern TFManVei* FManVei;
