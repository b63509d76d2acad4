// Form files: a screen's members placed and set by the file, the other controls created by
// it, references resolved after the whole file, tab order, and the errors that name the line;
// parts included (moved), controls of a part changed with inherited, the screen's datasets
// bound and their field formats, and the classes of the main window, the charts and the
// string grids.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/chart.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/formfile.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/scripted.h"
#include "platform/ui/stdctrls.h"

namespace {

// Feeds form text to LoadFormFile and checks the objects that come out, or the exact error when
// the text is refused. Screen classes with controls as C++ members call the loader from their
// constructors, while the plain TForm tests call it directly. Members are matched to the text by
// name, and controls that exist only in the text are looked up afterwards with FindComponent. Text
// that includes a part needs that part registered under its name first, and datasets are handed
// over in the call. A TScriptedDriver is created before each form and, being a local declared
// earlier, outlives it.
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

// Declares only three of the controls in kForm. The others, such as panTop, tsA and edtCod, have
// no C++ member, so the tests must reach them through FindComponent and a dynamic_cast.
class FCad : public TForm {
public:
  TEdit edtDsc{this, "edtDsc"};
  TComboBox cmbUnd{this, "cmbUnd"};
  TPageControl pgc{this, "pgc"};
  // The load belongs in the constructor body: by then the members above are constructed with this
  // form as owner and a name, which is what lets the loader find them instead of creating new
  // controls.
  FCad() { LoadFormFile(*this, kForm, "fcad.form"); }
};

TEST(FormFile, MembersArePlacedAndSetTheRestIsCreatedAndOwnedByTheForm) {
  TScriptedDriver drv;
  FCad f;
  // The class never sets Name, so this value can only come from the file's opening object line.
  EXPECT_EQ(f.Name, "FCad");
  EXPECT_EQ(f.Caption, "Cadastro de 'Teste'");
  EXPECT_EQ(f.Width, 640);
  EXPECT_TRUE(f.KeyPreview);
  EXPECT_EQ(f.BorderStyle, bsDialog);
  auto* pan = dynamic_cast<TPanel*>(f.FindComponent("panTop"));
  ASSERT_NE(pan, nullptr);
  EXPECT_EQ(pan->Color, 0x004080);
  // The style is compared as a whole bit set, so a stray extra flag would fail as surely as a
  // missing one.
  EXPECT_EQ(pan->Font.Style, unsigned(fsBold | fsItalic));
  auto* lab = dynamic_cast<TLabel*>(f.FindComponent("labDsc"));
  ASSERT_NE(lab, nullptr);
  // Quoted pieces and character codes written side by side join into one string. #13 gives a lone
  // carriage return, with no line feed added.
  EXPECT_EQ(lab->Caption, "Descrição\rdo produto");
  EXPECT_EQ(lab->FocusControl, &f.edtDsc);   // named before it was declared in the file
  EXPECT_EQ(lab->Parent(), pan);
  auto* tsA = dynamic_cast<TTabSheet*>(f.FindComponent("tsA"));
  ASSERT_NE(tsA, nullptr);
  EXPECT_EQ(f.edtDsc.Parent(), tsA);
  EXPECT_FALSE(tsA->TabVisible);
  // ActivePage is written before tsB is declared, so this also proves that a page reference can
  // point forward in the file.
  EXPECT_EQ(f.pgc.ActivePage()->Name, "tsB");
  EXPECT_EQ(f.pgc.TabPosition, tpBottom);
  EXPECT_EQ(f.edtDsc.MaxLength, 40);
  // Items are counted from zero, so index 1 of ('UNIDADE' 'QUILO') selects QUILO, which the next
  // check reads back as the text.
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
  // edtDsc comes first in the file with TabOrder 1 and edtCod second with 0. The final order must
  // follow these numbers, not the order in which the controls were placed.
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
      // a control placed twice, or changed where it is not
      {"object F: TForm\n  object e: TEdit\n  end\n  object e: TEdit\n  end\nend",
       "f.form:4: e já está no formulário (em F): use inherited para mudá-lo"},
      {"object F: TForm\n  inherited e: TEdit\n  end\nend", "f.form:2: e não está no formulário que este herda"},
      {"object F: TForm\n  object p: TPanel\n  end\n  object e: TEdit\n  end\n  object q: TPanel\n"
       "    inherited e: TEdit\n    end\n  end\nend",
       "f.form:7: e está em F, não em q"},
      // parts: unknown, including itself, their own mistakes named in their own lines
      {"object F: TForm\n  include 'nenhuma.form'\nend", "f.form:2: parte desconhecida: nenhuma.form"},
      {"object F: TForm\n  include 'ciclo.form'\nend", "ciclo.form:2: parte incluída nela mesma: ciclo.form"},
      {"object F: TForm\n  include 'errada.form'\nend", "errada.form:3: propriedade desconhecida de x: Topo"},
      {"object F: TForm\n  include 'comend.form'\nend", "comend.form:1: end sem object nesta parte"},
      // datasets
      {"object F: TForm\n  object ds: TDataSource\n    DataSet = cdsX\n  end\nend",
       "f.form:3: conjunto de dados desconhecido: cdsX"},
      // lists: something that is neither a text nor a number, a string grid's widths and titles
      {"object F: TForm\n  object c: TComboBox\n    Items.Strings = ('A' B)\n  end\nend",
       "f.form:3: esperava um texto ou um número na lista, achei 'B'"},
      {"object F: TForm\n  object g: TStringGrid\n    ColWidths = (110 'largo')\n  end\nend",
       "f.form:3: largura de coluna inválida: largo"},
      {"object F: TForm\n  object g: TStringGrid\n    ColWidths = (110 -5)\n  end\nend",
       "f.form:3: largura de coluna inválida: -5"},
      {"object F: TForm\n  object g: TStringGrid\n    ColCount = 2\n    Titles = ('A' 'B' 'C')\n  end\nend",
       "f.form:4: títulos demais para a grade de 2 colunas e 5 linhas"},
  };
  formfiles::Register("ciclo.form", "// a part that names itself\ninclude 'ciclo.form'\n");
  formfiles::Register("errada.form", "object x: TEdit\n  Left = 1\n  Topo = 2\nend\n");
  formfiles::Register("comend.form", "end\n");
  for (const Case& c : cases) {
    // A new driver and form for each case keep whatever a refused load had already placed from
    // reaching the next one.
    TScriptedDriver drv;
    TForm f;
    try {
      LoadFormFile(f, c.text, "f.form");
      // Reached only when the load accepts the bad text; the expected message identifies which
      // case slipped through.
      ADD_FAILURE() << c.message;
    } catch (const EFormFileError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(FormFile, AMemberTheFileLeavesOutIsAnError) {
  TScriptedDriver drv;
  TForm f;
  // Owned by the form and named, just like a member of a screen class, but never mentioned in the
  // text below.
  TEdit esquecido{&f, "edtEsquecido"};
  try {
    LoadFormFile(f, "object F: TForm\nend\n", "f.form");
    ADD_FAILURE();
  } catch (const EFormFileError& e) {
    // The message carries the file name but no line number, since an absent control belongs to no
    // line.
    EXPECT_EQ(e.Message(), "f.form: edtEsquecido não está no arquivo do formulário");
  }
  // A member of another class than the file says is refused too.
  TForm g;
  TEdit edt{&g, "edt"};
  // The existing edt is a TEdit and the text calls it a TComboBox. Only the exception type is
  // checked here, not its wording.
  EXPECT_THROW(LoadFormFile(g, "object G: TForm\n  object edt: TComboBox\n  end\nend", "g.form"), EFormFileError);
}

// Two screens share the code, name and quantity fields of a part: one places it as it is, the
// other lower down and changes one of its fields; the part's children stay inside their box.
const char* const kParte = R"(
// code, name and quantity
object labCba: TLabel
  Left = 16
  Top = 12
  Caption = 'CODIGO'
end
object edtCba: TEdit
  Left = 16
  Top = 28
  TabOrder = 0
end
object panQtd: TPanel
  Left = 16
  Top = 56
  object edtQtd: TEdit
    Left = 4
    Top = 4
  end
end
)";

// Wraps the other part with an offset of its own, so a screen that includes this one with a
// further offset exercises both levels at once.
const char* const kDuasAlturas = R"(
// the part again, 10 to the right: offsets add up
include 'parte_item.form' offset 10, 0
)";

// Takes the form text as an argument so that one class serves several layouts. Each text has to
// place all three members, directly or through a part, because a member left out is an error; that
// is why even the shortest layout below has an empty cmdOK.
class FItem : public TForm {
public:
  TEdit edtCba{this, "edtCba"};
  TEdit edtQtd{this, "edtQtd"};
  TButton cmdOK{this, "cmdOK"};
  explicit FItem(const char* text) { LoadFormFile(*this, text, "fitem.form"); }
};

TEST(FormFile, APartIsPlacedAsItStandsOrMovedAndItsControlsChangedWithInherited) {
  TScriptedDriver drv;
  // Both parts must be registered before any FItem is built, because the constructor loads the
  // text and looks up its includes by name.
  formfiles::Register("parte_item.form", kParte);
  formfiles::Register("duas_alturas.form", kDuasAlturas);
  FItem a(R"(
object FA: TFA
  Caption = 'Transferência'
  include 'parte_item.form'
  object cmdOK: TButton
    Left = 300
    Top = 100
  end
end)");
  EXPECT_EQ(a.edtCba.Parent(), &a);
  EXPECT_EQ(a.edtCba.Left, 16);
  EXPECT_EQ(a.edtCba.Top, 28);
  EXPECT_EQ(a.edtQtd.Top, 4);
  EXPECT_EQ(dynamic_cast<TLabel*>(a.FindComponent("labCba"))->Caption, "CODIGO");

  // The offset of 0, 44 applies to the part's outermost controls: edtCba goes from 28 to 72 and
  // panQtd from 56 to 100. The inherited block has to follow the include, since it can only change
  // a control that is already on the form.
  FItem b(R"(
object FB: TFB
  Caption = 'Movimento'
  include 'parte_item.form' offset 0, 44
  inherited labCba: TLabel
    Caption = 'CÓDIGO'
  end
  object cmdOK: TButton
    Left = 300
    Top = 140
  end
end)");
  auto* panQtd = dynamic_cast<TPanel*>(b.FindComponent("panQtd"));
  ASSERT_NE(panQtd, nullptr);
  EXPECT_EQ(b.edtCba.Top, 28 + 44);
  EXPECT_EQ(b.edtCba.Left, 16);
  EXPECT_EQ(panQtd->Top, 56 + 44);
  EXPECT_EQ(b.edtQtd.Parent(), panQtd);
  EXPECT_EQ(b.edtQtd.Top, 4);   // inside its box, not moved again
  // The part itself says CODIGO, so the accented caption shows that the inherited block was
  // applied over the part's value.
  EXPECT_EQ(dynamic_cast<TLabel*>(b.FindComponent("labCba"))->Caption, "CÓDIGO");
  EXPECT_EQ(b.Caption, "Movimento");

  // A part within a part, inside a container: the offsets add up, the container is the parent.
  FItem c(R"(
object FC: TFC
  object pan: TPanel
    include 'duas_alturas.form' offset 0, 5
  end
  object cmdOK: TButton
  end
end)");
  EXPECT_EQ(c.edtCba.Parent()->Name, "pan");
  // Left is 16 from the part, 10 from the wrapper and 0 from the screen, so 26. Top is 28, 0 and
  // 5, so 33. Each axis gets its shift from a different level, so losing either offset fails one
  // of the two checks.
  EXPECT_EQ(c.edtCba.Left, 16 + 10);
  EXPECT_EQ(c.edtCba.Top, 28 + 5);
}

// A base form's constructor loads its file; the derived screen's file adds its own controls
// and changes the base's with inherited, where the base put them.
class FBase : public TForm {
public:
  TPanel panTop{this, "panTop"};
  TLabel labTit{this, "labTit"};
  // Runs before the members of a derived class are constructed, so this load sees only panTop and
  // labTit and cannot complain that the derived screen's edtNom is absent from the base file.
  FBase() {
    LoadFormFile(*this, R"(
object FBase: TFBase
  Width = 814
  object panTop: TPanel
    Align = alTop
    object labTit: TLabel
      Caption = 'QUIREL'
    end
  end
end)", "fbase.form");
  }
};

class FDerivada : public FBase {
public:
  TEdit edtNom{this, "edtNom"};
  // A second load on the same object. FBase() has finished by now, so the base's controls are
  // already in place for inherited to find, and edtNom exists to be matched.
  explicit FDerivada(const char* text) { LoadFormFile(*this, text, "fderivada.form"); }
};

TEST(FormFile, ADerivedScreensFileAddsToItsBaseFormsAndChangesItsControls) {
  TScriptedDriver drv;
  FDerivada d(R"(
object FInv: TFInv
  Width = 640
  inherited panTop: TPanel
    Height = 49
    inherited labTit: TLabel
      Font.Style = [fsBold]
    end
  end
  object edtNom: TEdit
    Top = 60
  end
end)");
  // The later load wins for the form itself: the name replaces FBase and the width of 640 replaces
  // 814.
  EXPECT_EQ(d.Name, "FInv");
  EXPECT_EQ(d.Width, 640);
  EXPECT_EQ(d.panTop.Height, 49);
  // The derived text sets only Height on panTop, so the alignment given by the base file must
  // survive.
  EXPECT_EQ(d.panTop.Align, alTop);
  EXPECT_EQ(d.labTit.Caption, "QUIREL");
  EXPECT_EQ(d.labTit.Font.Style, unsigned(fsBold));
  EXPECT_EQ(d.edtNom.Parent(), &d);
  // Only panTop and edtNom sit directly on the form, as labTit is inside panTop. A higher count
  // would mean that inherited had created a second control instead of changing the base's.
  EXPECT_EQ(d.ControlCount(), 2);
  // The base's control named where it is not.
  EXPECT_THROW(FDerivada(R"(
object FInv: TFInv
  object edtNom: TEdit
    inherited labTit: TLabel
    end
  end
end)"),
               EFormFileError);
}

// The screen's datasets: the data source binds one, a client dataset reads through a query of
// the screen, and the fields the file formats keep their formats from one Open to the next.
TEST(FormFile, TheScreensDatasetsAreBoundAndTheirFieldsFormatted) {
  TScriptedDriver drv;
  TForm f;
  TDBGrid dbg{&f, "dbg"};
  TClientDataSet cds;
  TSQLQuery qr;
  // The last argument pairs names in the text with existing dataset objects. An object block with
  // one of those names configures that dataset, while ds is not in the list and is created by the
  // loader.
  LoadFormFile(f, R"(
object F: TForm
  object dbg: TDBGrid
    DataSource = ds
  end
  object qr: TSQLQuery
    SQL.Strings = ('select PreCod,PreVnd' 'from cdpre000')
  end
  object cdsPre: TClientDataSet
    Provider = qr
    Fields = <
      item
        FieldName = 'PreVnd'
        DisplayFormat = '###,##0.00'
      end
      item
        FieldName = 'PreDat'
        DisplayFormat = 'dd-mm-yyyy'
        DisplayLabel = 'DATA'
      end>
  end
  object ds: TDataSource
    DataSet = cdsPre
  end
end)", "f.form", {{"cdsPre", cds}, {"qr", qr}});
  EXPECT_EQ(cds.Name, "cdsPre");
  EXPECT_EQ(cds.Provider, &qr);
  // Each string of the list ends with a carriage return and line feed, the last one included.
  EXPECT_EQ(qr.SQL.Text(), "select PreCod,PreVnd\r\nfrom cdpre000\r\n");
  ASSERT_NE(dbg.DataSource, nullptr);
  EXPECT_EQ(dbg.DataSet(), &cds);
  // The file was loaded before the dataset had any fields, and every round closes it and defines
  // them again. Passing twice shows that the formats are kept with the dataset and applied to new
  // fields, not just set once. The round number is printed on failure.
  for (int vez = 0; vez < 2; ++vez) {
    cds.Close();
    cds.CreateDataSet({{"PreCod", TFieldType::Integer}, {"PreVnd", TFieldType::Float}, {"PreDat", TFieldType::Date}});
    cds.Append();
    cds.FieldByName("PreCod").SetAsInteger(7);
    cds.FieldByName("PreVnd").SetAsFloat(1234.5);
    cds.FieldByName("PreDat").SetAsDateTime(EncodeDate(2024, 3, 5));
    cds.Post();
    // In the pattern the comma marks thousands and the point marks decimals, but the output uses
    // Brazilian separators, so 1234.5 becomes 1.234,50.
    EXPECT_EQ(cds.FieldByName("PreVnd").DisplayText(), "1.234,50") << vez;
    EXPECT_EQ(cds.FieldByName("PreDat").DisplayText(), "05-03-2024") << vez;
    EXPECT_EQ(cds.FieldByName("PreDat").DisplayLabel, "DATA") << vez;
    // PreCod has no entry in the Fields list, so it shows its plain value.
    EXPECT_EQ(cds.FieldByName("PreCod").DisplayText(), "7") << vez;
  }

  // A dataset handed over but left out of the file, or declared as the other kind, is refused.
  struct Case {
    const char* text;
    const char* message;
  };
  // The dataset handed over is always a TClientDataSet called cds. The second text declares it as
  // a query, and the third names it where Provider needs a query, so both give the same wording
  // but at different lines.
  const Case cases[] = {
      {"object G: TForm\nend", "g.form: cds não está no arquivo do formulário"},
      {"object G: TForm\n  object cds: TSQLQuery\n  end\nend", "g.form:2: cds não é um TSQLQuery"},
      {"object G: TForm\n  object cds: TClientDataSet\n    Provider = cds\n  end\nend", "g.form:3: cds não é um TSQLQuery"},
  };
  for (const Case& c : cases) {
    TForm g;
    TClientDataSet d;
    try {
      LoadFormFile(g, c.text, "g.form", {{"cds", d}});
      ADD_FAILURE() << c.message;
    } catch (const EFormFileError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// Properties of the window classes, one snippet each on a plain form.
TEST(FormFile, MainWindowChartShapedWindowAndStringGridProperties) {
  struct Case {
    const char* text;
    // Receives the loaded form. The controls have no C++ members here, so each check finds them by
    // name.
    std::function<void(TForm&)> check;
  };
  const Case cases[] = {
      {R"(object F: TForm
  BorderStyle = bsNone
  TransparentColor = True
  TransparentColorValue = clCream
end)",
       [](TForm& f) {
         EXPECT_TRUE(f.TransparentColor);
         EXPECT_EQ(f.TransparentColorValue, clCream);
       }},
      {R"(object F: TForm
  object cht: TChart
    Title = 'Vendas durante o dia'
    Left = 8
    Top = 428
  end
end)",
       [](TForm& f) {
         auto* c = dynamic_cast<TChart*>(f.FindComponent("cht"));
         // An ASSERT that fails inside the lambda returns from the lambda only, so the loop still
         // goes on to the remaining cases.
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(c->Title, "Vendas durante o dia");
         EXPECT_EQ(c->Top, 428);
       }},
      {R"(object F: TForm
  Menu = mem
  object iml: TImageList
    Width = 24
  end
  object mem: TMainMenu
    Images = iml
    object mnuCad: TMenuItem
      Caption = 'Cadastros'
    end
  end
  object tlb: TToolBar
    ButtonHeight = 36
    ButtonWidth = 151
    ShowCaptions = True
    Images = iml
    object sep: TToolButton
      Style = tbsSeparator
    end
    object tbtSai: TToolButton
      Caption = 'LogOut'
      ImageIndex = 7
    end
  end
end)",
       [](TForm& f) {
         auto* mem = dynamic_cast<TMainMenu*>(f.FindComponent("mem"));
         auto* iml = dynamic_cast<TImageList*>(f.FindComponent("iml"));
         auto* tlb = dynamic_cast<TToolBar*>(f.FindComponent("tlb"));
         auto* tbt = dynamic_cast<TToolButton*>(f.FindComponent("tbtSai"));
         // All four pointers are tested together before any is used, because the checks below
         // dereference them.
         ASSERT_TRUE(mem && iml && tlb && tbt);
         // Menu is written ahead of the mem object in the text, so this covers a forward reference
         // made by the form itself.
         EXPECT_EQ(f.Menu, mem);
         EXPECT_EQ(mem->Images, iml);
         EXPECT_EQ(mem->Items.Count(), 1);
         EXPECT_EQ(tlb->ButtonHeight, 36);
         EXPECT_EQ(tlb->ButtonWidth, 151);
         EXPECT_TRUE(tlb->ShowCaptions);
         EXPECT_EQ(tlb->Images, iml);
         EXPECT_EQ(tlb->ControlCount(), 2);
         // Children keep the order of the file, so the separator, declared first, is at index 0
         // and tbtSai follows it.
         EXPECT_EQ(dynamic_cast<TToolButton*>(tlb->Controls(0))->Style, tbsSeparator);
         EXPECT_EQ(tbt->ImageIndex, 7);
         EXPECT_EQ(tbt->Caption, "LogOut");
       }},
      // A string grid's column widths and first-row titles; the columns not named keep the
      // default width and no title.
      {R"(object F: TForm
  object sgr: TStringGrid
    ColCount = 4
    RowCount = 3
    DefaultColWidth = 64
    ColWidths = (110 50 140)
    Titles = ('TIPO' 'DDD' 'OBSERVAÇÕES')
  end
end)",
       [](TForm& f) {
         auto* g = dynamic_cast<TStringGrid*>(f.FindComponent("sgr"));
         ASSERT_NE(g, nullptr);
         EXPECT_EQ(g->ColWidths(0), 110);
         EXPECT_EQ(g->ColWidths(1), 50);
         EXPECT_EQ(g->ColWidths(2), 140);
         EXPECT_EQ(g->ColWidths(3), 64);
         EXPECT_EQ(g->Cells(0, 0), "TIPO");
         // Cells takes the column first and then the row, so the third title is at (2, 0). Titles
         // fill row 0 only, which is why (0, 1) is expected empty below.
         EXPECT_EQ(g->Cells(2, 0), "OBSERVAÇÕES");
         EXPECT_EQ(g->Cells(3, 0), "");
         EXPECT_EQ(g->Cells(0, 1), "");
       }},
  };
  for (const Case& c : cases) {
    TScriptedDriver drv;
    TForm f;
    LoadFormFile(f, c.text, "f.form");
    // The check has to run inside the loop body, while this round's form and driver are still
    // alive.
    c.check(f);
  }
}

}  // namespace
