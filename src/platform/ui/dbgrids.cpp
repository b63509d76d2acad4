/*
 * Turns a dataset into grid columns and cells, and turns clicks and keys into record moves and
 * column selection. Cell text is not cached: drawing and reading switch the dataset to the wanted
 * row for a moment, go through the column's field, then switch back. Column numbers used for
 * cells, clicks and selection count shown columns only. The dataset is observed lazily, from
 * DataVersion, so a caller must poll that to notice changes.
 */
#include "platform/ui/dbgrids.h"

#include <algorithm>

TField* TColumn::Field() const {
  TDataSet* ds = grid_ ? grid_->DataSet() : nullptr;
  // The field is looked up by name on each call, so a column holds no field pointer that could go
  // stale when the dataset changes.
  if (!ds || !ds->Active() || FieldName.empty()) return nullptr;
  return ds->FindField(FieldName);
}

TColumn& TDBGridColumns::Add() {
  cols_.push_back(std::make_unique<TColumn>());
  cols_.back()->grid_ = grid_;
  // The index counts hidden columns too, so it can differ from the position in VisibleColumns.
  cols_.back()->index_ = int(cols_.size()) - 1;
  return *cols_.back();
}

TCustomDBGrid::TCustomDBGrid(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  TabStop = true;
  Color = clWindow;
  Width = 320;
  Height = 120;
}

// A form destroys its members in reverse order: a dataset declared after the grid is gone before
// the grid, which must then not touch it.
TCustomDBGrid::~TCustomDBGrid() {
  // The observer captures this grid, so a dataset that outlives it must drop the callback here.
  if (observed_ && observer_ >= 0 && !observedLife_.expired()) observed_->RemoveObserver(observer_);
}

void TCustomDBGrid::Observe() {
  if (observed_ && observedLife_.expired()) {   // a new dataset may live at the old address
    observed_ = nullptr;
    observer_ = -1;
  }
  TDataSet* ds = DataSet();
  if (ds == observed_) return;
  // An expired dataset was forgotten above, so observed_ is still alive when reached here.
  if (observed_ && observer_ >= 0) observed_->RemoveObserver(observer_);
  observed_ = ds;
  observedLife_ = ds ? ds->Lifetime() : std::weak_ptr<void>();
  observer_ = ds ? ds->AddObserver([this] { ++version_; }) : -1;
  // Switching datasets counts as a change in itself, even before the new one reports anything.
  ++version_;
}

uint64_t TCustomDBGrid::DataVersion() {
  Observe();
  return version_;
}

std::vector<TColumn*> TCustomDBGrid::VisibleColumns() {
  std::vector<TColumn*> out;
  // Declared columns take precedence even if all are hidden; the result is then empty rather than
  // derived from the fields.
  if (Columns.Count() > 0) {
    for (int i = 0; i < Columns.Count(); ++i)
      if (Columns[i].Visible) out.push_back(&Columns[i]);
    return out;
  }
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return out;
  // One column per visible field, titled by its display label.
  std::vector<std::string> names;
  for (int i = 0; i < ds->FieldCount(); ++i)
    if (ds->Fields(i).Visible) names.push_back(ds->Fields(i).FieldName());
  // Derived columns are reused while the visible field names and their order stay the same, which
  // keeps pointers to them valid. A rebuild destroys the old ones.
  bool same = names.size() == autoColumns_.size();
  for (size_t i = 0; same && i < names.size(); ++i) same = autoColumns_[i]->FieldName == names[i];
  if (!same) {
    autoColumns_.clear();
    for (auto& n : names) {
      auto c = std::make_unique<TColumn>();
      TField& f = ds->FieldByName(n);
      c->FieldName = n;
      c->Title.Caption = f.DisplayLabel.empty() ? n : f.DisplayLabel;
      // A display width of 10 gives 70; a field without one gets 64.
      c->Width = f.DisplayWidth > 0 ? f.DisplayWidth * 7 : 64;
      c->grid_ = this;
      c->index_ = int(autoColumns_.size());
      autoColumns_.push_back(std::move(c));
    }
  }
  for (auto& c : autoColumns_) out.push_back(c.get());
  return out;
}

void TCustomDBGrid::SetSelectedIndex(int i) {
  int n = int(VisibleColumns().size());
  // With five columns, 9 becomes 4 and -1 becomes 0. The empty case is split off because
  // std::clamp needs its upper bound not to be below the lower.
  selectedIndex_ = n == 0 ? 0 : std::clamp(i, 0, n - 1);
  Invalidate();
}

TField* TCustomDBGrid::SelectedField() {
  auto cols = VisibleColumns();
  // The stored index may exceed the range if columns were hidden or removed since it was set.
  if (selectedIndex_ < 0 || selectedIndex_ >= int(cols.size())) return nullptr;
  return cols[selectedIndex_]->Field();
}

void TCustomDBGrid::DefaultDrawColumnCell(const TRect& r, int, TColumn* column, unsigned) {
  Canvas.FillRect(r);
  std::string text;
  if (column)
    if (TField* f = column->Field()) text = f->DisplayText();
  unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (column && column->Alignment == taRightJustify) flags |= DT_RIGHT;
  else if (column && column->Alignment == taCenter) flags |= DT_CENTER;
  TRect inner{r.Left + 2, r.Top, r.Right - 2, r.Bottom};
  // A clear brush lets the text sit on the fill already drawn; the style returns to solid for
  // whatever is painted next.
  Canvas.Brush.Style = TBrushStyle::bsClear;
  Canvas.DrawText(text, inner, flags);
  Canvas.Brush.Style = TBrushStyle::bsSolid;
}

