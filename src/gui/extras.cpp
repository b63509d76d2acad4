// The window side of the controls added after the first screens: page controls, tree views,
// list and check list boxes, string grids, radio groups, picture buttons, progress bars,
// folder and file edits, and the floating panels shown next to a field.
#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <unordered_map>

#include "gui/chart/grafico.h"
#include "gui/formwindow.h"
#include "gui/painting.h"
#include "gui/qtdriver.h"
#include "platform/ui/buttons.h"
#include "platform/ui/chart.h"
#include "platform/ui/checklst.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/fileedits.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace {

// Builds a Qt widget for each of these model controls and keeps it in step with the model, which
// stays the one source of what is shown. CreateExtra makes the widget, registers it and syncs it
// at once; SyncExtra later copies over state that differs. User input runs the other way: a click
// calls the model inside Application->Guard, and the next sync shows what the model made of it,
// even when it refused the change. For this reason Qt's own selection and exclusive checking are
// switched off where the model keeps that state. DetachExtra cuts the model pointers held by the
// tree and grid widgets.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A page control: the tabs (or buttons) and a stack with one page per tab sheet.
class PageWidget : public QWidget {
public:
  explicit PageWidget(QWidget* parent) : QWidget(parent) {}
  // CreateExtra sets either bar or buttonRow, by the page control's style, and leaves the other
  // null, so both are tested before use. In the button form buttons[i] belongs to page i; in the
  // tab form the vector stays empty.
  QTabBar* bar = nullptr;
  QWidget* buttonRow = nullptr;
  std::vector<QPushButton*> buttons;
  QStackedWidget* stack = nullptr;
};

// A tree view mirrored node by node.
class TreeWidget : public QTreeWidget {
public:
  TreeWidget(TTreeView* view, QWidget* parent) : QTreeWidget(parent), view_(view) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMinimumSize(std::max(view->Width, 80), std::max(view->Height, 60));
  }
  // After this SyncFromModel returns at once instead of reading the view.
  void Detach() { view_ = nullptr; }
  // Takes a position in viewport coordinates. onBranch tells whether the click fell left of the
  // item's own rectangle, in the indentation where the expand mark is drawn: with an item starting
  // at x = 40, a click at x = 25 gives true. It is left unwritten when no item is hit, so the
  // caller gives it a starting value.
  TTreeNode* NodeAt(const QPoint& viewportPos, bool* onBranch) {
    QTreeWidgetItem* it = itemAt(viewportPos);
    if (!it) return nullptr;
    if (onBranch) *onBranch = viewportPos.x() < visualItemRect(it).left();
    auto f = nodes_.find(it);
    return f == nodes_.end() ? nullptr : f->second;
  }
  // Works in two steps. The items are rebuilt only when the view's version moved; text, icon,
  // expansion and selection are then compared node by node on each call, so changes to these show
  // even without a new version.
  void SyncFromModel() {
    if (!view_) return;
    if (view_->Version() != version_) {
      version_ = view_->Version();
      clear();
      items_.clear();
      nodes_.clear();
      // Adds a node before its children, which gives each child its parent item and keeps the
      // model's order. It is a std::function because the lambda calls itself by name.
      std::function<void(TTreeNode*, QTreeWidgetItem*)> add = [&](TTreeNode* n, QTreeWidgetItem* parent) {
        auto* it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        items_[n] = it;
        nodes_[it] = n;
        for (int i = 0; i < n->Count(); ++i) add(n->Item(i), it);
      };
      for (int i = 0; i < view_->Items.TopCount(); ++i) add(view_->Items.Top(i), nullptr);
    }
    for (auto& [n, it] : items_) {
      if (it->text(0) != Q(n->Text)) it->setText(0, Q(n->Text));
      int img = n->Selected() && n->SelectedIndex >= 0 ? n->SelectedIndex : n->ImageIndex;
      // The image index now shown is remembered in the item's user data, shifted by 2: no image
      // (-1) is stored as 1, image 0 as 2, image 3 as 5. A new item reads as 0, which matches none
      // of these, so its icon is set once and afterwards only when the index changes.
      qint64 key = view_->Images && img >= 0 ? qint64(img) : -1;
      if (it->data(0, Qt::UserRole).toLongLong() != key + 2) {
        it->setData(0, Qt::UserRole, key + 2);
        it->setIcon(0, key >= 0 ? QIcon(ToPixmap(view_->Images->Get(img))) : QIcon());
      }
      if (it->isExpanded() != n->Expanded()) it->setExpanded(n->Expanded());
    }
    TTreeNode* sel = view_->Selected();
    // A selected node that has no item here counts as no selection. Scrolling happens only when
    // the current item changes, so a refresh does not undo the operator's own scrolling.
    QTreeWidgetItem* want = sel && items_.count(sel) ? items_[sel] : nullptr;
    if (currentItem() != want) {
      setCurrentItem(want);
      if (want) scrollToItem(want);
    }
    if (!want) clearSelection();
  }

