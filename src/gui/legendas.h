#pragma once
// Captions wider than their control in the font the window draws them with: labels, buttons,
// picture buttons, check boxes, radio buttons (and a radio group's items), group box and
// panel captions, and grid column titles. Measured on the real widgets of a shown window,
// against the width the design gives the control (a button or check box the window widens to
// show its caption whole still counts: it then covers its neighbour).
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
};

// The captions of the window as it stands: only what is visible in it.
std::vector<LegendaCortada> LegendasCortadas(FormWindow& janela);

// The same over every page of every page control of the window (each page made active in
// turn, by code, then the pages it had put back), each caption once.
std::vector<LegendaCortada> LegendasCortadasEmTodasPaginas(QtDriver& drv, FormWindow& janela);

// "<control> \"<text>\" precisa N px, tem M px" (and the form file's place, when known).
std::string DescreveLegenda(const LegendaCortada& l);
