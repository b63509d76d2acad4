/*
 * Writes a form out as text in two passes: the controls from parent to child, then the form's
 * remaining components with the entries of its menus. Controle writes one control and calls itself
 * for the children, and Menu does the same for submenus, both indenting by level. Small helpers
 * turn classes, fonts, lists and references into short strings. Everything is appended to one
 * stream in a fixed order, so a changed property shows up as a changed line; many states are
 * written as a word that is present only in one of the two cases.
 */
#include "modelo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "core/forms/numedit.h"
#include "platform/ui/buttons.h"
#include "platform/ui/chart.h"
#include "platform/ui/checklst.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/spin.h"
#include "platform/ui/stdctrls.h"

namespace {

// typeid on a reference gives the class of the actual object, not of the declared parameter.
// __cxa_demangle returns a malloc'ed buffer, hence the unique_ptr with std::free; if it fails, the
// mangled name is used, so there is always a name.
std::string Classe(const TObject& o) {
  int st = 0;
  std::unique_ptr<char, void (*)(void*)> n(abi::__cxa_demangle(typeid(o).name(), nullptr, nullptr, &st), std::free);
  return st == 0 && n ? n.get() : typeid(o).name();
}

// Name, size, colour and style joined by slashes, colour and style as plain numbers: Tahoma of
// size 8, colour 0 and style 1 gives "Tahoma/8/0/1".
std::string Fonte(const TFont& f) {
  return f.Name + "/" + std::to_string(f.Size) + "/" + std::to_string(unsigned(f.Color)) + "/" + std::to_string(f.Style);
}

// Joins the entries with bars, "A" and "B" giving "A|B". An empty list and a list with one empty
// entry both give an empty text.
std::string Lista(const TStringList& l) {
  std::string s;
  for (int i = 0; i < l.Count(); ++i) s += (i ? "|" : "") + l[i];
  return s;
}

// A null reference is written as "-", which keeps it apart from a component whose name is empty.
std::string Nome(const TComponent* c) { return c ? c->Name : "-"; }

// The class tests are separate ifs and not an else chain, because a control has to add the
// properties of each tested class it derives from. A new test belongs before the newline that ends
// the control's line, and the fragments should keep their order or texts of two builds no longer
// line up.
void Controle(std::ostringstream& o, TControl& c, int nivel) {
  o << std::string(size_t(nivel) * 2, ' ') << c.Name << ": " << Classe(c) << " L" << c.Left << " T" << c.Top << " W"
    << c.Width << " H" << c.Height << " al" << int(c.Align) << " cap'" << c.Caption << "' hint'" << c.Hint << "'"
    << (c.ShowHint ? " showhint" : "") << " cor" << unsigned(c.Color) << " fonte" << Fonte(c.Font)
    << (c.Visible() ? "" : " oculto") << (c.Enabled() ? "" : " inativo") << " tag" << c.Tag << " popup"
    << Nome(c.PopupMenu);
  // The word and the tab order run together, as in "tab3" or "notab3"; the order is written even
  // when the control is no tab stop.
  if (auto* w = dynamic_cast<TWinControl*>(&c)) o << (w->TabStop ? " tab" : " notab") << w->TabOrder();
  if (auto* e = dynamic_cast<TCustomEdit*>(&c))
    o << " texto'" << e->Text() << "' max" << e->MaxLength << " caso" << int(e->CharCase) << " senha" << unsigned(e->PasswordChar)
      << (e->NumbersOnly ? " numeros" : "") << (e->ReadOnly ? " soleitura" : "") << (e->AutoSelect ? "" : " semautosel")
      << " alinha" << int(e->Alignment) << " borda" << int(e->BorderStyle);
  if (auto* m = dynamic_cast<TCustomMaskEdit*>(&c)) o << " mascara'" << m->EditMask() << "'";
  // The upper limit is called "maxv" because "max" already stands for MaxLength in the edit
  // fragment.
  if (auto* n = dynamic_cast<TNumEdit*>(&c)) o << " min" << n->MinValue << " maxv" << n->MaxValue << " mostra'" << n->DisplayText() << "'";
  if (auto* m = dynamic_cast<TMemo*>(&c))
    o << " linhas'" << Lista(m->Lines()) << "'" << (m->WantReturns ? " enter" : "") << (m->WantTabs ? " tabs" : "")
      << (m->WordWrap ? " quebra" : "") << " barras" << int(m->ScrollBars);
  if (auto* l = dynamic_cast<TLabel*>(&c))
    o << " alinha" << int(l->Alignment) << (l->Transparent ? " transp" : "") << (l->WordWrap ? " quebra" : "")
      << (l->AutoSize ? " auto" : "") << " foco" << Nome(l->FocusControl);
  if (auto* b = dynamic_cast<TButton*>(&c))
    o << " mr" << b->ModalResult << (b->Default ? " default" : "") << (b->Cancel ? " cancel" : "");
  if (auto* b = dynamic_cast<TBitBtn*>(&c))
    o << " glifo" << b->Glyph.Width() << "x" << b->Glyph.Height() << " layout" << int(b->Layout);
  if (auto* b = dynamic_cast<TSpeedButton*>(&c))
    o << " glifo" << b->Glyph.Width() << "x" << b->Glyph.Height() << " layout" << int(b->Layout) << (b->Flat ? " flat" : "")
      << (b->ShowCaption ? "" : " semcap") << " grupo" << b->GroupIndex << (b->Down() ? " down" : "");
  if (auto* k = dynamic_cast<TCheckBox*>(&c)) o << (k->Checked() ? " marcado" : "") << " alinha" << int(k->Alignment);
  if (auto* r = dynamic_cast<TRadioButton*>(&c)) o << (r->Checked() ? " marcado" : "") << " alinha" << int(r->Alignment);
  if (auto* cb = dynamic_cast<TComboBox*>(&c))
    o << " itens'" << Lista(cb->Items) << "' ind" << cb->ItemIndex() << " estilo" << int(cb->Style) << " caso" << int(cb->CharCase)
      << " max" << cb->MaxLength << " texto'" << cb->Text() << "'";
  if (auto* lb = dynamic_cast<TListBox*>(&c)) o << " itens'" << Lista(lb->Items) << "' ind" << lb->ItemIndex();
  if (auto* rg = dynamic_cast<TRadioGroup*>(&c)) o << " itens'" << Lista(rg->Items) << "' ind" << rg->ItemIndex() << " col" << rg->Columns;
  if (auto* p = dynamic_cast<TPanel*>(&c))
    o << " bev" << int(p->BevelOuter) << "/" << int(p->BevelInner) << "/" << p->BevelWidth << (p->BorderSingle ? " borda" : "")
      << " alinha" << int(p->Alignment) << (p->ParentBackground ? " fundopai" : "");
  if (auto* i = dynamic_cast<TImage*>(&c))
    o << " fig" << i->Picture.Width() << "x" << i->Picture.Height() << (i->Stretch ? " estica" : "") << (i->Center ? " centro" : "")
      << (i->Proportional ? " prop" : "") << (i->Transparent ? " transp" : "");
  if (auto* b = dynamic_cast<TBevel*>(&c)) o << " forma" << int(b->Shape) << " estilo" << int(b->Style);
  if (auto* pc = dynamic_cast<TPageControl*>(&c))
    o << " ativa" << Nome(pc->ActivePage()) << " pos" << int(pc->TabPosition) << " estilo" << int(pc->Style);
  // A page without a tab is marked here, and its controls are still described, since the recursion
  // below does not look at visibility.
  if (auto* ts = dynamic_cast<TTabSheet*>(&c)) o << (ts->TabVisible ? "" : " semaba") << " img" << ts->ImageIndex;
  if (auto* pb = dynamic_cast<TProgressBar*>(&c)) o << " passo" << pb->Step << (pb->Smooth ? " suave" : "");
  if (auto* tv = dynamic_cast<TTreeView*>(&c))
    o << (tv->ReadOnly ? " soleitura" : "") << (tv->HideSelection ? " escondesel" : "") << " imgs" << Nome(tv->Images);
  if (auto* sg = dynamic_cast<TStringGrid*>(&c))
    o << " fixas" << sg->FixedCols << "/" << sg->FixedRows << " larg" << sg->DefaultColWidth << " alt" << sg->DefaultRowHeight
      << " op" << sg->Options;
  // In this fragment " fonte" is the name of the data source, while in the common part of the line
  // and in the columns it is the font.
  if (auto* g = dynamic_cast<TCustomDBGrid*>(&c)) {
    o << " fonte" << Nome(g->DataSource) << " dados" << (g->DataSet() ? g->DataSet()->Name : "-") << " op" << g->Options
      << (g->ReadOnly ? " soleitura" : "") << (g->DefaultDrawing ? "" : " semdesenho");
    for (int i = 0; i < g->Columns.Count(); ++i) {
      const TColumn& k = g->Columns[i];
      // Each column begins with its own newline, because the grid's line is still open. The indent
      // is four deeper than the grid: at level 1 the grid has 2 spaces, a child control 4 and a
      // column 6. The first " a" is the title's alignment, the one after the width is the cells'.
      o << "\n" << std::string(size_t(nivel) * 2 + 4, ' ') << "coluna " << k.FieldName << " '" << k.Title.Caption << "' a"
        << int(k.Title.Alignment) << " w" << k.Width << " a" << int(k.Alignment) << (k.Visible ? "" : " oculta") << " cor"
        << unsigned(k.Color) << " fonte" << Fonte(k.Font);
    }
    // Fields are listed only while the data set is open, so the same grid gives a shorter text
    // before its query runs. The initialiser also keeps a grid without a data set out.
    if (TDataSet* d = g->DataSet(); d && d->Active())
      for (int i = 0; i < d->FieldCount(); ++i) {
        TField& f = d->Fields(i);
        o << "\n" << std::string(size_t(nivel) * 2 + 4, ' ') << "campo " << f.FieldName() << " '" << f.DisplayLabel << "' fmt'"
          << f.DisplayFormat << "'" << (f.Visible ? "" : " oculto");
      }
  }
  if (auto* sb = dynamic_cast<TStatusBar*>(&c)) {
    o << (sb->SimplePanel ? " simples" : "");
    for (int i = 0; i < sb->Panels.Count(); ++i)
      o << " [" << sb->Panels[i].Width << "," << int(sb->Panels[i].Style) << "," << int(sb->Panels[i].Alignment) << "]";
  }
  if (auto* tb = dynamic_cast<TToolBar*>(&c))
    o << " botao" << tb->ButtonWidth << "x" << tb->ButtonHeight << (tb->ShowCaptions ? " legendas" : "") << " imgs" << Nome(tb->Images);
  if (auto* tb = dynamic_cast<TToolButton*>(&c)) o << " estilo" << int(tb->Style) << " img" << tb->ImageIndex;
  if (auto* ch = dynamic_cast<TChart*>(&c)) o << " titulo'" << ch->Title << "'";
  // Closes the control's line, or its last column or field line, before the children start theirs.
  o << "\n";
  // Only windowed controls have children. They are visited in the parent's own order, one level
  // deeper, so a change of that order shows in the text too.
  if (auto* w = dynamic_cast<TWinControl*>(&c))
    for (int i = 0; i < w->ControlCount(); ++i) Controle(o, *w->Controls(i), nivel + 1);
}

// Writes the entries below m and not m itself, so it is called with a menu's root. The recursion
// ends at an entry with a Count of 0.
void Menu(std::ostringstream& o, TMenuItem& m, int nivel) {
  for (int i = 0; i < m.Count(); ++i) {
    TMenuItem& it = *m.Items(i);
    o << std::string(size_t(nivel) * 2, ' ') << it.Name << " '" << it.Caption << "'" << (it.Visible ? "" : " oculto")
      << (it.Enabled ? "" : " inativo") << " atalho" << it.ShortCut << " img" << it.ImageIndex << " tag" << it.Tag << "\n";
    Menu(o, it, nivel + 1);
  }
}

}  // namespace

