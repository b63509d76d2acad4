#pragma once
// Branch lists of the finance screens. Each item carries its branch code, so branch codes with
// gaps (1, 3, ...) are found by code, never by the item's position.
#include <string>

#include "core/dm/udm.h"

class TComboBox;

// The branch list of the finance screens: `todos` first (code 0), then every branch's FilRed in
// code order; each item carries its branch code.
void ListaFiliais(TDM& dm, TComboBox& cmb, const std::string& todos);
// The item of the branch `fil` (-1 when absent), and the branch code of an item.
int ItemDaFilial(const TComboBox& cmb, int fil);
int FilialDoItem(const TComboBox& cmb);
