#include "gui/widgets.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <algorithm>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QResizeEvent>
#include <QTextDocument>
#include <cstdio>
#include <string_view>

#include "gui/painting.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"

void StretchedPicture::SetPicture(const std::string& png) {
  if (std::string_view(png_.constData(), size_t(png_.size())) == png) return;
  png_ = QByteArray(png.data(), qsizetype(png.size()));
  shown_ = QPixmap();
  shownSize_ = QSize();
  update();
}

void StretchedPicture::paintEvent(QPaintEvent* e) {
  if (png_.isEmpty()) {
    QLabel::paintEvent(e);
    return;
  }
  // As the label paints a pixmap with scaled contents: the picture smoothly scaled to the
  // contents in device pixels, greyed while disabled.
  QPainter painter(this);
  drawFrame(&painter);
  QRect cr = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const qreal dpr = devicePixelRatio();
  const QSize size = cr.size() * dpr;
  if (size != shownSize_) {
    shownSize_ = size;
    QPixmap full;
    full.loadFromData(png_);
    shown_ = full.isNull() || size.isEmpty()
                 ? QPixmap()
                 : QPixmap::fromImage(full.toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    shown_.setDevicePixelRatio(dpr);
  }
  if (shown_.isNull()) return;
  QPixmap pix = shown_;
  QStyleOption opt;
  opt.initFrom(this);
  if (!isEnabled()) pix = style()->generatedIconPixmap(QIcon::Disabled, pix, &opt);
  style()->drawItemPixmap(&painter, cr, int(QStyle::visualAlignment(layoutDirection(), alignment())), pix);
}

void ElidingLabel::paintEvent(QPaintEvent* e) {
  const QString t = text();
  const bool simples = !wordWrap() && !t.contains(QLatin1Char('\n')) && pixmap().isNull() &&
                       textFormat() != Qt::RichText && !(textFormat() == Qt::AutoText && Qt::mightBeRichText(t));
  const QRect cr = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const QFontMetrics fm = fontMetrics();
  if (!simples || fm.horizontalAdvance(t) <= cr.width()) {
    QLabel::paintEvent(e);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, cr, int(Qt::AlignLeft | (alignment() & Qt::AlignVertical_Mask)) | Qt::TextSingleLine,
                        palette(), isEnabled(), TextoQueCabe(fm, t, cr.width()), foregroundRole());
}

void ElidingLineEdit::Show(const QString& text, bool cut) {
  // The same text again costs no measuring (the window reads the model back after every event).
  if (text == whole_ && cut == cut_ && this->text() == shown_) return;
  whole_ = text;
  cut_ = cut;
  Fit();
}

int ElidingLineEdit::Room() const {
  QStyleOptionFrame opt;
  initStyleOption(&opt);
  const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
  // As the line edit lays its text out: two pixels inside each side and one for the caret. (It
  // also counts the widest overhang of any letter of the font, which digits do not have: a text
  // it judges too wide is drawn from its beginning, the caret being there.)
  return r.width() - 2 * 2 - 1;
}

void ElidingLineEdit::Fit() {
  const QString t = cut_ ? TextoQueCabe(fontMetrics(), whole_, Room()) : whole_;
  shown_ = t;
  if (text() != t) setText(t);
  // Its beginning in view, whatever is cut.
  if (cut_ && cursorPosition() != 0 && t != whole_) setCursorPosition(0);
}

void ElidingLineEdit::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  if (cut_) Fit();
}

void ElidingLineEdit::changeEvent(QEvent* e) {
  QLineEdit::changeEvent(e);
  if (cut_ && (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)) Fit();
}

