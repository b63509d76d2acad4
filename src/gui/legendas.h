#pragma once
// Captions wider than their control in the font the window draws them with: labels, buttons,
// picture buttons, check boxes, radio buttons (and a radio group's items), group box and
// panel captions, and grid column titles. Measured on the real widgets of a shown window,
// against the width the design gives the control (a button or check box the window widens to
// show its caption whole still counts: it then covers its neighbour).
#include <set>
#include <string>
#include <vector>

class FormWindow;
class QtDriver;

struct LegendaCortada {
  std::string controle;   // the control's name; a grid column as "grade coluna N" (from 1)
  std::string texto;
  int precisa = 0;        // pixels the text needs, with the control's own margins
  int tem = 0;            // pixels the control gives it
  std::string onde;       // "file.form:line" where the control is designed, when in a form file
  std::vector<std::string> paginas;  // the pages it stands on ("form.page"), outermost first
  bool porCodigo = false;  // found on a page the check made active by code
};

// The captions of the window as it stands: only what is visible in it.
std::vector<LegendaCortada> LegendasCortadas(FormWindow& janela);

// The same over every page of every page control of the window (each page made active in
// turn, by code, then the pages it had put back), each caption once.
std::vector<LegendaCortada> LegendasCortadasEmTodasPaginas(QtDriver& drv, FormWindow& janela);

// The pages the window shows as it stands ("form.page"): the active page of each page control
// that shows.
std::set<std::string> PaginasAMostra(FormWindow& janela);

// The captions of one screen over the moments it is looked at, each moment with every page.
// A page made active by code stands as the screen's code left the window, not as the clerk
// sees it: opening it by its tab the screen may first widen the window for it (the items
// page of the purchase entry), fill or hide what it shows. So a page the screen itself shows
// at some moment (the screen's steps open it as the clerk does) is judged only as it shows it
// there; the visit by code stands in for the pages it never shows.
class LegendasDeUmaTela {
public:
  // One moment: the window as it stands and its other pages.
  void Mede(QtDriver& drv, FormWindow& janela);
  // What is cut, in the order found.
  std::vector<LegendaCortada> Cortadas() const;

private:
  std::vector<LegendaCortada> achadas_;
  std::vector<std::set<std::string>> mostradas_;
};

// "<control> \"<text>\" precisa N px, tem M px" (and the form file's place, when known).
std::string DescreveLegenda(const LegendaCortada& l);
