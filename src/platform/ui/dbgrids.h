#pragma once
// A data grid bound to a dataset through a data source: columns with titles, widths and
// alignment, the current row and column, and a painting hook per cell.
#include <memory>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/ui/controls.h"

class TDataSource : public TComponent {
public:
  using TComponent::TComponent;
  TDataSet* DataSet = nullptr;
};

enum TDBGridOption : unsigned {
  dgEditing = 1, dgAlwaysShowEditor = 2, dgTitles = 4, dgIndicator = 8, dgColumnResize = 16,
  dgColLines = 32, dgRowLines = 64, dgTabs = 128, dgRowSelect = 256, dgAlwaysShowSelection = 512,
  dgConfirmDelete = 1024, dgCancelOnExit = 2048
};
enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };

class TCustomDBGrid;

struct TColumnTitle {
  std::string Caption;
  TAlignment Alignment = taLeftJustify;
};

class TColumn {
public:
  std::string FieldName;
  TColumnTitle Title;
  int Width = 64;
  TAlignment Alignment = taLeftJustify;
  bool Visible = true;
  TColor Color = clWindow;
  TFont Font;
  // The field of the grid's dataset this column shows (nullptr when none).
  TField* Field() const;
  int Index() const { return index_; }

private:
  friend class TDBGridColumns;
  friend class TCustomDBGrid;
  TCustomDBGrid* grid_ = nullptr;
  int index_ = 0;
};

class TDBGridColumns {
public:
  explicit TDBGridColumns(TCustomDBGrid* grid) : grid_(grid) {}
  TColumn& Add();
  int Count() const { return int(cols_.size()); }
  TColumn& operator[](int i) { return *cols_.at(i); }
  const TColumn& operator[](int i) const { return *cols_.at(i); }
  void Clear() { cols_.clear(); }

private:
  TCustomDBGrid* grid_;
  std::vector<std::unique_ptr<TColumn>> cols_;
};

using TDrawColumnCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, unsigned State)>;
using TDBGridClickEvent = std::function<void(TColumn* Column)>;

class TCustomDBGrid : public TWinControl {
public:
  explicit TCustomDBGrid(TComponent* owner, std::string_view name = {});
  ~TCustomDBGrid() override;

  TDataSource* DataSource = nullptr;
  unsigned Options = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                     dgTabs | dgConfirmDelete | dgCancelOnExit;
  bool ReadOnly = false;
  bool DefaultDrawing = true;
  TCanvas Canvas;
  TDBGridColumns Columns{this};   // empty: one column per visible field
  TDrawColumnCellEvent OnDrawColumnCell;
  TDBGridClickEvent OnTitleClick, OnCellClick;

  TDataSet* DataSet() const { return DataSource ? DataSource->DataSet : nullptr; }
  // The columns shown: the declared visible ones, or one per visible field.
  std::vector<TColumn*> VisibleColumns();
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int i);
  TField* SelectedField();

  // Paints one cell of visible row recNo into Canvas (cleared first) and returns the drawing:
  // the default drawing (background and the field's display text) when DefaultDrawing,
  // then OnDrawColumnCell, with the fields reading that row.
  const std::vector<TCanvasOp>& DrawCell(int recNo, int col, const TRect& r, unsigned state);
  void DefaultDrawColumnCell(const TRect& r, int dataCol, TColumn* column, unsigned state);
  // The text a cell shows (row recNo, visible column col).
  std::string CellText(int recNo, int col);
  // The operator clicked a cell: the row becomes current and the column selected, then
  // OnCellClick.
  void CellClicked(int recNo, int col);
  // The operator clicked the title of visible column col: OnTitleClick.
  void TitleClicked(int col);
  // Grows whenever the dataset told its controls about a change.
  uint64_t DataVersion();

  bool WantsKey(WORD key, TShiftState shift) const override;
  void DefaultKeyDown(WORD& key, TShiftState shift) override;
  bool FocusOnClick() const override { return true; }

private:
  int selectedIndex_ = 0;
  TDataSet* observed_ = nullptr;
  std::weak_ptr<void> observedLife_;   // expired once observed_ is destroyed
  int observer_ = -1;
  uint64_t version_ = 0;
  std::vector<std::unique_ptr<TColumn>> autoColumns_;
  void Observe();
};

class TDBGrid : public TCustomDBGrid {
public:
  explicit TDBGrid(TComponent* owner, std::string_view name = {}) : TCustomDBGrid(owner, name) {}
};