const std::vector<TCanvasOp>& TCustomDBGrid::DrawCell(int recNo, int col, const TRect& r, unsigned state) {
  // Cleared before the checks, so an invalid cell returns an empty drawing. The result refers to
  // Canvas.Ops and is overwritten by the next call.
  Canvas.ClearOps();
  auto cols = VisibleColumns();
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || col < 0 || col >= int(cols.size())) return Canvas.Ops;
  TColumn* column = cols[col];
  Canvas.Brush = TBrush{(state & gdSelected) ? clHighlight : column->Color};
  Canvas.Font = column->Font;
  // Must follow the font assignment, which would otherwise replace the highlight colour.
  if (state & gdSelected) Canvas.Font.Color = clHighlightText;
  // Fields read row recNo until the restore. Both exits restore it, since drawing or the handler
  // may throw and the dataset would stay on the wrong row.
  int saved = ds->DisplayRow(recNo);
  try {
    if (DefaultDrawing) DefaultDrawColumnCell(r, col, column, state);
    if (OnDrawColumnCell) OnDrawColumnCell(this, r, col, column, state);
  } catch (...) {
    ds->RestoreDisplayRow(saved);
    throw;
  }
  ds->RestoreDisplayRow(saved);
  return Canvas.Ops;
}

std::string TCustomDBGrid::CellText(int recNo, int col) {
  auto cols = VisibleColumns();
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || col < 0 || col >= int(cols.size())) return "";
  TField* f = cols[col]->Field();
  if (!f) return "";
  int saved = ds->DisplayRow(recNo);
  std::string s;
  try {
    s = f->DisplayText();
  } catch (...) {
    ds->RestoreDisplayRow(saved);
    throw;
  }
  ds->RestoreDisplayRow(saved);
  return s;
}

void TCustomDBGrid::CellClicked(int recNo, int col) {
  // The record moves before OnCellClick, so the handler reads the clicked row. A recNo below 1
  // leaves the record alone.
  if (TDataSet* ds = DataSet(); ds && ds->Active() && recNo >= 1 && recNo != ds->RecNo()) ds->SetRecNo(recNo);
  if (!(Options & dgRowSelect)) SetSelectedIndex(col);
  auto cols = VisibleColumns();
  if (OnCellClick && col >= 0 && col < int(cols.size())) OnCellClick(cols[col]);
}

void TCustomDBGrid::TitleClicked(int col) {
  auto cols = VisibleColumns();
  if (OnTitleClick && col >= 0 && col < int(cols.size())) OnTitleClick(cols[col]);
}

bool TCustomDBGrid::WantsKey(WORD key, TShiftState) const {
  // Without dgTabs, Tab is left to the form's navigation.
  if (key == VK_TAB) return (Options & dgTabs) != 0;
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TCustomDBGrid::DefaultKeyDown(WORD& key, TShiftState shift) {
  TDataSet* ds = DataSet();
  bool active = ds && ds->Active();
  int ncols = int(VisibleColumns().size());
  switch (key) {
    case VK_UP: if (active) ds->Prior(); break;
    case VK_DOWN: if (active) ds->Next(); break;
    case VK_PRIOR: if (active) ds->MoveBy(-10); break;
    case VK_NEXT: if (active) ds->MoveBy(10); break;
    case VK_HOME:
      if (shift.Contains(ssCtrl)) { if (active) ds->First(); }
      else if (!(Options & dgRowSelect)) SetSelectedIndex(0);
      break;
    case VK_END:
      if (shift.Contains(ssCtrl)) { if (active) ds->Last(); }
      else if (!(Options & dgRowSelect)) SetSelectedIndex(ncols - 1);
      break;
    // Stepping past either end is harmless, as SetSelectedIndex clamps.
    case VK_LEFT: if (!(Options & dgRowSelect)) SetSelectedIndex(selectedIndex_ - 1); break;
    case VK_RIGHT: if (!(Options & dgRowSelect)) SetSelectedIndex(selectedIndex_ + 1); break;
    case VK_TAB:
      if (shift.Contains(ssCtrl)) break;
      if (shift.Contains(ssShift)) {
        // From the first column, Shift+Tab wraps to the last column of the previous record; on
        // record 1 it stays.
        if (selectedIndex_ > 0) SetSelectedIndex(selectedIndex_ - 1);
        else if (active && !ds->Bof() && ds->RecNo() > 1) { ds->Prior(); SetSelectedIndex(ncols - 1); }
      } else {
        // With three columns, Tab at index 2 goes to index 0 of the next record. On the last
        // record nothing moves, so Tab never runs past the end.
        if (selectedIndex_ < ncols - 1) SetSelectedIndex(selectedIndex_ + 1);
        else if (active && ds->RecNo() < ds->RecordCount()) { ds->Next(); SetSelectedIndex(0); }
      }
      break;
    // Unhandled keys skip the repaint request.
    default: return;
  }
  Invalidate();
}
