/*
 * Turns the watched controls into one string and compares strings to tell whether a loaded list
 * still matches them. Acompanha() names the controls, Carregou() keeps their string of that
 * moment, and Mudaram() builds a fresh one to set against it.
 */
#include "core/forms/escolhas.h"

#include "platform/db/db.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

void TEscolhasDaLista::Acompanha(std::initializer_list<const TControl*> controles) {
  controles_.assign(controles.begin(), controles.end());
  // The kept string described the former controls, so the list counts as changed until Carregou()
  // runs again.
  carregada_.reset();
}

std::string TEscolhasDaLista::Estado() const {
  std::string s;
  for (const TControl* c : controles_) {
    if (auto* cmb = dynamic_cast<const TComboBox*>(c))
      s += std::to_string(cmb->ItemIndex()) + ":" + cmb->Text();
    else if (auto* edt = dynamic_cast<const TCustomEdit*>(c))
      s += edt->Text();
    else if (auto* ckb = dynamic_cast<const TCheckBox*>(c))
      s += ckb->Checked() ? "1" : "0";
    else if (auto* rb = dynamic_cast<const TRadioButton*>(c))
      s += rb->Checked() ? "1" : "0";
    else if (auto* rg = dynamic_cast<const TRadioGroup*>(c))
      s += std::to_string(rg->ItemIndex());
    // Each choice ends in a byte no text holds, so two choices never read as one.
    s += '\x1f';
  }
  return s;
}

void TEscolhasDaLista::Carregou() { carregada_ = Estado(); }

bool TEscolhasDaLista::Mudaram() const { return !carregada_ || *carregada_ != Estado(); }

bool TEscolhasDaLista::EmDia(const TDataSet& lista, const std::function<void()>& carrega) {
  // `carrega` has to reach Carregou() itself: nothing here keeps the new state, so the check below
  // would fail even after a good load.
  if (!lista.Active() || Mudaram()) carrega();
  return lista.Active() && !Mudaram();
}