std::string DescreveModelo(TForm& f) {
  std::ostringstream o;
  // The blend value counts only while AlphaBlend is on; otherwise 255 is written, so a leftover
  // value makes no difference in the text. The transparent colour is likewise written only when it
  // is in use.
  o << "form " << f.Name << ": " << Classe(f) << " '" << f.Caption << "' W" << f.Width << " H" << f.Height << " borda"
    << int(f.BorderStyle) << " icones" << f.BorderIcons << " pos" << int(f.Position) << " estilo" << int(f.FormStyle)
    << " estado" << int(f.WindowState) << (f.KeyPreview ? " teclas" : "") << " alfa" << (f.AlphaBlend ? f.AlphaBlendValue : 255)
    << (f.TransparentColor ? " transp" + std::to_string(unsigned(f.TransparentColorValue)) : "") << " cor" << unsigned(f.Color)
    << " fonte" << Fonte(f.Font) << " ativo" << Nome(f.ActiveControl()) << " menu" << Nome(f.Menu) << "\n";
  for (int i = 0; i < f.ControlCount(); ++i) Controle(o, *f.Controls(i), 1);
  for (int i = 0; i < f.ComponentCount(); ++i) {
    TComponent* c = f.Components(i);
    // Controls were written by the parent walk above, and menu entries are written under their
    // menu below; without this test both would appear twice.
    if (dynamic_cast<TControl*>(c) || dynamic_cast<TMenuItem*>(c)) continue;
    o << "  " << c->Name << ": " << Classe(*c) << " tag" << c->Tag;
    if (auto* ds = dynamic_cast<TDataSource*>(c)) o << " dados" << (ds->DataSet ? ds->DataSet->Name : "-");
    if (auto* il = dynamic_cast<TImageList*>(c)) {
      o << " " << il->Width << "x" << il->Height << " n" << il->Count();
    }
    if (auto* t = dynamic_cast<TTimer*>(c)) o << " intervalo" << t->Interval() << (t->Enabled() ? " ligado" : "");
    o << "\n";
    // Level 2 puts the entries one step below the menu's own line, which has two spaces.
    if (auto* pm = dynamic_cast<TPopupMenu*>(c)) Menu(o, pm->Items, 2);
    if (auto* mm = dynamic_cast<TMainMenu*>(c)) Menu(o, mm->Items, 2);
  }
  return o.str();
}
