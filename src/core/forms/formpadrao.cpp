#include "core/forms/formpadrao.h"

TFormPadrao::TFormPadrao(TComponent* owner) : TcsEZForm(owner) {
  Name = "FormPadrao";
  BorderStyle = bsNone;
  Position = poMainFormCenter;
  Width = 814;
  Height = 516;
  Font.Name = "MS Sans Serif";
  Font.Size = 8;
  OnShow = Method(this, &TFormPadrao::FormShow);

  panPadTop.Name = "panPadTop";
  panPadTop.SetParent(this);
  panPadTop.Align = alTop;
  panPadTop.Height = 49;
  panPadTop.BevelOuter = bvNone;
  panPadTop.Color = clGradientActiveCaption;
  panPadTop.ParentBackground = false;
  panPadTop.OnMouseDown = Method(this, &TFormPadrao::imgPadTopMouseDown);

  imgPadTop.Name = "imgPadTop";
  imgPadTop.SetParent(&panPadTop);
  imgPadTop.Align = alLeft;
  imgPadTop.SetBounds(0, 0, 62, 45);
  imgPadTop.Stretch = true;
  imgPadTop.Transparent = true;
  imgPadTop.OnMouseDown = Method(this, &TFormPadrao::imgPadTopMouseDown);

  LabTopCaption.Name = "LabTopCaption";
  LabTopCaption.SetParent(&panPadTop);
  LabTopCaption.SetBounds(66, 4, 0, 13);
  LabTopCaption.Caption = "QUIREL";
  LabTopCaption.Transparent = true;
  LabTopCaption.Font.Name = "MS Sans Serif";
  LabTopCaption.Font.Size = 8;
  LabTopCaption.Font.Color = clWhite;
  LabTopCaption.Font.Style = fsBold;

  // The two icons at the right edge; no screen shows them.
  const char* hint = "Configurador Informações nutricionais / Receita";
  imgPadTopSetup.Name = "imgPadTopSetup";
  imgPadTopSetup.SetParent(&panPadTop);
  imgPadTopSetup.SetBounds(Width - 28, 21, 24, 24);
  imgPadTopSetup.Stretch = true;
  imgPadTopSetup.Hint = hint;
  imgPadTopSetup.SetVisible(false);
  imgPadTopSetup.OnMouseEnter = Method(this, &TFormPadrao::imgPadTopSetupMouseEnter);
  imgPadTopSetup.OnMouseLeave = Method(this, &TFormPadrao::imgPadTopSetupMouseLeave);

  imgPadTopFavoritos.Name = "imgPadTopFavoritos";
  imgPadTopFavoritos.SetParent(&panPadTop);
  imgPadTopFavoritos.SetBounds(Width - 56, 21, 24, 24);
  imgPadTopFavoritos.Hint = hint;
  imgPadTopFavoritos.SetVisible(false);
}

void TFormPadrao::FormShow(TObject*) { LabTopCaption.Caption = Caption; }

void TFormPadrao::imgPadTopMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button == TMouseButton::mbLeft) BeginMoveDrag();
}

void TFormPadrao::imgPadTopSetupMouseEnter(TObject* Sender) {
  auto* img = static_cast<TImage*>(Sender);
  img->Top -= 10;
  img->Left -= 9;
  img->Height += 18;
  img->Width += 18;
  img->Invalidate();
}

void TFormPadrao::imgPadTopSetupMouseLeave(TObject* Sender) {
  auto* img = static_cast<TImage*>(Sender);
  img->Top += 10;
  img->Left += 9;
  img->Height -= 18;
  img->Width -= 18;
  img->Invalidate();
}
