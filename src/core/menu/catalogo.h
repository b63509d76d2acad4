#pragma once
// The routine catalogue a new installation starts with (tbrotgrp, tbrot000, cdrotnom), made
// from the main menu's own table so that it cannot drift from the menu: one group per top menu
// that holds routines, one routine per rights key with the entry's Tag as its code, and the
// names the command box knows. The program itself only reads these tables; the installation
// tool writes the start set (tools/quirel-rotinas).
#include <string>
#include <vector>

class TDM;

// The level of the operator a new database starts with (tools/quirel-conecta), which the
// catalogue asks for the routines that manage operators and the installation.
inline constexpr int kNivelPrimeiroOperador = 99;

struct TGrupoCatalogo {
  int cod = 0;       // GrpCod: the top menu's Tag
  std::string dsc;   // GrpDsc: its caption
  int ord = 0;       // GrpOrd: its place in the menu bar, from 1
};

struct TRotinaCatalogo {
  std::string abr;   // RotAbr: the rights key
  int niv = 1;       // RotNiv
  std::string nom;   // RotNom: the entry's caption, unique in the catalogue, at most 40 characters
  int cod = 0;       // RotCod: the entry's Tag
  std::string tip = "M";
  int ord = 0;       // RotOrd: its place in its group, from 1
  int grp = 0;       // RotGrp
};

struct TNomeCatalogo {
  std::string nom;   // cdrotnom.RotNom, as typed in the command box
  std::string abr;
};

struct TCatalogo {
  std::vector<TGrupoCatalogo> grupos;
  std::vector<TRotinaCatalogo> rotinas;
  std::vector<TNomeCatalogo> nomes;
};

// A rights key that guards an action inside a screen (switching the branch, deleting a
// product, printing a list), not a menu entry: a routine of kind "A" without a code.
struct TAcaoCatalogo {
  const char* abr;   // the rights key, as the screen asks TDM::UsuPode
  const char* nom;   // its name in the catalogue
  int grp;           // the top menu (Tag) of the screens that ask it
  int niv;           // the level a new catalogue gives it
};
const std::vector<TAcaoCatalogo>& AcoesCatalogo();

// The start set: the menu's routines from ItensMenu(), then the actions. Every menu routine is
// found by the command box under its rights key, and entries with a command name also under
// that name ("USUARIOS"). A caption that stands more than once gets its submenu's caption in
// front after the first ("Relatórios - Produtos"), so that the profile screen finds each routine
// by its name.
TCatalogo CatalogoInicial();

// Statements that give an installation's catalogue (tbrot000 with rows of its own) the groups,
// routines and command-box names of the start set it lacks, each with the start set's level;
// rows it has are never changed, and a database without a catalogue gets nothing (its routines
// stay free to everybody, and the installation tool writes the whole start set).
std::vector<std::string> AcrescentaAoCatalogo();

enum class TGravacaoCatalogo {
  Gravado,   // the start set was written
  Mantido,   // the database has operators or catalogue rows of its own: nothing written
  Falhou,    // a statement failed (logged); nothing written
};

// Writes the start set into a database nobody has used yet: no operator in cdusu000 and no row
// in tbrotgrp, tbrot000 or cdrotnom. One transaction, so a failure leaves the tables empty.
TGravacaoCatalogo GravaCatalogoInicial(TDM& dm);
