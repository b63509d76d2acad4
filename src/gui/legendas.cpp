/*
 * Compares the pixels a caption needs with the pixels its control has, on the live widgets of a
 * window. A walker goes down the model's control tree, asks the window for the widget of a
 * control, picks a measuring rule by widget and control type, and notes the captions that do not
 * fit. One entry point measures the window as it stands. Another repeats that after making further
 * pages active, and then puts the earlier pages back. The per-screen class gathers such passes
 * over several moments and filters them by the pages shown. Model and widgets must be in step
 * before measuring, hence the driver syncs.
 */
#include "gui/legendas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <sstream>

#include "gui/formwindow.h"
#include "gui/qtdriver.h"
#include "gui/widgets.h"
#include "platform/ui/buttons.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/formfile.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// QFontMetrics::size takes line breaks into account, so a text of several lines counts as wide as
// its widest one. With Qt::TextShowMnemonic in the flags, the & that marks a shortcut letter adds
// no width.
int Texto(const QFont& f, const QString& t, int flags = 0) { return QFontMetrics(f).size(flags, t).width(); }

// The width the design gives a control: its own for one at a design position, the one the
// window gave it where a parent's alignment decides (tool bars, side strips, rows).
int Desenhada(const TControl* c, const QWidget* w) { return c->Align == alNone && c->Width > 0 ? c->Width : w->width(); }

// The name is also half of the key that drops repeated captions, so two nameless controls under
// the same parent with the same text count as one.
std::string NomeDe(const TControl* c) {
  if (!c->Name.empty()) return c->Name;
  std::string pai = c->Parent() && !c->Parent()->Name.empty() ? " em " + c->Parent()->Name : "";
  return "(sem nome" + pai + ")";
}

// isVisibleTo asks whether the widget would show if the window did, so a widget on a hidden page
// fails even though nobody hid the widget itself. A null widget is simply not visible.
bool Visivel(const QWidget* w, const FormWindow& janela) { return w && w->isVisibleTo(&janela) && w->width() > 0; }

// How much of a widget's width its parents show (a control partly beyond its parent's edge is
// cut there).
int Aparente(const QWidget* w, const FormWindow& janela) {
  // The rectangle is moved into each parent's coordinates and clipped there, up to and including
  // the window. A widget 100 wide at x 250 in a parent 300 wide keeps 50. One wholly past an edge,
  // the bottom one too, ends with an empty rectangle and width 0.
  QRect r = w->rect();
  for (const QWidget* p = w; p && p != &janela; p = p->parentWidget()) {
    const QWidget* pai = p->parentWidget();
    if (!pai) break;
    r = r.translated(p->pos()) & pai->rect();
  }
  return std::max(r.width(), 0);
}

// Where a control is designed: the form file whose root object is the form, or a part it
// includes, at the line of the control's object.
std::string OndeNoArquivo(const TForm& f, const std::string& controle) {
  if (f.Name.empty() || controle.empty()) return "";
  // Gives the line number, from 1, of the first line that starts with the key after its
  // indentation, or 0 when there is none. The colon closing the keys keeps Edit1 from matching
  // Edit10.
  auto linhaDe = [](std::string_view texto, const std::string& chave) -> int {
    int linha = 1;
    size_t ini = 0;
    while (ini <= texto.size()) {
      size_t fim = texto.find('\n', ini);
      std::string_view l = texto.substr(ini, fim == std::string_view::npos ? std::string_view::npos : fim - ini);
      size_t p = l.find_first_not_of(" \t");
      if (p != std::string_view::npos && l.substr(p).starts_with(chave)) return linha;
      if (fim == std::string_view::npos) break;
      ini = fim + 1;
      ++linha;
    }
    return 0;
  };
  for (const std::string& nome : formfiles::Names()) {
    const std::string_view* texto = formfiles::Find(nome);
    if (!texto || linhaDe(*texto, "object " + f.Name + ":") == 0) continue;
    // The file itself comes first, so a control found both there and in an included part is
    // reported in the file.
    std::vector<std::string> arquivos{nome};
    // The parts the file includes, in the order it names them.
    std::istringstream in{std::string(*texto)};
    for (std::string l; std::getline(in, l);) {
      size_t p = l.find("include '");
      // An include counts only as the first thing on its line. The 9 is the length of the text
      // searched for, opening quote included: in include 'a.inc' the name starts at 9, the closing
      // quote is at 14, and 5 characters are taken. Includes inside the parts are not followed.
      if (p == std::string::npos || l.find_first_not_of(" \t") != p) continue;
      size_t fim = l.find('\'', p + 9);
      if (fim != std::string::npos) arquivos.push_back(l.substr(p + 9, fim - p - 9));
    }
    for (const std::string& a : arquivos)
      if (const std::string_view* t = formfiles::Find(a))
        for (const char* tipo : {"object ", "inherited "})
          if (int n = linhaDe(*t, tipo + controle + ":")) return a + ":" + std::to_string(n);
  }
  return "";
}

