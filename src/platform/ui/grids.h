#pragma once
// A grid of texts: cells addressed by column and row, fixed rows and columns as titles, the
// current cell moved by the arrows or a click, an optional painting hook per cell.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

enum TGridOption : unsigned {
  goFixedVertLine = 1, goFixedHorzLine = 2, goVertLine = 4, goHorzLine = 8, goRangeSelect = 16,
  goDrawFocusSelected = 32, goRowSizing = 64, goColSizing = 128, goEditing = 256, goTabs = 512,
  goRowSelect = 1024, goAlwaysShowEditor = 2048, goThumbTracking = 4096
};
enum TGridDrawStateFlagS : unsigned { gdsSelected = 1, gdsFocused = 2, gdsFixed = 4 };

using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, unsigned State)>;

class TStringGrid : public TWinControl {
public:
  explicit TStringGrid(TComponent* owner, std::string_view name = {});
  int ColCount() const { return cols_; }
  int RowCount() const { return rows_; }
  void SetColCount(int n);
  void SetRowCount(int n);
  int FixedCols = 1;
  int FixedRows = 1;
  int DefaultColWidth = 64;
  int DefaultRowHeight = 24;
  unsigned Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
  TCanvas Canvas;
  bool DefaultDrawing = true;
  TSelectCellEvent OnSelectCell;
  TDrawCellEvent OnDrawCell;
  TNotifyEvent OnSetEditText;   // a cell's text changed by typing

  const std::string& Cells(int col, int row) const;
  void SetCells(int col, int row, std::string_view text);
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  // A whole row or column as a list (the toolkit's Rows[] and Cols[]).
  std::vector<std::string> Rows(int row) const;
  void SetRowCells(int row, const std::vector<std::string>& cells);

  int Col() const { return col_; }
  int Row() const { return row_; }
  // Moves the current cell (OnSelectCell may refuse); false when refused or out of range.
  bool SetCurrent(int col, int row);
  void SetCol(int c) { SetCurrent(c, row_); }
  void SetRow(int r) { SetCurrent(col_, r); }
  // The operator clicked a cell: it becomes current, then OnClick.
  void CellClicked(int col, int row);
  // Paints one cell into Canvas (cleared first) and returns the drawing.
  const std::vector<TCanvasOp>& DrawCell(int col, int row, const TRect& r, unsigned state);
  uint64_t Version() const { return version_; }

  bool WantsKey(WORD key, TShiftState shift) const override;
  void DefaultKeyDown(WORD& key, TShiftState shift) override;
  void DefaultKeyPress(TChar& key) override;
  bool FocusOnClick() const override { return true; }

private:
  int cols_ = 5, rows_ = 5, col_ = 1, row_ = 1;
  std::vector<std::vector<std::string>> cells_;   // [row][col]
  std::vector<int> widths_;
  uint64_t version_ = 0;
  bool typing_ = false;   // the current cell's text was replaced by the first key typed
  void Changed() { ++version_; Invalidate(); }
};
