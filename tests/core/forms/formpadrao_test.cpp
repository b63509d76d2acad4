// The borderless base form: the title shows the caption, dragging the title panel moves the
// window, the hidden icons zoom and unzoom exactly.
#include <gtest/gtest.h>

#include "core/forms/formpadrao.h"
#include "platform/ui/scripted.h"

namespace {

class Cadastro : public TFormPadrao {
public:
  TEdit edt{this};
  Cadastro() {
    Name = "Cadastro";
    Caption = "Cadastro de Produtos";
    edt.SetParent(this);
  }
};

TEST(FormPadrao, TitleShowsTheCaptionAndDraggingMovesTheWindow) {
  TScriptedDriver drv;
  auto f = NewForm<Cadastro>();
  EXPECT_EQ(f->BorderStyle, bsNone);
  EXPECT_EQ(f->LabTopCaption.Caption, "QUIREL");
  f->Show();
  EXPECT_EQ(f->LabTopCaption.Caption, "Cadastro de Produtos");
  drv.Click(f->panPadTop);
  drv.Click(f->imgPadTop);
  Application->MouseDown(f->imgPadTop, TMouseButton::mbRight, {}, 1, 1);
  EXPECT_EQ(drv.Moves, (std::vector<std::string>{"Cadastro", "Cadastro"}));
  EXPECT_EQ(drv.Focused(), &f->edt);   // the title takes no focus
}

TEST(FormPadrao, SetupIconZoomIsExactlyUndone) {
  TScriptedDriver drv;
  auto f = NewForm<Cadastro>();
  TImage& img = f->imgPadTopSetup;
  TRect before{img.Left, img.Top, img.Width, img.Height};
  img.MouseEnter();
  EXPECT_EQ(img.Top, before.Top - 10);
  EXPECT_EQ(img.Left, before.Left - 9);
  EXPECT_EQ(img.Width, before.Right + 18);
  img.MouseLeave();
  EXPECT_EQ((TRect{img.Left, img.Top, img.Width, img.Height}), before);
}

}  // namespace