// How a page is named among the pages of the screen's windows.
std::string ChaveDaPagina(const TTabSheet& ts) {
  // The same key is built for the pages a caption stands on and for the pages shown, and the two
  // are compared as text, so both must come from here. A nameless page uses its address, which
  // tells it from other nameless ones while it exists.
  const TComponent* dono = ts.Owner();
  std::string nome = ts.Name.empty() ? std::to_string(reinterpret_cast<uintptr_t>(&ts)) : ts.Name;
  return (dono && !dono->Name.empty() ? dono->Name : std::string("?")) + "." + nome;
}

// The pages a control stands on, outermost first.
std::vector<std::string> PaginasOnde(const TControl* c) {
  std::vector<std::string> v;
  for (const TWinControl* p = c->Parent(); p; p = p->Parent())
    if (auto* ts = dynamic_cast<const TTabSheet*>(p)) v.insert(v.begin(), ChaveDaPagina(*ts));
  return v;
}

// Serves a single pass: Mede() moves the list out, so make a new object for another measurement.
class Medidor {
public:
  explicit Medidor(FormWindow& janela) : janela_(janela) {}

  std::vector<LegendaCortada> Mede() {
    if (TForm* f = janela_.Form()) Percorre(f);
    return std::move(saida_);
  }

private:
  FormWindow& janela_;
  std::vector<LegendaCortada> saida_;

  // Pixels of the current widget that its parents hide. Set at the start of Mede(c, w) and read by
  // Anota, so it must belong to the same control.
  int corte_ = 0;

  // An exact fit is not cut. A button designed 80 wide with 10 hidden has 70, so a caption needing
  // 75 is noted as 75 against 70. The form files are searched only after that test, and by the
  // control's own name, since the label passed in may carry an item or column number.
  void Anota(const TControl* c, std::string controle, const std::string& texto, int precisa, int tem) {
    tem -= corte_;
    if (precisa <= tem || texto.empty()) return;
    LegendaCortada l{std::move(controle), texto, precisa, tem, "", PaginasOnde(c)};
    if (TForm* f = janela_.Form()) l.onde = OndeNoArquivo(*f, c->Name);
    saida_.push_back(std::move(l));
  }

  // A control that is hidden or has no visible widget is left out with everything below it, so
  // captions on inactive pages need their page made active first.
  void Percorre(TWinControl* pai) {
    for (int i = 0; i < pai->ControlCount(); ++i) {
      TControl* c = pai->Controls(i);
      if (!c->Visible()) continue;
      QWidget* w = janela_.WidgetOf(c);
      if (!Visivel(w, janela_)) continue;
      // A control its parents hide whole (a side button slid away) shows no caption to cut.
      if (Aparente(w, janela_) == 0) continue;
      Mede(c, w);
      if (auto* wc = dynamic_cast<TWinControl*>(c)) Percorre(wc);
    }
  }

