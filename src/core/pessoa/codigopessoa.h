#pragma once
// A person's code box: the customer or supplier a screen works with, typed by its code beside
// its name. One rule for every such box: the key that opens the person search (each box says
// which: a letter; a letter or a digit 1 to 9; for the NF-e recipient a letter, or a digit once
// the box holds more than four characters) is swallowed and opens the search with it, which lists
// at once what it makes; the keys typed after it go on into the search. Enter on a single row
// takes it, its code goes into the box; a search left without a choice leaves the box as it was.
// Keys that open nothing ("0", and the digits of a box opened by letters only) are typed into the
// box as its code, checked when the box is left or confirmed: taken when a person has it, else
// refused naming it as typed, never turned into 0 nor into the code some of its digits make.
#include <string>

#include "platform/ui/stdctrls.h"

class TPessoa;

// Which keys typed in a person's box open the person search.
enum class TAbrePesquisa {
  Letra,           // a letter
  LetraOuDigito,   // a letter, or a digit 1 to 9 ("0" is typed)
  Documento,       // a letter, or any digit once the box holds more than four characters: the
                   // search opens with the box's text and the key, a code or a CPF/CNPJ typed on
};

// True when `key`, typed in a box that holds `texto` (what the key leaves of it: a selection it
// replaces is gone), opens the person search. Letters are plain or accented.
bool AbrePesquisaDePessoa(TChar key, TAbrePesquisa quando, const std::string& texto = "");

// A key typed in the person's box `caixa` of `p` (whose PFC says the role). A key that opens the
// search is swallowed (`key` 0) and the search opens with it (for `Documento`, with the box's
// text as the key would leave it); the code chosen there, with its person loaded into `p`, goes
// into the box and is returned. 0 when the search was left without a choice: the box and `p`
// keep what they held. -1 when the key opens nothing and is typed normally.
int PesquisaPelaCaixa(TPessoa& p, TCustomEdit& caixa, TChar& key, TAbrePesquisa quando);

// The code typed in a box, read as a written whole number (LeNumeroDigitado: "1.234" is
// 1234): 0 for an empty box, -1 (which no person has) for a text that reads as no code (a letter,
// a sign, decimals, a number beyond any code), never the code some of its digits make.
int CodigoDigitado(const std::string& texto);

// Refuses the code typed in `caixa`: "<porque>: <the code as typed> !!!", the text kept and
// selected, the focus back in the box. Always false.
bool RecusaCodigo(TCustomEdit& caixa, const std::string& porque);

// The person of the code typed in `caixa` into `p` (whose PFC says the role; the person it holds
// stays when the code is its own), its name shown in `nome`. True when a person has the code;
// otherwise false after saying so: a code typed ("0" too) is refused naming it ("<naoConhecido>:
// 78 !!!"), an empty box says "<naoConhecido> !!!"; the focus back in the box either way.
bool ConferePessoaDaCaixa(TPessoa& p, TCustomEdit& caixa, TCustomEdit& nome, const std::string& naoConhecido);