private:
  TTreeView* view_;
  uint64_t version_ = ~0ull;
  // The two maps are inverses of each other and are emptied and filled together; their pointers
  // hold until the next rebuild.
  std::unordered_map<const TTreeNode*, QTreeWidgetItem*> items_;
  std::unordered_map<QTreeWidgetItem*, TTreeNode*> nodes_;
};

// A string grid: every cell painted by the model's grid.
class StringGridModel : public QAbstractTableModel {
public:
  explicit StringGridModel(TStringGrid* g) : g_(g) {}
  // The table is flat, so a valid parent index has no rows or columns beneath it. A detached grid
  // counts as empty too.
  int rowCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() || !g_ ? 0 : g_->RowCount(); }
  int columnCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() || !g_ ? 0 : g_->ColCount(); }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!g_ || role != Qt::DisplayRole) return QVariant();
    // Cells takes the column first, the reverse of the row and column order of a Qt index.
    return Q(g_->Cells(i.column(), i.row()));
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  TStringGrid* g_;
};

class StringGridView : public QTableView {
public:
  StringGridView(TStringGrid* g, QWidget* parent) : QTableView(parent), model_(g) {
    setModel(&model_);
    setItemDelegate(new Delegate(this));
    // Qt's selection is off because the delegate works out the current cell or row from the grid's
    // Row and Col when it paints.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    setMinimumSize(std::max(g->Width, 120), std::max(g->Height, 60));
  }
  TStringGrid* Grid() const { return model_.g_; }
  void Detach() {
    // The pointer is cleared before the reset, so when the view asks for its dimensions again it
    // gets zero rows and columns and has no cell left to paint.
    model_.g_ = nullptr;
    model_.Reset();
  }
  // The cells are painted again when the grid's version moved or `repaint` says so (the grid
  // was invalidated, or everything repaints).
  void SyncFromModel(bool repaint) {
    TStringGrid* g = model_.g_;
    if (!g) return;
    if (g->Version() != version_) {
      version_ = g->Version();
      model_.Reset();
      for (int c = 0; c < g->ColCount(); ++c) setColumnWidth(c, g->ColWidths(c));
      verticalHeader()->setDefaultSectionSize(g->DefaultRowHeight);
      // Done only when the version moved, so a plain repaint leaves the scroll position alone. A
      // negative Row or Col means there is no cell to bring into view.
      if (g->Row() >= 0 && g->Col() >= 0) scrollTo(model_.index(g->Row(), g->Col()));
      repaint = true;
    }
    if (repaint) viewport()->update();
  }

private:
  class Delegate : public QStyledItemDelegate {
  public:
    explicit Delegate(StringGridView* v) : QStyledItemDelegate(v), v_(v) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
      TStringGrid* g = v_->Grid();
      if (!g) return;
      int col = index.column(), row = index.row();
      unsigned state = 0;
      // With goRowSelect every cell of the current row counts as current, but the next test leaves
      // fixed cells out. With FixedCols 1, Row 3 and Col 2, the cells of row 3 from column 1 on
      // are painted selected and column 0 is not.
      bool current = row == g->Row() && (col == g->Col() || (g->Options & goRowSelect));
      if (current && col >= g->FixedCols && row >= g->FixedRows) state |= unsigned(gdsSelected) | (g->Focused() ? unsigned(gdsFocused) : 0u);
      QRect r = opt.rect;
      try {
        // The cell is drawn as if its corner were at 0,0, and the operations are then replayed at
        // its real place. The painter is moved before the clip is set because the clip rectangle
        // is in the cell's own coordinates; save and restore keep both from reaching the next
        // cell.
        auto ops = g->DrawCell(col, row, TRect{0, 0, r.width(), r.height()}, state);
        p->save();
        p->translate(r.topLeft());
        p->setClipRect(QRect(0, 0, r.width(), r.height()));
        Replay(*p, ops);
        p->restore();
        // The focused grid frames its current cell, or row, as the keyboard's place.
        if (state & unsigned(gdsFocused)) {
          const bool linha = g->Options & goRowSelect;
          // In row mode the cells share one frame, so only the first non-fixed column gets the
          // first flag and only the last column the second. With FixedCols 1 and four columns,
          // columns 1, 2 and 3 pass true/false, false/false and false/true. Without row mode the
          // single cell passes true for both.
          const int ultima = index.model()->columnCount() - 1;
          DesenhaFoco(*p, r, !linha || col == g->FixedCols, !linha || col == ultima);
        }
      } catch (const std::exception& e) {
        // Qt does not support exceptions leaving a paint call, so a failing cell is reported on
        // stderr and the painting of the others goes on.
        std::fprintf(stderr, "grade: %s\n", e.what());
      }
    }