  void Mede(TControl* c, QWidget* w) {
    // The order of the tests matters: the first matching branch takes the control, and widget
    // types are mostly tried before the model's panel type.
    QStyle* st = w->style();
    // What the parents cut off is lost as well (not for a grid, whose columns scroll).
    corte_ = dynamic_cast<GridView*>(w) ? 0 : w->width() - Aparente(w, janela_);
    if (auto* lb = dynamic_cast<TLabel*>(c)) {
      auto* q = qobject_cast<QLabel*>(w);
      if (!q || lb->Caption.empty()) return;
      int tem = q->contentsRect().width();
      if (lb->WordWrap) {
        // A wrapping caption is cut only by a word wider than its box.
        int maior = 0;
        // Words 40 and 70 pixels wide in a box of 60 give 70, so the caption is noted although it
        // wraps.
        for (const QString& p : q->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
          maior = std::max(maior, Texto(q->font(), p));
        Anota(c, NomeDe(c), lb->Caption, maior, tem);
      } else {
        // The font as the window draws it (narrowed where the caption had to fit its room).
        Anota(c, NomeDe(c), lb->Caption, Texto(q->font(), q->text()), tem);
      }
    } else if (auto* pb = qobject_cast<QPushButton*>(w); pb && (dynamic_cast<TButton*>(c) || dynamic_cast<TBitBtn*>(c))) {
      if (pb->text().isEmpty()) return;
      // The style's button margin is taken once and the frame on both sides. With margin 6, frame
      // 2 and a 16 pixel icon plus its gap of 4, a text of 50 needs 80.
      int margens = st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, pb) +
                    2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pb);
      int icone = pb->icon().isNull() ? 0 : pb->iconSize().width() + 4;
      Anota(c, NomeDe(c), c->Caption, Texto(pb->font(), pb->text(), Qt::TextShowMnemonic) + icone + margens, Desenhada(c, w));
    } else if (auto* tb = qobject_cast<QToolButton*>(w)) {
      if (tb->text().isEmpty() || tb->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
      // The size hint already holds the style's margins and the icon, so nothing is added to it.
      Anota(c, NomeDe(c), c->Caption, tb->sizeHint().width(), Desenhada(c, w));
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      if (static_cast<QAbstractButton*>(w)->text().isEmpty()) return;
      Anota(c, NomeDe(c), c->Caption, w->sizeHint().width(), Desenhada(c, w));
    } else if (auto* gb = qobject_cast<QGroupBox*>(w)) {
      int tem = Desenhada(c, w);
      if (!gb->title().isEmpty()) {
        QStyleOptionGroupBox op;
        op.initFrom(gb);
        op.text = gb->title();
        op.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        // The style tells where the title starts, and the same indent is reckoned on the right: a
        // title of 60 starting at 9 needs 78.
        QRect r = st->subControlRect(QStyle::CC_GroupBox, &op, QStyle::SC_GroupBoxLabel, gb);
        Anota(c, NomeDe(c), c->Caption, 2 * std::max(r.left(), 0) + Texto(gb->font(), gb->title(), Qt::TextShowMnemonic), tem);
      }
      if (auto* rg = dynamic_cast<TRadioGroup*>(c)) {
        // Each item has its column's share of the box.
        int cols = std::max(rg->Columns, 1);
        QMargins m = gb->layout() ? gb->layout()->contentsMargins() : QMargins();
        int espaco = gb->layout() ? std::max(gb->layout()->spacing(), 0) : 0;
        // A box of 200 with side margins of 10, spacing 6 and two columns leaves (200 - 20 - 6) /
        // 2 = 87 for an item. Taking at least one column avoids dividing by zero.
        int coluna = (tem - m.left() - m.right() - espaco * (cols - 1)) / cols;
        for (QRadioButton* rb : gb->findChildren<QRadioButton*>()) {
          int i = rb->property("quirelItem").toInt();
          if (i < rg->Items.Count())
            Anota(c, NomeDe(c) + " item " + std::to_string(i + 1), rg->Items[i], rb->sizeHint().width(), coluna);
        }
      }
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
      // The choice shown in a list box's field ("MASCULINO" cut to "MASCULII").
      if (cb->isEditable() || cb->currentText().isEmpty()) return;
      QStyleOptionComboBox op;
      op.initFrom(cb);
      op.editable = false;
      op.frame = cb->hasFrame();
      QRect campo = st->subControlRect(QStyle::CC_ComboBox, &op, QStyle::SC_ComboBoxEditField, cb);
      // Whatever is not the text field (frame, arrow) is added to the need, so that it can be held
      // against the whole width. A box of 120 with a field of 95 gives 25; a text of 96 then needs
      // 123 and is cut.
      int resto = cb->width() - campo.width();
      Anota(c, NomeDe(c), cb->currentText().toStdString(), Texto(cb->font(), cb->currentText()) + resto + 2,
            Desenhada(c, w));
    } else if (auto* pan = dynamic_cast<TPanel*>(c)) {
      // Direct children only, or the caption of a panel nested in this one could be taken for its
      // own.
      auto* cap = w->findChild<QLabel*>("caption", Qt::FindDirectChildrenOnly);
      if (!cap || pan->Caption.empty()) return;
      auto* fr = qobject_cast<QFrame*>(w);
      int borda = fr ? 2 * fr->frameWidth() : 0;
      Anota(c, NomeDe(c), pan->Caption, Texto(cap->font(), cap->text()), Desenhada(c, w) - borda);
    } else if (auto* gv = dynamic_cast<GridView*>(w)) {
      auto* g = dynamic_cast<TCustomDBGrid*>(c);
      QHeaderView* h = gv->horizontalHeader();
      if (!g || !h->isVisible()) return;
      int margem = 2 * st->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
      auto cols = g->VisibleColumns();
      // Bounded by both counts, as the model's visible columns and the header's sections are
      // paired by index.
      for (int i = 0; i < int(cols.size()) && i < h->count(); ++i) {
        const std::string& titulo = cols[size_t(i)]->Title.Caption;
        Anota(c, NomeDe(c) + " coluna " + std::to_string(i + 1), titulo, Texto(h->font(), Q(titulo)) + margem,
              h->sectionSize(i));
      }
    }
  }
};

