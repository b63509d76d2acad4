/*
 * Holds a table of texts with one current cell, and turns keys and clicks into moves or edits of
 * it. Moves by key, click or setter pass through SetCurrent, which checks the range and asks
 * OnSelectCell, so a refused move leaves the cell where it was. Changes to texts, sizes or the
 * current cell end in Changed. cells_ must keep rows_ rows of cols_ texts, since the range checks
 * look only at those two counts.
 */
#include "platform/ui/grids.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"

TStringGrid::TStringGrid(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  TabStop = true;
  Color = clWindow;
  Width = 320;
  Height = 120;
  cells_.assign(size_t(rows_), std::vector<std::string>(size_t(cols_)));
}

void TStringGrid::SetColCount(int n) {
  cols_ = std::max(n, 0);
  for (auto& r : cells_) r.resize(size_t(cols_));
  // The current cell is pulled back without asking OnSelectCell and can land in a fixed column:
  // with one column left and FixedCols 1, col_ becomes 0, where DefaultKeyPress does not edit.
  if (col_ >= cols_) col_ = std::max(cols_ - 1, 0);
  Changed();
}

void TStringGrid::SetRowCount(int n) {
  rows_ = std::max(n, 0);
  cells_.resize(size_t(rows_), std::vector<std::string>(size_t(cols_)));
  if (row_ >= rows_) row_ = std::max(rows_ - 1, 0);
  Changed();
}

const std::string& TStringGrid::Cells(int col, int row) const {
  // Static, because the returned reference must outlive the call.
  static const std::string empty;
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return empty;
  return cells_[size_t(row)][size_t(col)];
}

void TStringGrid::SetCells(int col, int row, std::string_view text) {
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_)
    throw EInvalidOperation("Célula fora da grade: " + std::to_string(col) + "," + std::to_string(row));
  cells_[size_t(row)][size_t(col)] = std::string(text);
  Changed();
}

int TStringGrid::ColWidths(int col) const {
  return col >= 0 && size_t(col) < widths_.size() && widths_[size_t(col)] >= 0 ? widths_[size_t(col)] : DefaultColWidth;
}

void TStringGrid::SetColWidths(int col, int width) {
  if (col < 0) return;
  // Minus one marks a column without a width of its own: setting column 2 first stores -1, -1 and
  // the width, and ColWidths answers DefaultColWidth for the first two.
  if (size_t(col) >= widths_.size()) widths_.resize(size_t(col) + 1, -1);
  widths_[size_t(col)] = width;
  Changed();
}

std::vector<std::string> TStringGrid::Rows(int row) const {
  if (row < 0 || row >= rows_) return {};
  return cells_[size_t(row)];
}

void TStringGrid::SetRowCells(int row, const std::vector<std::string>& cells) {
  for (int c = 0; c < cols_; ++c) SetCells(c, row, size_t(c) < cells.size() ? cells[size_t(c)] : "");
}

bool TStringGrid::SetCurrent(int col, int row) {
  if (col < FixedCols || col >= cols_ || row < FixedRows || row >= rows_) return false;
  // Staying put succeeds without asking OnSelectCell and leaves typing_ alone, so a click on the
  // cell being typed in does not restart its text.
  if (col == col_ && row == row_) return true;
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, col, row, can);
  if (!can) return false;
  col_ = col;
  row_ = row;
  typing_ = false;
  Changed();
  return true;
}

void TStringGrid::CellClicked(int col, int row) {
  SetCurrent(col, row);
  Click();
}

const std::vector<TCanvasOp>& TStringGrid::DrawCell(int col, int row, const TRect& r, unsigned state) {
  Canvas.ClearOps();
  bool fixed = col < FixedCols || row < FixedRows;
  Canvas.Brush = TBrush{fixed ? clBtnFace : (state & gdsSelected) ? clHighlight : Color};
  Canvas.Font = Font;
  if (!fixed && (state & gdsSelected)) Canvas.Font.Color = clHighlightText;
  if (DefaultDrawing) {
    Canvas.FillRect(r);
    // With a clear brush the text is recorded without a background; solid is restored before
    // OnDrawCell draws over the result.
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.DrawText(Cells(col, row), TRect{r.Left + 2, r.Top, r.Right - 2, r.Bottom}, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    Canvas.Brush.Style = TBrushStyle::bsSolid;
  }
  if (OnDrawCell) OnDrawCell(this, col, row, r, state | (fixed ? unsigned(gdsFixed) : 0u));
  return Canvas.Ops;
}

bool TStringGrid::WantsKey(WORD key, TShiftState) const {
  if (key == VK_TAB) return (Options & goTabs) != 0;
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TStringGrid::DefaultKeyDown(WORD& key, TShiftState shift) {
  bool rowSel = Options & goRowSelect;
  switch (key) {
    case VK_UP: SetCurrent(col_, row_ - 1); break;
    case VK_DOWN: SetCurrent(col_, row_ + 1); break;
    case VK_LEFT: if (!rowSel) SetCurrent(col_ - 1, row_); break;
    case VK_RIGHT: if (!rowSel) SetCurrent(col_ + 1, row_); break;
    case VK_HOME: SetCurrent(shift.Contains(ssCtrl) ? col_ : FixedCols, shift.Contains(ssCtrl) ? FixedRows : row_); break;
    case VK_END: SetCurrent(shift.Contains(ssCtrl) ? col_ : cols_ - 1, shift.Contains(ssCtrl) ? rows_ - 1 : row_); break;
    // From row 8 with one fixed row this asks for max(-2, 1), so the move stops at row 1 instead
    // of being refused.
    case VK_PRIOR: SetCurrent(col_, std::max(row_ - 10, FixedRows)); break;
    case VK_NEXT: SetCurrent(col_, std::min(row_ + 10, rows_ - 1)); break;
    case VK_TAB:
      if (shift.Contains(ssShift)) {
        // When the cell to the left is refused, the move wraps to the last column of the row
        // above; at the first open cell that is refused too and nothing moves.
        if (!SetCurrent(col_ - 1, row_)) SetCurrent(cols_ - 1, row_ - 1);
      } else if (!SetCurrent(col_ + 1, row_)) {
        SetCurrent(FixedCols, row_ + 1);
      }
      break;
    default: return;
  }
}

void TStringGrid::DefaultKeyPress(TChar& key) {
  // Editing: the first character typed replaces the cell, the next ones add to it.
  if (!(Options & goEditing) || row_ < FixedRows || col_ < FixedCols) return;
  std::string& cell = cells_[size_t(row_)][size_t(col_)];
  if (key == 8) {
    // Works on code points, so a character stored as several bytes goes in one piece.
    std::u32string u = Utf8ToU32(cell);
    if (!u.empty()) u.pop_back();
    cell = U32ToUtf8(u);
  } else if (!IsControlChar(key)) {
    std::string ch = U32ToUtf8(std::u32string(1, key));
    cell = typing_ ? cell + ch : ch;
    typing_ = true;
  } else {
    return;
  }
  Changed();
  if (OnSetEditText) OnSetEditText(this);
}
