#pragma once
// Widgets with painting of their own: the status bar with owner-drawn panels, the data grid
// whose cells the model paints and its column titles, the picture stretched over its box, and the
// label and line edit that show a text too wide for them cut visibly at its end.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>
#include <string>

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

// A picture stretched over the whole of its box, as a window's background. It is decoded when
// it is first painted and only the size it is shown at is kept: a large background costs the
// window's start neither the decoding nor the memory of the full-size picture. It is drawn as
// the label draws a pixmap with scaled contents, so it looks the same. Without a picture
// (SetPicture with empty bytes) the label paints whatever it was given itself.
class StretchedPicture : public QLabel {
public:
  using QLabel::QLabel;
  // The picture's PNG bytes; the same bytes again change nothing.
  void SetPicture(const std::string& png);

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  QByteArray png_;
  QPixmap shown_;      // the picture at the size it was last shown
  QSize shownSize_;    // that size, in device pixels (also when the picture could not be read)
};

// A label's caption (a value shown right-aligned, a total, a caption centred) that does not fit
// its box shows its beginning with an ellipsis where it is cut (TextoQueCabe), whatever its
// alignment: clipped by the box, a right-aligned "123.456,78" showed "3.456,78", another number.
// A caption that fits, a wrapped or rich text, and a picture are drawn as the label draws them.
class ElidingLabel : public QLabel {
public:
  using QLabel::QLabel;

protected:
  void paintEvent(QPaintEvent* e) override;
};

// A line edit that shows a value without the focus whole, or its beginning with an ellipsis where
// its box cuts it (again whenever the box or its font changes): scrolled to its caret at the end, a
// number too wide for its box showed its last digits as if they were all of it. Being typed into,
// it shows the text as it is and scrolls it to the caret.
class ElidingLineEdit : public QLineEdit {
public:
  using QLineEdit::QLineEdit;
  // Shows `text`, cut to the box when `cut` (the edit is not being typed into).
  void Show(const QString& text, bool cut);
  // What the line is given to show, before any cut.
  const QString& Whole() const { return whole_; }

protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  // The width the line edit lays its text in: what fits there is drawn without scrolling.
  int Room() const;
  void Fit();
  QString whole_;
  QString shown_;   // what Fit set last
  bool cut_ = false;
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

// The column titles of a grid: a title wider than its column shows its beginning with an ellipsis
// where it is cut, as its cells do; centred, the header cut it on both sides and showed its middle.
class GridHeader : public QHeaderView {
public:
  explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

class GridView : public QTableView {
public:
  GridView(TCustomDBGrid* grid, QWidget* parent);
  void Detach();
  // Follows the dataset: rows, columns, current row. The cells are painted again when the data
  // or the current cell changed, or when `repaint` says so (the grid was invalidated, or
  // everything repaints).
  void SyncFromModel(bool repaint = true);
  TCustomDBGrid* Grid() const { return model_.Grid(); }

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  GridModel model_;
  uint64_t version_ = ~0ull;
  int columns_ = -1;
  int row_ = -1, column_ = -1;
};
