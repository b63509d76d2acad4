#pragma once
// The design of a shown form as text, one line per component in parenting order with what
// the window reads of it (geometry, captions, fonts, tab order, columns, items ...), so two
// builds can be compared where the pictures do not reach (hidden pages, tab order, fonts of
// empty captions).
#include <string>

#include "platform/ui/forms.h"

std::string DescreveModelo(TForm& f);