StatusBarWidget::StatusBarWidget(TStatusBar* bar, QWidget* parent) : QWidget(parent), bar_(bar) {
  setFixedHeight(std::max(bar->Height, 22));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatusBarWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(clBtnFace));
  if (!bar_) return;
  for (int i = 0; i < bar_->Panels.Count(); ++i) {
    TRect r = bar_->PanelRect(i, width(), height());
    QRect qr(r.Left, r.Top, r.Width(), r.Height());
    if (qr.width() <= 0) continue;
    // A sunken frame around each panel, as the toolkit's bar draws it.
    p.setPen(QColor(160, 160, 160));
    p.drawLine(qr.topLeft() - QPoint(1, 1), qr.topRight() + QPoint(0, -1));
    p.drawLine(qr.topLeft() - QPoint(1, 1), qr.bottomLeft() + QPoint(-1, 0));
    p.setPen(Qt::white);
    p.drawLine(qr.bottomLeft(), qr.bottomRight());
    p.drawLine(qr.topRight(), qr.bottomRight());
    TStatusPanel& panel = bar_->Panels[i];
    if (panel.Style == psOwnerDraw) {
      try {
        auto ops = bar_->DrawPanel(i, r);
        p.save();
        p.setClipRect(qr);
        Replay(p, ops);
        p.restore();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "status bar panel %d: %s\n", i, e.what());
      }
    } else {
      p.setFont(ToQFont(bar_->Font));
      p.setPen(ToQColor(bar_->Font.Color));
      Qt::Alignment a = panel.Alignment == taCenter        ? Qt::AlignHCenter
                        : panel.Alignment == taRightJustify ? Qt::AlignRight
                                                            : Qt::AlignLeft;
      // A text wider than its panel shows its beginning, cut visibly, whatever its alignment.
      const QRect tr = qr.adjusted(2, 0, -2, 0);
      QString texto = QString::fromStdString(panel.Text);
      if (p.fontMetrics().horizontalAdvance(texto) > tr.width()) {
        texto = TextoQueCabe(p.fontMetrics(), texto, tr.width());
        a = Qt::AlignLeft;
      }
      p.drawText(tr, int(a | Qt::AlignVCenter) | Qt::TextSingleLine, texto);
    }
  }
}

int GridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !grid_) return 0;
  TDataSet* ds = grid_->DataSet();
  return ds && ds->Active() ? ds->RecordCount() : 0;
}

int GridModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !grid_) return 0;
  return int(grid_->VisibleColumns().size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!grid_ || role != Qt::DisplayRole) return QVariant();
  try {
    return QString::fromStdString(grid_->CellText(index.row() + 1, index.column()));
  } catch (const std::exception&) {
    return QVariant();
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (!grid_ || o != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  auto cols = grid_->VisibleColumns();
  if (section < 0 || section >= int(cols.size())) return QVariant();
  return QString::fromStdString(cols[section]->Title.Caption);
}

namespace {
// Cells are painted by the model's grid (default drawing and the screen's hook).
class CellDelegate : public QStyledItemDelegate {
public:
  explicit CellDelegate(GridView* view) : QStyledItemDelegate(view), view_(view) {}
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    TCustomDBGrid* g = view_->Grid();
    if (!g) return;
    TDataSet* ds = g->DataSet();
    int recNo = index.row() + 1;
    unsigned state = 0;
    bool current = ds && ds->RecNo() == recNo;
    if (current && ((g->Options & dgRowSelect) || index.column() == g->SelectedIndex())) state |= gdSelected;
    if (current && g->Focused()) state |= gdFocused;
    QRect r = opt.rect;
    try {
      auto ops = g->DrawCell(recNo, index.column(), TRect{0, 0, r.width(), r.height()}, state);
      p->save();
      p->translate(r.topLeft());
      p->setClipRect(QRect(0, 0, r.width(), r.height()));
      Replay(*p, ops);
      p->restore();
      // The focused grid frames its current cell, or row, as the keyboard's place.
      if (current && g->Focused()) {
        const bool linha = g->Options & dgRowSelect;
        const int ultima = index.model()->columnCount() - 1;
        if (linha) DesenhaFoco(*p, r, index.column() == 0, index.column() == ultima);
        else if (index.column() == std::max(0, g->SelectedIndex())) DesenhaFoco(*p, r);
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "grid cell: %s\n", e.what());
    }
  }

private:
  GridView* view_;
};
}  // namespace

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  QStyleOptionHeader opt;
  initStyleOption(&opt);
  initStyleOptionForIndex(&opt, logicalIndex);
  opt.rect = rect;
  const int largura = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).width();
  if (opt.fontMetrics.horizontalAdvance(opt.text) <= largura) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  opt.text = TextoQueCabe(opt.fontMetrics, opt.text, largura);
  opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  const QPointF origem = painter->brushOrigin();
  painter->setBrushOrigin(rect.topLeft());
  style()->drawControl(QStyle::CE_Header, &opt, painter, this);
  painter->setBrushOrigin(origem);
}

