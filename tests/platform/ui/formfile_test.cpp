// Form files: a screen's members placed and set by the file, the other controls created by
// it, references resolved after the whole file, tab order, and the errors that name the line.
#include <gtest/gtest.h>

#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/formfile.h"
#include "platform/ui/menus.h"
#include "platform/ui/scripted.h"
#include "platform/ui/stdctrls.h"

namespace {

const char* const kForm = R"(
object FCad: TFCad
  Caption = 'Cadastro de ''Teste'''
  Width = 640
  KeyPreview = True
  BorderStyle = bsDialog
  // the controls
  object panTop: TPanel
    Align = alTop
    Height = 40
    Color = $004080
    Font.Style = [fsBold, fsItalic]
    object labDsc: TLabel
      Caption = 'Descrição'#13'do produto'
      FocusControl = edtDsc
    end
  end
  object pgc: TPageControl
    Align = alClient
    ActivePage = tsB
    TabPosition = tpBottom
    object tsA: TTabSheet
      Caption = 'A'
      TabVisible = False
      object edtDsc: TEdit
        Left = 8
        Top = 8
        MaxLength = 40
        CharCase = ecUpperCase
        TabOrder = 1
      end
      object edtCod: TEdit
        TabOrder = 0
      end
    end
    object tsB: TTabSheet
      Caption = 'B'
      object cmbUnd: TComboBox
        Style = csDropDownList
        Items.Strings = ('UNIDADE' 'QUILO')
        ItemIndex = 1
      end
      object dbg: TDBGrid
        PopupMenu = men
        Options = [dgTitles, dgRowSelect]
        Columns = <
          item
            FieldName = 'PreCod'
            Title.Caption = 'Código'
            Width = 50
            Alignment = taRightJustify
          end
          item
            FieldName = 'PreDsc'
          end>
      end
    end
  end
  object men: TPopupMenu
    object mnuInc: TMenuItem
      Caption = 'Incluir'
    end
  end
end
)";

class FCad : public TForm {
public:
  TEdit edtDsc{this, "edtDsc"};
  TComboBox cmbUnd{this, "cmbUnd"};
  TPageControl pgc{this, "pgc"};
  FCad() { LoadFormFile(*this, kForm, "fcad.form"); }
};

TEST(FormFile, MembersArePlacedAndSetTheRestIsCreatedAndOwnedByTheForm) {
  TScriptedDriver drv;
  FCad f;
  EXPECT_EQ(f.Name, "FCad");
  EXPECT_EQ(f.Caption, "Cadastro de 'Teste'");
  EXPECT_EQ(f.Width, 640);
  EXPECT_TRUE(f.KeyPreview);
  EXPECT_EQ(f.BorderStyle, bsDialog);
  auto* pan = dynamic_cast<TPanel*>(f.FindComponent("panTop"));
  ASSERT_NE(pan, nullptr);
  EXPECT_EQ(pan->Color, 0x004080);
  EXPECT_EQ(pan->Font.Style, unsigned(fsBold | fsItalic));
  auto* lab = dynamic_cast<TLabel*>(f.FindComponent("labDsc"));
  ASSERT_NE(lab, nullptr);
  EXPECT_EQ(lab->Caption, "Descrição\rdo produto");
  EXPECT_EQ(lab->FocusControl, &f.edtDsc);   // named before it was declared in the file
  EXPECT_EQ(lab->Parent(), pan);
  auto* tsA = dynamic_cast<TTabSheet*>(f.FindComponent("tsA"));
  ASSERT_NE(tsA, nullptr);
  EXPECT_EQ(f.edtDsc.Parent(), tsA);
  EXPECT_FALSE(tsA->TabVisible);
  EXPECT_EQ(f.pgc.ActivePage()->Name, "tsB");
  EXPECT_EQ(f.pgc.TabPosition, tpBottom);
  EXPECT_EQ(f.edtDsc.MaxLength, 40);
  EXPECT_EQ(f.cmbUnd.ItemIndex(), 1);
  EXPECT_EQ(f.cmbUnd.Text(), "QUILO");
  auto* dbg = dynamic_cast<TDBGrid*>(f.FindComponent("dbg"));
  ASSERT_NE(dbg, nullptr);
  ASSERT_EQ(dbg->Columns.Count(), 2);
  EXPECT_EQ(dbg->Columns[0].Title.Caption, "Código");
  EXPECT_EQ(dbg->Columns[0].Alignment, taRightJustify);
  EXPECT_EQ(dbg->Options, unsigned(dgTitles | dgRowSelect));
  ASSERT_NE(dbg->PopupMenu, nullptr);
  EXPECT_EQ(dbg->PopupMenu->Items.Items(0)->Caption, "Incluir");
  // TabOrder counts within the parent.
  auto* edtCod = dynamic_cast<TEdit*>(f.FindComponent("edtCod"));
  EXPECT_EQ(edtCod->TabOrder(), 0);
  EXPECT_EQ(f.edtDsc.TabOrder(), 1);
}

TEST(FormFile, MistakesNameTheFileAndLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"object F: TForm\n  Widht = 3\nend", "f.form:2: propriedade desconhecida de F: Widht"},
      {"object F: TForm\n  object x: TNada\n  end\nend", "f.form:2: classe desconhecida: TNada (x)"},
      {"object F: TForm\n  object e: TEdit\n    PopupMenu = menX\n  end\nend", "f.form:3: componente desconhecido: menX"},
      {"object F: TForm\n  Align = alMeio\nend", "f.form:2: valor desconhecido: alMeio"},
      {"object F: TForm\n  Caption = 'sem fim\nend", "f.form:2: texto sem fim"},
      {"object F: TForm\n  object e: TEdit\n  end", "f.form:3: objeto F sem end"},
  };
  for (const Case& c : cases) {
    TScriptedDriver drv;
    TForm f;
    try {
      LoadFormFile(f, c.text, "f.form");
      ADD_FAILURE() << c.message;
    } catch (const EFormFileError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(FormFile, AMemberTheFileLeavesOutIsAnError) {
  TScriptedDriver drv;
  TForm f;
  TEdit esquecido{&f, "edtEsquecido"};
  try {
    LoadFormFile(f, "object F: TForm\nend\n", "f.form");
    ADD_FAILURE();
  } catch (const EFormFileError& e) {
    EXPECT_EQ(e.Message(), "f.form: edtEsquecido não está no arquivo do formulário");
  }
  // A member of another class than the file says is refused too.
  TForm g;
  TEdit edt{&g, "edt"};
  EXPECT_THROW(LoadFormFile(g, "object G: TForm\n  object edt: TComboBox\n  end\nend", "g.form"), EFormFileError);
}

}  // namespace
