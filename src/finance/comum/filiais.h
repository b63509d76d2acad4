#pragma once
// Branch lists of the finance screens. Each item carries its branch code, so branch codes with
// gaps (1, 3, ...) are found by code, never by the item's position (core/forms/filiais.h).
#include <string>

#include "core/dm/udm.h"
#include "core/forms/filiais.h"

class TComboBox;

// The branch list of the finance screens: `todos` first (code 0), then every branch's FilRed in
// code order; each item carries its branch code.
void ListaFiliais(TDM& dm, TComboBox& cmb, const std::string& todos);