  private:
    StringGridView* v_;
  };
  StringGridModel model_;
  uint64_t version_ = ~0ull;
};

// Folder and file edits: the edit and its button side by side.
class BrowseBox : public QWidget {
public:
  explicit BrowseBox(QWidget* parent) : QWidget(parent) {}
  QLineEdit* edit = nullptr;
  QToolButton* button = nullptr;
};

// Compares a hash of the PNG bytes with the one from the last call, so an unchanged picture is not
// decoded again on each refresh. The caller keeps lastHash for each control, in pictureHash_. The
// icon size follows the picture, which is therefore shown at its own size and not scaled to the
// style's default.
void SetIcon(QAbstractButton* b, const TPicture& pic, size_t& lastHash) {
  size_t h = std::hash<std::string>{}(pic.Png());
  if (h == lastHash) return;
  lastHash = h;
  QPixmap px = pic.Empty() ? QPixmap() : ToPixmap(pic);
  b->setIcon(px.isNull() ? QIcon() : QIcon(px));
  if (!px.isNull()) b->setIconSize(px.size());
}

}  // namespace

// Tries the kinds in turn and returns null for a control that is none of them. The returned widget
// is the one to lay out; it is also the registered one, except for folder and file edits, where
// the inner edit is registered and the surrounding box returned. Page controls call Create for
// each page, so the controls inside are built along with them.
QWidget* FormWindow::CreateExtra(TControl* c, QWidget* host) {
  QWidget* w = nullptr;
  if (auto* pc = dynamic_cast<TPageControl*>(c)) {
    auto* q = new PageWidget(host);
    auto* v = new QVBoxLayout(q);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    q->stack = new QStackedWidget(q);
    if (pc->Style == tsTabs) {
      q->bar = new QTabBar(q);
      q->bar->setFocusPolicy(Qt::NoFocus);
      q->bar->setDrawBase(true);
      if (pc->TabPosition == tpBottom) q->bar->setShape(QTabBar::RoundedSouth);
      for (int i = 0; i < pc->PageCount(); ++i) q->bar->addTab(Q(pc->Pages(i)->Caption));
      // tabBarClicked comes only from the user, whereas currentChanged would also answer the
      // setCurrentIndex done by SyncExtra. The lookup in widgets_ comes first because pc must not
      // be used once the control is no longer registered. The closing Sync puts the bar back on
      // the model's page if the change was not accepted.
      QObject::connect(q->bar, &QTabBar::tabBarClicked, q, [this, pc](int i) {
        if (!widgets_.count(pc)) return;
        Application->MouseDown(*pc, TMouseButton::mbLeft, ssLeft, 1, 1);
        Application->Guard([&] { pc->SelectByUser(i); });
        Application->MouseUp(*pc, TMouseButton::mbLeft, {}, 1, 1);
        drv_->Sync();
      });
    } else {
      q->buttonRow = new QWidget(q);
      auto* row = new QHBoxLayout(q->buttonRow);
      row->setContentsMargins(2, 2, 2, 2);
      row->setSpacing(4);
      for (int i = 0; i < pc->PageCount(); ++i) {
        auto* b = new QPushButton(Q(pc->Pages(i)->Caption), q->buttonRow);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(true);
        b->setFlat(pc->Style == tsFlatButtons);
        // A click also flips the button's own checked state in Qt, even on the page already
        // active; the Sync at the end sets each button again from the active page. setChecked does
        // not emit clicked, so that causes no second call.
        QObject::connect(b, &QPushButton::clicked, b, [this, pc, i] {
          if (!widgets_.count(pc)) return;
          Application->MouseDown(*pc, TMouseButton::mbLeft, ssLeft, 1, 1);
          Application->Guard([&] { pc->SelectByUser(i); });
          Application->MouseUp(*pc, TMouseButton::mbLeft, {}, 1, 1);
          drv_->Sync();
        });
        row->addWidget(b);
        q->buttons.push_back(b);
      }
      row->addStretch(1);
    }
    QWidget* strip = q->bar ? static_cast<QWidget*>(q->bar) : q->buttonRow;
    if (pc->TabPosition != tpBottom) v->addWidget(strip);
    v->addWidget(q->stack, 1);
    if (pc->TabPosition == tpBottom) v->addWidget(strip);
    for (int i = 0; i < pc->PageCount(); ++i) q->stack->addWidget(Create(pc->Pages(i), q->stack));
    if (pc->Align == alNone && pc->Width > 0 && pc->Height > 0) q->setMinimumSize(pc->Width, pc->Height);
    w = q;
  } else if (auto* tv = dynamic_cast<TTreeView*>(c)) {
    w = new TreeWidget(tv, host);
  } else if (auto* sg = dynamic_cast<TStringGrid*>(c)) {
    w = new StringGridView(sg, host);
  } else if (auto* lb = dynamic_cast<TListBox*>(c)) {
    auto* q = new QListWidget(host);
    q->setSelectionMode(QAbstractItemView::NoSelection);
    q->setMinimumSize(std::max(lb->Width, 80), std::max(lb->Height, 40));
    w = q;
  } else if (auto* rg = dynamic_cast<TRadioGroup*>(c)) {
    auto* q = new QGroupBox(host);
    auto* grid = new QGridLayout(q);
    int cols = std::max(rg->Columns, 1);
    // Rounded up, so the items fill one column downwards before the next begins. Five items in 2
    // columns give (5 + 1) / 2 = 3 rows: items 0 to 2 stand in the first column, item 3 at row 0
    // and item 4 at row 1 of the second.
    int rows = (rg->Items.Count() + cols - 1) / cols;
    for (int i = 0; i < rg->Items.Count(); ++i) {
      auto* rb = new QRadioButton(Q(rg->Items[i]), q);
      // With auto-exclusion on, Qt would uncheck the siblings by itself and refuse to uncheck the
      // last checked button, so an ItemIndex of -1 could not be shown.
      rb->setAutoExclusive(false);
      rb->setFocusPolicy(Qt::NoFocus);
      // The item number travels with the button: MouseExtra reads it to know which item was
      // clicked, and the sync and KeyboardPlace use it to match buttons to items. The entry in
      // controls_ makes the button stand for the whole group.
      rb->setProperty("quirelItem", i);
      rb->installEventFilter(this);
      controls_[rb] = c;
      grid->addWidget(rb, rows ? i % rows : i, rows ? i / rows : 0);
    }
    if (rg->Width > 0) q->setMinimumWidth(rg->Width);
    w = q;
  } else if (dynamic_cast<TRadioButton*>(c)) {
    auto* q = new QRadioButton(host);
    q->setAutoExclusive(false);
    w = q;
  } else if (auto* sb = dynamic_cast<TSpeedButton*>(c)) {
    auto* q = new QToolButton(host);
    q->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    q->setMinimumSize(std::max(sb->Width, 22), std::max(sb->Height, 22));
    w = q;
  } else if (dynamic_cast<TBitBtn*>(c)) {
    auto* q = new QPushButton(host);
    q->setMinimumSize(std::max(c->Width, 40), std::max(c->Height, 22));
    w = q;
  } else if (auto* pb = dynamic_cast<TProgressBar*>(c)) {
    auto* q = new QProgressBar(host);
    q->setTextVisible(false);
    if (pb->Width > 0 && pb->Align == alNone) q->setMinimumWidth(pb->Width);
    w = q;
  } else if (auto* bv = dynamic_cast<TBevel*>(c)) {
    auto* q = new QFrame(host);
    bool hline = bv->Shape == bsTopLine || bv->Shape == bsBottomLine;
    bool vline = bv->Shape == bsLeftLine || bv->Shape == bsRightLine;
    q->setFrameShape(hline ? QFrame::HLine : vline ? QFrame::VLine : bv->Shape == bsSpacer ? QFrame::NoFrame : QFrame::Box);
    q->setFrameShadow(bv->Style == bsLowered ? QFrame::Sunken : QFrame::Raised);
    // A horizontal line gets no minimum width and a vertical line no minimum height, so the layout
    // decides the length of either; only the thickness comes from the control.
    if (bv->Width > 0 && !hline) q->setMinimumWidth(bv->Width);
    if (bv->Height > 0 && !vline) q->setMinimumHeight(bv->Height);
    w = q;
  } else if (auto* ch = dynamic_cast<TChart*>(c)) {
    w = gui::CriaGrafico(ch, host);
  } else if (dynamic_cast<TDirectoryEdit*>(c) || dynamic_cast<TFilenameEdit*>(c)) {
    auto* box = new BrowseBox(host);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    box->edit = new QLineEdit(box);
    if (c->Width > 0) box->edit->setFixedWidth(c->Width);
    box->button = new QToolButton(box);
    box->button->setText("...");
    box->button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(box->button, &QToolButton::clicked, box, [this, c] {
      if (!widgets_.count(c)) return;
      Application->NoteInput();
      Application->Guard([&] {
        if (auto* d = dynamic_cast<TDirectoryEdit*>(c)) d->Browse();
        else if (auto* f = dynamic_cast<TFilenameEdit*>(c)) f->Browse();
      });
      drv_->Sync();
    });
    row->addWidget(box->edit);
    row->addWidget(box->button);
    row->addStretch(1);
    // The edit stands for the control (text, caret, focus, clicks); the box is what is laid out.
    Register(c, box->edit);
    SyncControl(c, box->edit);
    return box;
  } else {
    return nullptr;
  }
  Register(c, w);
  SyncControl(c, w);
  return w;
}

