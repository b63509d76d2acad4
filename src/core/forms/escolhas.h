#pragma once
// The choices a report's list was loaded with. Report screens load their list by a button
// (FILTRAR, MOSTRAR, ...) and print it later with a heading made from the same combos, dates and
// boxes; a choice changed in between would put the new branch or period over the old rows. The
// screen names the controls its list depends on, says when it loaded the list, and asks before
// printing: a list whose choices changed since is loaded again, and one that still does not
// match them (the new choices refused) is not printed.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class TControl;
class TDataSet;

class TEscolhasDaLista {
public:
  TEscolhasDaLista() = default;
  // The controls the list depends on: combos (item and text), edits (text, dates included),
  // check boxes, radio buttons and radio groups.
  void Acompanha(std::initializer_list<const TControl*> controles);
  // The list now holds what the choices say.
  void Carregou();
  // The list was emptied or closed.
  void Esqueceu() { carregada_.reset(); }
  // A choice changed since the list was loaded (or it never was).
  bool Mudaram() const;
  // Before printing `lista`: when it is closed or a choice changed, `carrega` loads it again.
  // True when the list is open and holds what the choices say.
  bool EmDia(const TDataSet& lista, const std::function<void()>& carrega);

private:
  std::string Estado() const;
  std::vector<const TControl*> controles_;
  std::optional<std::string> carregada_;
};
