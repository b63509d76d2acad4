#pragma once
// Widgets with painting of their own: the status bar with owner-drawn panels and the data
// grid whose cells the model paints.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

class TStatusBar;
class TCustomDBGrid;

class StatusBarWidget : public QWidget {
public:
  StatusBarWidget(TStatusBar* bar, QWidget* parent);
  void Detach() { bar_ = nullptr; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  TStatusBar* bar_;
};

class GridModel : public QAbstractTableModel {
public:
  explicit GridModel(TCustomDBGrid* grid) : grid_(grid) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void Detach() { grid_ = nullptr; }
  TCustomDBGrid* Grid() const { return grid_; }

private:
  TCustomDBGrid* grid_;
};

class GridView : public QTableView {
public:
  GridView(TCustomDBGrid* grid, QWidget* parent);
  void Detach();
  // Follows the dataset: rows, columns, current row.
  void SyncFromModel();
  TCustomDBGrid* Grid() const { return model_.Grid(); }

private:
  GridModel model_;
  uint64_t version_ = ~0ull;
  int columns_ = -1;
};