// Every kind SyncExtra below looks at, asked once per control: a refresh need not try them all
// on every control.
bool FormWindow::IsExtra(TControl* c) {
  // A check list box needs no entry of its own because it is caught as a TListBox, just as in
  // CreateExtra and SyncExtra.
  return dynamic_cast<TTabSheet*>(c) || dynamic_cast<TFloatingPanel*>(c) || dynamic_cast<TPageControl*>(c) ||
         dynamic_cast<TTreeView*>(c) || dynamic_cast<TStringGrid*>(c) || dynamic_cast<TListBox*>(c) ||
         dynamic_cast<TRadioGroup*>(c) || dynamic_cast<TRadioButton*>(c) || dynamic_cast<TSpeedButton*>(c) ||
         dynamic_cast<TProgressBar*>(c) || dynamic_cast<TBevel*>(c) || dynamic_cast<TChart*>(c) ||
         dynamic_cast<TDirectoryEdit*>(c) || dynamic_cast<TFilenameEdit*>(c) || dynamic_cast<TBitBtn*>(c);
}

// Returns true when the control is fully synced here and false when the general sync still has
// work to do, as for floating panels, picture buttons, and folder and file edits, which get only
// their special part here.
bool FormWindow::SyncExtra(TControl* c, QWidget* w) {
  // Only what differs is set (see SyncLook).
  auto common = [&](QWidget* target) {
    // isHidden tells whether the widget itself was hidden. isVisible would also be false while a
    // parent is hidden, as on a page that is not active, and setVisible would then be called on
    // each refresh.
    bool visible = c->Visible();
    if (target->isHidden() == visible) target->setVisible(visible);
    if (target->isEnabled() != c->Enabled()) target->setEnabled(c->Enabled());
    if (!c->Hint.empty() && target->toolTip() != Q(c->Hint)) target->setToolTip(Q(c->Hint));
  };
  if (dynamic_cast<TTabSheet*>(c)) {
    // The stack shows the active page; only the availability follows the sheet.
    if (w->isEnabled() != c->Enabled()) w->setEnabled(c->Enabled());
    return true;
  }
  if (auto* fp = dynamic_cast<TFloatingPanel*>(c)) {
    (void)fp;
    return false;   // a panel like any other; PlaceFloating puts it in place
  }
  if (auto* pc = dynamic_cast<TPageControl*>(c)) {
    common(w);
    auto* q = static_cast<PageWidget*>(w);
    int active = pc->ActivePageIndex();
    // When no sheet has TabVisible set, the whole strip is hidden and only the stack remains,
    // still showing the active page.
    bool anyTab = false;
    for (int i = 0; i < pc->PageCount(); ++i) {
      TTabSheet* s = pc->Pages(i);
      anyTab = anyTab || s->TabVisible;
      if (q->bar && i < q->bar->count()) {
        if (q->bar->tabText(i) != Q(s->Caption)) q->bar->setTabText(i, Q(s->Caption));
        if (q->bar->isTabVisible(i) != s->TabVisible) q->bar->setTabVisible(i, s->TabVisible);
        if (q->bar->isTabEnabled(i) != s->Enabled()) q->bar->setTabEnabled(i, s->Enabled());
      }
      if (i < int(q->buttons.size())) {
        QPushButton* b = q->buttons[size_t(i)];
        if (b->text() != Q(s->Caption)) b->setText(Q(s->Caption));
        if (b->isHidden() == s->TabVisible) b->setVisible(s->TabVisible);
        if (b->isChecked() != (i == active)) b->setChecked(i == active);
      }
    }
    if (q->bar) {
      QSignalBlocker block(q->bar);
      if (active >= 0 && q->bar->currentIndex() != active) q->bar->setCurrentIndex(active);
      if (q->bar->isHidden() == anyTab) q->bar->setVisible(anyTab);
    }
    if (q->buttonRow && q->buttonRow->isHidden() == anyTab) q->buttonRow->setVisible(anyTab);
    // The page is looked up by its widget and not by its index, and the stack is touched only if
    // another page is showing.
    if (TTabSheet* s = pc->ActivePage())
      if (QWidget* pw = WidgetOf(s); pw && q->stack->currentWidget() != pw) q->stack->setCurrentWidget(pw);
    return true;
  }
  if (dynamic_cast<TTreeView*>(c)) {
    common(w);
    static_cast<TreeWidget*>(w)->SyncFromModel();
    return true;
  }
  if (dynamic_cast<TStringGrid*>(c)) {
    common(w);
    static_cast<StringGridView*>(w)->SyncFromModel(repaintAll_ || changed_);
    return true;
  }
  if (auto* lb = dynamic_cast<TListBox*>(c)) {
    common(w);
    auto* q = static_cast<QListWidget*>(w);
    auto* cl = dynamic_cast<TCheckListBox*>(lb);
    // Items are made anew only when their number changes; with the same number, the loop below
    // corrects the texts in place.
    if (q->count() != lb->Items.Count()) {
      q->clear();
      for (int i = 0; i < lb->Items.Count(); ++i) q->addItem(Q(lb->Items[i]));
    }
    for (int i = 0; i < q->count(); ++i) {
      QListWidgetItem* it = q->item(i);
      if (it->text() != Q(lb->Items[i])) it->setText(Q(lb->Items[i]));
      bool sel = lb->Selected(i);
      // An empty brush gives the item back the list's default colour once it is no longer
      // selected. The disabled text colour is chosen last, so it also wins over the highlighted
      // text of a selected item.
      const QBrush back = sel ? QApplication::palette().highlight() : QBrush();
      QBrush fore = sel ? QApplication::palette().highlightedText() : QBrush();
      if (cl && !cl->ItemEnabled(i)) fore = QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
      // An item's setters repaint the list even when given what it has.
      if (it->background() != back) it->setBackground(back);
      if (it->foreground() != fore) it->setForeground(fore);
      if (cl) {
        if (!(it->flags() & Qt::ItemIsUserCheckable)) it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        const Qt::CheckState st = cl->Checked(i) ? Qt::Checked : Qt::Unchecked;
        if (it->checkState() != st) it->setCheckState(st);
      }
    }
    // Brought into view when the current item changed, not on every refresh (the operator may
    // have scrolled away from it).
    if (lb->ItemIndex() >= 0 && (shown_[c].look != uint64_t(lb->ItemIndex()) + 1 || repaintAll_))
      q->scrollToItem(q->item(lb->ItemIndex()));
    // The list's own current item is the model's, so the focus frame the list draws while it has
    // the keyboard stands where Up and Down move from.
    if (lb->ItemIndex() >= 0 && q->currentRow() != lb->ItemIndex())
      q->setCurrentRow(lb->ItemIndex(), QItemSelectionModel::NoUpdate);
    // Stored one higher, so that no current item (-1) becomes 0 and item 0 becomes 1. It is
    // written after the scroll test above, which needs the value from the previous sync.
    shown_[c].look = uint64_t(lb->ItemIndex()) + 1;
    return true;
  }
  if (auto* rg = dynamic_cast<TRadioGroup*>(c)) {
    common(w);
    auto* q = static_cast<QGroupBox*>(w);
    if (q->title() != Q(rg->Caption)) q->setTitle(Q(rg->Caption));
    for (QRadioButton* rb : q->findChildren<QRadioButton*>()) {
      int i = rb->property("quirelItem").toInt();
      if (i < rg->Items.Count() && rb->text() != Q(rg->Items[i])) rb->setText(Q(rg->Items[i]));
      rb->setChecked(i == rg->ItemIndex());
    }
    return true;
  }
  if (auto* rb = dynamic_cast<TRadioButton*>(c)) {
    common(w);
    auto* q = static_cast<QRadioButton*>(w);
    if (q->text() != Q(rb->Caption)) q->setText(Q(rb->Caption));
    if (q->isChecked() != rb->Checked()) q->setChecked(rb->Checked());
    // Qt draws the circle at the leading side, so a caption to the left of it is obtained by
    // reversing the layout direction.
    const Qt::LayoutDirection dir = rb->Alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight;
    if (q->layoutDirection() != dir) q->setLayoutDirection(dir);
    return true;
  }
  if (auto* sb = dynamic_cast<TSpeedButton*>(c)) {
    common(w);
    auto* q = static_cast<QToolButton*>(w);
    const TPicture& pic = sb->ShownGlyph();
    size_t& h = pictureHash_[c];
    SetIcon(q, pic, h);
    // Without a picture the caption is shown even when ShowCaption is off, so the button does not
    // come out blank. The style below follows the same cases: text alone without a picture, the
    // picture alone when the caption is empty or off, otherwise both as Layout says.
    const QString text = sb->ShowCaption || pic.Empty() ? Q(sb->Caption) : QString();
    if (q->text() != text) q->setText(text);
    const Qt::ToolButtonStyle style = pic.Empty() ? Qt::ToolButtonTextOnly
                                      : sb->Caption.empty() || !sb->ShowCaption ? Qt::ToolButtonIconOnly
                                      : sb->Layout == blGlyphTop ? Qt::ToolButtonTextUnderIcon
                                                                 : Qt::ToolButtonTextBesideIcon;
    if (q->toolButtonStyle() != style) q->setToolButtonStyle(style);
    if (q->autoRaise() != sb->Flat) q->setAutoRaise(sb->Flat);
    // Set before the checked state, because Qt ignores setChecked on a button that is not
    // checkable.
    if (q->isCheckable() != (sb->GroupIndex != 0)) q->setCheckable(sb->GroupIndex != 0);
    if (q->isChecked() != sb->Down()) q->setChecked(sb->Down());
    return true;
  }
  if (auto* pb = dynamic_cast<TProgressBar*>(c)) {
    common(w);
    auto* q = static_cast<QProgressBar*>(w);
    // The upper end is kept at least one above the lower. A Min and Max both 0 become the range 0
    // to 1, since Qt shows a bar with 0 for both ends as a moving busy indicator.
    if (q->minimum() != pb->Min() || q->maximum() != pb->Max()) q->setRange(pb->Min(), std::max(pb->Max(), pb->Min() + 1));
    if (q->value() != pb->Position()) q->setValue(pb->Position());
    return true;
  }
  if (dynamic_cast<TBevel*>(c)) {
    common(w);
    return true;
  }
  if (auto* ch = dynamic_cast<TChart*>(c)) {
    common(w);
    gui::SincronizaGrafico(ch, w);
    return true;
  }
  if (dynamic_cast<TDirectoryEdit*>(c) || dynamic_cast<TFilenameEdit*>(c)) {
    // The box (the edit's parent) shows and hides as one; the edit is synced as an edit.
    if (auto* box = dynamic_cast<BrowseBox*>(w->parentWidget())) {
      if (box->isHidden() == c->Visible()) box->setVisible(c->Visible());
      box->button->setEnabled(c->Enabled() && !static_cast<TCustomEdit*>(c)->ReadOnly);
    }
    return false;
  }
  if (auto* bb = dynamic_cast<TBitBtn*>(c)) {
    size_t& h = pictureHash_[c];
    SetIcon(static_cast<QPushButton*>(w), bb->ShownGlyph(), h);
    return false;   // then as a button
  }
  return false;
}