GridView::GridView(TCustomDBGrid* grid, QWidget* parent) : QTableView(parent), model_(grid) {
  setHorizontalHeader(new GridHeader(this));
  setModel(&model_);
  setItemDelegate(new CellDelegate(this));
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::NoFocus);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(18);
  horizontalHeader()->setHighlightSections(false);
  setMinimumSize(std::max(grid->Width, 120), std::max(grid->Height, 60));
  // A click on a column title goes to the grid's OnTitleClick.
  horizontalHeader()->setSectionsClickable(true);
  QObject::connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
    TCustomDBGrid* g = model_.Grid();
    if (!g || !g->Enabled()) return;
    Application->NoteInput();
    Application->Guard([&] { g->TitleClicked(col); });
    Application->Driver().Invalidate();
  });
}

void GridView::paintEvent(QPaintEvent* e) {
  QTableView::paintEvent(e);
  // A focused grid without rows frames the place of its first one: the keyboard is there too.
  TCustomDBGrid* g = model_.Grid();
  if (!g || !g->Focused() || model_.rowCount() > 0) return;
  QPainter p(viewport());
  int largura = horizontalHeader()->length();
  if (largura <= 0 || largura > viewport()->width()) largura = viewport()->width();
  DesenhaFoco(p, QRect(0, 0, largura, verticalHeader()->defaultSectionSize()));
}

void GridView::Detach() {
  model_.Detach();
  model_.Reset();
}

namespace {

// A date or time column as wide as its dates and times in the cells' font: a design width
// drawn for narrower letters cut "10/12/2024" to "10/12/202". Measured over the first rows
// with every digit as the widest one, so the width does not change from row to row.
int LarguraDeData(TCustomDBGrid* g, TColumn* col, int visivel) {
  TField* f = col->Field();
  if (!f) return 0;
  TFieldType t = f->DataType();
  if (t != TFieldType::Date && t != TFieldType::Time && t != TFieldType::DateTime) return 0;
  QFontMetrics fm(ToQFont(col->Font));
  QChar largo = '0';
  for (QChar d : QStringLiteral("123456789"))
    if (fm.horizontalAdvance(d) > fm.horizontalAdvance(largo)) largo = d;
  int largura = 0;
  for (int r = 1; r <= std::min(g->DataSet()->RecordCount(), 20); ++r) {
    QString texto;
    try {
      texto = QString::fromStdString(g->CellText(r, visivel));
    } catch (const std::exception&) {
      continue;
    }
    for (QChar& ch : texto)
      if (ch.isDigit()) ch = largo;
    // The text stands 2 pixels inside each side of its cell, then comes the grid line.
    if (!texto.isEmpty()) largura = std::max(largura, fm.horizontalAdvance(texto) + 5);
  }
  return largura;
}

}  // namespace

void GridView::SyncFromModel(bool repaint) {
  TCustomDBGrid* g = model_.Grid();
  if (!g) return;
  uint64_t v = g->DataVersion();
  auto cols = g->VisibleColumns();
  if (v != version_ || int(cols.size()) != columns_) {
    repaint = true;
    version_ = v;
    columns_ = int(cols.size());
    model_.Reset();
    bool dados = g->DataSet() && g->DataSet()->Active();
    for (int i = 0; i < columns_; ++i)
      setColumnWidth(i, std::max(cols[i]->Width, dados ? LarguraDeData(g, cols[i], i) : 0));
  }
  const bool titles = g->Options & dgTitles;
  if (horizontalHeader()->isVisibleTo(this) != titles) horizontalHeader()->setVisible(titles);
  TDataSet* ds = g->DataSet();
  const int row = ds && ds->Active() ? ds->RecNo() : -1;
  const int column = std::max(0, g->SelectedIndex());
  if (row != row_ || column != column_) {
    row_ = row;
    column_ = column;
    repaint = true;
  }
  if (!repaint) return;
  if (row > 0) scrollTo(model_.index(row - 1, column));
  viewport()->update();
}
