#pragma once
// A person's code box: the customer or supplier a screen works with, typed by its code beside
// its name. One rule for every such box: a letter opens the person search with it; digits are
// the code itself, typed into the box and checked when the box is left or confirmed, taken when a
// person has it, else refused naming it as typed. A digit that opened the search took that one
// digit, the rest of the code went nowhere, and the box ended on code 0.
#include <string>

#include "platform/ui/stdctrls.h"

class TPessoa;

// True for the keys that open the person search: a letter, plain or accented.
bool AbrePesquisaDePessoa(TChar key);

// The code typed in a box, read as a typed whole number is read (LeNumeroDigitado: "1.234" is
// 1234): 0 for an empty box, -1 (which no person has) for a text that reads as no code (a letter,
// a sign, decimals, a number beyond any code), never the code some of its digits make.
int CodigoDigitado(const std::string& texto);

// Refuses the code typed in `caixa`: "<porque>: <the code as typed> !!!", the text kept and
// selected, the focus back in the box. Always false.
bool RecusaCodigo(TCustomEdit& caixa, const std::string& porque);

// The person of the code typed in `caixa` into `p` (whose PFC says the role; the person it holds
// stays when the code is its own), its name shown in `nome`. True when a person has the code;
// otherwise false after saying so: a code typed is refused naming it ("<naoConhecido>: 78 !!!"),
// an empty box says "<naoConhecido> !!!"; the focus back in the box either way.
bool ConferePessoaDaCaixa(TPessoa& p, TCustomEdit& caixa, TCustomEdit& nome, const std::string& naoConhecido);