// Turns mouse events into calls on the model; e must be a mouse event, as it is cast without a
// test. Buttons other than the left and disabled controls are ignored. Trees, grids and lists act
// on the press, radio groups on the release.
void FormWindow::MouseExtra(TControl* c, QObject* o, QEvent* e) {
  auto* m = static_cast<QMouseEvent*>(e);
  QWidget* w = WidgetOf(c);
  if (!w || !c->Enabled()) return;
  QPoint pos = m->position().toPoint();
  // The position is relative to the widget that received the event, while the item lookups below
  // expect viewport coordinates. Radio buttons of a group are left out because only their item
  // number matters.
  if (auto* ow = qobject_cast<QWidget*>(o); ow && ow != w && !ow->property("quirelItem").isValid()) {
    // Clicks on an item view arrive at its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && ow != area->viewport()) pos = ow->mapTo(area->viewport(), pos);
  }
  bool press = e->type() == QEvent::MouseButtonPress;
  bool release = e->type() == QEvent::MouseButtonRelease;
  bool dbl = e->type() == QEvent::MouseButtonDblClick;
  if (m->button() != Qt::LeftButton) return;
  if (auto* tv = dynamic_cast<TTreeView*>(c); tv && (press || dbl)) {
    bool onBranch = false;
    TTreeNode* n = static_cast<TreeWidget*>(w)->NodeAt(pos, &onBranch);
    if (!n) return;
    Application->Guard([&] {
      // Qt sends a press before the double-click event, so double-clicking a node's text first
      // selects it and then toggles it. A press on the branch mark toggles without selecting, and
      // only if the node has children.
      if (dbl || (onBranch && n->HasChildren())) n->SetExpanded(!n->Expanded());
      if (press && !onBranch) tv->SetSelected(n);
    });
  } else if (auto* sg = dynamic_cast<TStringGrid*>(c); sg && press) {
    QModelIndex idx = static_cast<StringGridView*>(w)->indexAt(pos);
    if (idx.isValid()) Application->Guard([&] { sg->CellClicked(idx.column(), idx.row()); });
  } else if (auto* lb = dynamic_cast<TListBox*>(c); lb && press) {
    auto* q = static_cast<QListWidget*>(w);
    QListWidgetItem* it = q->itemAt(pos);
    if (!it) return;
    int i = q->row(it);
    auto* cl = dynamic_cast<TCheckListBox*>(lb);
    Application->Guard([&] {
      // The first 20 pixels of a row count as its check box: with the row starting at 0, a press
      // at x = 12 toggles the item and one at x = 30 clicks it. In a plain list the whole row is a
      // click.
      if (cl && pos.x() < q->visualItemRect(it).left() + 20) cl->ToggleByUser(i);
      else lb->ItemClicked(i);
    });
  } else if (auto* rg = dynamic_cast<TRadioGroup*>(c); rg && release) {
    QVariant item = o->property("quirelItem");
    // The group's own frame carries no item number, so a click between the buttons changes
    // nothing.
    if (item.isValid()) Application->Guard([&] { rg->ItemClicked(item.toInt()); });
  }
}

