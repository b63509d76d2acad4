#include "gui/widgets.h"

#include <QHeaderView>
#include <QPainter>
#include <cstdio>

#include "gui/painting.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"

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
      p.drawText(qr.adjusted(2, 0, -2, 0), int(a | Qt::AlignVCenter) | Qt::TextSingleLine,
                 QString::fromStdString(panel.Text));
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
    } catch (const std::exception& e) {
      std::fprintf(stderr, "grid cell: %s\n", e.what());
    }
  }

private:
  GridView* view_;
};
}  // namespace

GridView::GridView(TCustomDBGrid* grid, QWidget* parent) : QTableView(parent), model_(grid) {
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

void GridView::Detach() {
  model_.Detach();
  model_.Reset();
}

void GridView::SyncFromModel() {
  TCustomDBGrid* g = model_.Grid();
  if (!g) return;
  uint64_t v = g->DataVersion();
  auto cols = g->VisibleColumns();
  if (v != version_ || int(cols.size()) != columns_) {
    version_ = v;
    columns_ = int(cols.size());
    model_.Reset();
    for (int i = 0; i < columns_; ++i) setColumnWidth(i, cols[i]->Width);
  }
  horizontalHeader()->setVisible(g->Options & dgTitles);
  if (TDataSet* ds = g->DataSet(); ds && ds->Active() && ds->RecNo() > 0)
    scrollTo(model_.index(ds->RecNo() - 1, std::max(0, g->SelectedIndex())));
  viewport()->update();
}