// Walks the model rather than the widgets, so page controls on inactive pages are found too. An
// outer one comes before those inside it, an order the page visits rely on.
void PaginasDe(TWinControl* pai, std::vector<TPageControl*>& saida) {
  for (int i = 0; i < pai->ControlCount(); ++i)
    if (auto* wc = dynamic_cast<TWinControl*>(pai->Controls(i))) {
      if (auto* pc = dynamic_cast<TPageControl*>(wc)) saida.push_back(pc);
      PaginasDe(wc, saida);
    }
}

}  // namespace

std::vector<LegendaCortada> LegendasCortadas(FormWindow& janela) { return Medidor(janela).Mede(); }

std::vector<LegendaCortada> LegendasCortadasEmTodasPaginas(QtDriver& drv, FormWindow& janela) {
  std::vector<LegendaCortada> todas;
  // Control and text already reported. The window as it stands is measured first, so a caption cut
  // there keeps porCodigo false even when a later visit meets it again.
  std::set<std::pair<std::string, std::string>> vistas;
  auto junta = [&](bool porCodigo) {
    // The sync carries a page change to the widgets, and the posted layout requests are then
    // delivered at once. Without both, the widths read would be those from before the change.
    drv.Sync();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (LegendaCortada& l : LegendasCortadas(janela))
      if (vistas.insert({l.controle, l.texto}).second) {
        l.porCodigo = porCodigo;
        todas.push_back(std::move(l));
      }
  };
  junta(false);
  TForm* f = janela.Form();
  if (!f) return todas;
  std::vector<TPageControl*> paginas;
  PaginasDe(f, paginas);
  // Noted before the first visit, because showing an inner page control also changes the active
  // page of the outer ones.
  std::vector<std::pair<TPageControl*, TTabSheet*>> ativas;
  for (TPageControl* pc : paginas) ativas.emplace_back(pc, pc->ActivePage());
  for (TPageControl* pc : paginas)
    for (int i = 0; i < pc->PageCount(); ++i) {
      // Compared with the page active now, not at the start. With three pages and the second
      // active, the first is visited, then the second again, then the third; the repeats fall out
      // in junta.
      if (pc->Pages(i) == pc->ActivePage()) continue;
      // A page control on a page of another shows once that page is active.
      for (TWinControl* p = pc->Parent(); p; p = p->Parent())
        if (auto* ts = dynamic_cast<TTabSheet*>(p); ts && ts->PageControl()) ts->PageControl()->SetActivePage(ts);
      pc->SetActivePage(pc->Pages(i));
      junta(true);
    }
  for (auto& [pc, ativa] : ativas)
    if (ativa) pc->SetActivePage(ativa);
  // Brings the widgets back to the restored pages.
  drv.Sync();
  return todas;
}

std::set<std::string> PaginasAMostra(FormWindow& janela) {
  std::set<std::string> saida;
  TForm* f = janela.Form();
  if (!f) return saida;
  std::vector<TPageControl*> paginas;
  PaginasDe(f, paginas);
  // A page control on a hidden page has an active page too, but its widget does not show in the
  // window, so that page is left out.
  for (TPageControl* pc : paginas)
    if (TTabSheet* ts = pc->ActivePage(); ts && pc->Visible() && Visivel(janela.WidgetOf(pc), janela))
      saida.insert(ChaveDaPagina(*ts));
  return saida;
}

void LegendasDeUmaTela::Mede(QtDriver& drv, FormWindow& janela) {
  drv.Sync();
  // Taken before the visits below change the active pages, and after the sync, since it reads
  // widget visibility.
  mostradas_.push_back(PaginasAMostra(janela));
  for (LegendaCortada& l : LegendasCortadasEmTodasPaginas(drv, janela)) achadas_.push_back(std::move(l));
}

std::vector<LegendaCortada> LegendasDeUmaTela::Cortadas() const {
  // All the caption's pages must show at one and the same moment: pages A and B seen at two
  // different moments do not count. A caption on no page passes as soon as one moment is recorded.
  auto mostrada = [&](const LegendaCortada& l) {
    for (const std::set<std::string>& m : mostradas_)
      if (std::all_of(l.paginas.begin(), l.paginas.end(), [&](const std::string& p) { return m.count(p) > 0; }))
        return true;
    return false;
  };
  std::vector<LegendaCortada> saida;
  // Captions found without switching pages are kept whatever the moments show; the filter concerns
  // only those found by code.
  for (const LegendaCortada& l : achadas_)
    if (!l.porCodigo || !mostrada(l)) saida.push_back(l);
  return saida;
}

std::string DescreveLegenda(const LegendaCortada& l) {
  std::string s = l.controle + " \"" + l.texto + "\" precisa " + std::to_string(l.precisa) + " px, tem " +
                  std::to_string(l.tem) + " px";
  if (!l.onde.empty()) s += " (" + l.onde + ")";
  return s;
}
