#pragma once
// Behaviour the finance screens share: a client dataset opened on a statement and Esc that
// closes a window. Their designs live in their form files.
#include <string>

#include "platform/db/db.h"
#include "platform/ui/forms.h"

// Closes `cds` and opens it on `sql` through the data module's free query.
void AbreSql(TClientDataSet& cds, const std::string& sql);
// Esc anywhere on the form closes it as cancelled (ModalResult 2).
void EscCancela(TForm& f);
