#pragma once
// The main menu memMain: every screen of the program is reached through one of its entries (or
// a toolbar button bound to one, or the command box that clicks an entry by its Tag).
//
// ItensMenu() is the whole menu as one table: caption, component name, Tag, visibility,
// shortcut, rights key, the screen class an entry opens with the fields set before the show,
// and the entries that leave the usual way of opening a screen. Screens join the table by
// their class name with LigaTela (the program does it at start-up, src/app); an entry whose
// screen is not joined stays in the menu, disabled.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/menu/instancia.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

class TFMain;

// What clicking an entry does.
enum class TAcaoMenu {
  Submenu,     // holds entries; no handler
  Tela,        // opens its screen by the dispatch pattern
  Nada,        // no handler: clicking does nothing
  Vazio,       // a handler that does nothing ("Terminais")
  Encerra,     // closes the main window ("Encerrar")
  Separador,   // a line between entries
};

// A public field of a screen set before it is shown, by name and value as text.
struct TCampoTela {
  std::string nome;
  std::string valor;
};

struct TItemMenu {
  int nivel = 0;               // 0 the menu bar, 1 its submenus, 2 and 3 deeper
  std::string caption;
  std::string nome;            // component name ("" when the entry has none)
  int tag = 0;                 // routine code (tbrot000.RotCod), 0 for none
  TAcaoMenu acao = TAcaoMenu::Nada;
  std::string chave;           // rights key tested with TDM::UsuPode
  bool semChecagem = false;    // opens without a rights test
  std::string tela;            // class of the screen opened
  std::vector<TCampoTela> campos;
  bool mantemConexao = false;  // the connection stays open after the screen closed
  bool visivel = true;         // as designed; four entries are decided at start-up
  bool habilitado = true;
  TShortCut atalho = 0;
  // What a new installation's routine catalogue says of the entry's rights key (catalogo.h):
  // the lowest level allowed, and the name the command box knows besides the key itself.
  int nivelInicial = 1;
  std::string nomeComando;
};

// The whole menu, in the order of the menu bar and its submenus (parents before children).
const std::vector<TItemMenu>& ItensMenu();

// How a screen class is opened: create it into its global instance, set the named fields,
// show it modally, run `aoFechar` (the pattern's closing of the connection), destroy it and
// empty the global. Made by Tela<T>.
class TTelaMenu {
public:
  using TAbre = std::function<void(const std::vector<TCampoTela>&, const std::function<void()>&)>;
  TTelaMenu() = default;

  // Declares a public field that menu entries may set, by its name in the table.
  template <class T, class F>
  TTelaMenu& Campo(const std::string& nome, F T::*membro);

  bool ConheceCampo(const std::string& nome) const { return setters_->count(nome) > 0; }
  void Abre(const std::vector<TCampoTela>& campos, const std::function<void()>& aoFechar) const {
    abre_(campos, aoFechar);
  }

private:
  template <class T>
  friend TTelaMenu Tela(T*& global);
  TAbre abre_;
  // Field setters, shared with the opener: they take the screen as a TForm and the value as text.
  using TSetters = std::map<std::string, std::function<void(TForm&, const std::string&)>>;
  std::shared_ptr<TSetters> setters_ = std::make_shared<TSetters>();
};

namespace menu_detalhe {
void Atribui(std::string& campo, const std::string& valor);
void Atribui(int& campo, const std::string& valor);
}  // namespace menu_detalhe

// The opener of screen class T, whose global instance variable is `global`.
template <class T>
TTelaMenu Tela(T*& global) {
  TTelaMenu t;
  auto setters = t.setters_;
  T** ref = &global;
  t.abre_ = [ref, setters](const std::vector<TCampoTela>& campos, const std::function<void()>& aoFechar) {
    TInstancia<T> tela(*ref);
    for (const TCampoTela& c : campos) setters->at(c.nome)(*tela, c.valor);
    tela->ShowModal();
    if (aoFechar) aoFechar();
  };
  return t;
}

template <class T, class F>
TTelaMenu& TTelaMenu::Campo(const std::string& nome, F T::*membro) {
  (*setters_)[nome] = [membro](TForm& f, const std::string& valor) {
    menu_detalhe::Atribui(static_cast<T&>(f).*membro, valor);
  };
  return *this;
}

// Joins a screen class to every entry that opens it. Raises std::logic_error when one of those
// entries sets a field the opener does not declare, so a mistake shows at start-up.
void LigaTela(const std::string& classe, TTelaMenu tela);
// Forgets every joined screen (tests).
void DesligaTelas();
// Whether a screen class is joined.
bool TelaLigada(const std::string& classe);

// Builds memMain into the main window: one TMenuItem per entry, owned by the window, with
// its handler. The start-up step MontaMenu.
void MontaMenu(TFMain& f);

// The click handler of an entry that opens a screen: the rights test (unless the entry has
// none), the screen opened modally, the connection closed afterwards (unless the entry keeps
// it), the screen destroyed.
void DespachaTela(const TItemMenu& item);
