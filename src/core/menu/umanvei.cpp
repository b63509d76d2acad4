/*
 * Loads the vehicle window from its form file and connects no handlers.
 */
#include "core/menu/umanvei.h"

#include "platform/ui/formfile.h"
#include "umanvei.form.h"

TFManVei* FManVei = nullptr;

TFManVei::TFManVei(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::umanvei, formfiles::umanvei_file);
}