// Finds the inner widget that stands for the control's keyboard focus. A radio group gives the
// button of its current item, or the first when none is current; a page control gives its tab bar
// or the active page's button. Where nothing fits, the control's own widget is returned.
QWidget* FormWindow::KeyboardPlace(TControl* c, QWidget* w) {
  if (auto* rg = dynamic_cast<TRadioGroup*>(c)) {
    QRadioButton* first = nullptr;
    for (QRadioButton* rb : w->findChildren<QRadioButton*>()) {
      const int i = rb->property("quirelItem").toInt();
      if (i == rg->ItemIndex()) return rb;
      if (i == 0) first = rb;
    }
    return first ? first : w;
  }
  if (auto* pc = dynamic_cast<TPageControl*>(c)) {
    auto* q = static_cast<PageWidget*>(w);
    if (q->bar) return q->bar;
    const int active = pc->ActivePageIndex();
    if (active >= 0 && active < int(q->buttons.size())) return q->buttons[size_t(active)];
  }
  return w;
}

void FormWindow::PlaceFloating() {
  for (auto& [c, w] : widgets_) {
    auto* fp = dynamic_cast<TFloatingPanel*>(c);
    if (!fp || !fp->Visible()) continue;
    QWidget* anchor = fp->Anchor() ? WidgetOf(fp->Anchor()) : nullptr;
    QWidget* over = w->parentWidget();
    // The size is fixed before the position is worked out, because right alignment below uses the
    // panel's width.
    if (fp->Width > 0 && fp->Height > 0) w->setFixedSize(fp->Width, fp->Height);
    if (anchor && over) {
      QPoint bottomLeft = anchor->mapTo(over, QPoint(0, anchor->height()));
      // Right alignment puts the panel's right edge under the anchor's. An anchor at x = 300, 80
      // wide, with a panel 200 wide gives 300 + 80 - 200 = 180; a panel 450 wide would give -70,
      // which the next line brings to 0 so that its left side stays in sight.
      int x = fp->AlignRight() ? bottomLeft.x() + anchor->width() - w->width() : bottomLeft.x();
      w->move(std::max(0, x), bottomLeft.y());
    }
    // Raised on each call, so the panel lies above its siblings. A panel without an anchor is
    // raised too, but stays where it is.
    w->raise();
  }
}

// Accepts any widget; those that are neither tree nor grid are left as they are, since they keep
// no model pointer as a member.
void FormWindow::DetachExtra(QWidget* w) {
  if (auto* t = dynamic_cast<TreeWidget*>(w)) t->Detach();
  if (auto* g = dynamic_cast<StringGridView*>(w)) g->Detach();
}
