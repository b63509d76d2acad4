#pragma once
// The NCM table update: one button fetches the federal revenue's list and refreshes tbtip900
// with it, with the progress shown; "SAIR" afterwards. While it works the screen stays painted
// and neither Esc nor the window's close button can end it.
#include "core/ncm/listancm.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TFAtuNCM : public TForm {
public:
  explicit TFAtuNCM(TComponent* owner = nullptr);

  TButton cmdAtu{this, "cmdAtu"};
  TLabel labMen{this, "labMen"};
  TProgressBar prb{this, "prb"};
  TLabel labNota{this, "labNota"};
  TListaNCM NCM;

  void FormCreate(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void cmdAtuClick(TObject* Sender);

  bool Trabalhando() const { return trabalhando_; }

private:
  bool trabalhando_ = false;
  void Atualiza();
};

extern TFAtuNCM* FAtuNCM;
