/*
 * Loads the base form's layout, then wires its title panel: showing the form copies its caption to
 * the label, a left press starts the drag, and the setup image grows while the mouse is over it.
 */
#include "core/forms/formpadrao.h"

#include "platform/ui/formfile.h"
#include "formpadrao.form.h"

TFormPadrao::TFormPadrao(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::formpadrao, formfiles::formpadrao_file);
  OnShow = Method(this, &TFormPadrao::FormShow);
  panPadTop.OnMouseDown = Method(this, &TFormPadrao::imgPadTopMouseDown);
  imgPadTop.OnMouseDown = Method(this, &TFormPadrao::imgPadTopMouseDown);
  imgPadTopSetup.OnMouseEnter = Method(this, &TFormPadrao::imgPadTopSetupMouseEnter);
  imgPadTopSetup.OnMouseLeave = Method(this, &TFormPadrao::imgPadTopSetupMouseLeave);
}

void TFormPadrao::FormShow(TObject*) { LabTopCaption.Caption = Caption; }

void TFormPadrao::imgPadTopMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button == TMouseButton::mbLeft) BeginMoveDrag();
}

void TFormPadrao::imgPadTopSetupMouseEnter(TObject* Sender) {
  auto* img = static_cast<TImage*>(Sender);
  // Shifting by about half the growth keeps the image centred: 32x32 at left 100, top 50 becomes
  // 50x50 at left 91, top 40.
  img->Top -= 10;
  img->Left -= 9;
  img->Height += 18;
  img->Width += 18;
  img->Invalidate();
}

void TFormPadrao::imgPadTopSetupMouseLeave(TObject* Sender) {
  auto* img = static_cast<TImage*>(Sender);
  // These amounts must mirror the enter handler's, or the image would drift with each pass of the
  // mouse.
  img->Top += 10;
  img->Left += 9;
  img->Height -= 18;
  img->Width -= 18;
  img->Invalidate();
}
