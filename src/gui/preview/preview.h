#pragma once
// The report preview window: the prepared pages one at a time, page navigation, zoom, printing
// through CUPS and saving as PDF. Installed as the report engine's preview, so every screen's
// TReport::ShowReport() opens it modally.
#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;
class TReport;

class ReportPreview : public QDialog {
public:
  explicit ReportPreview(TReport& report, QWidget* parent = nullptr);

  int CurrentPage() const { return page_; }
  void ShowPage(int page);
  // Zoom as a fraction of the paper's real size; 0 fits the page width, -1 the whole page.
  void SetZoom(double zoom);
  void PrintDialog();
  void SaveAsPdf();
  void SaveAsCsv();

  // The zoom the page was last drawn at (the fitted ones worked out).
  double RenderedZoom() const { return rendered_; }

protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void Render();
  double EffectiveZoom() const;

  TReport& rep_;
  int page_ = 0;
  double zoom_ = 0;
  double rendered_ = 0;
  QScrollArea* scroll_;
  QLabel* image_;
  QLabel* pageLabel_;
  QComboBox* zoomBox_;
  QToolButton *first_, *prev_, *next_, *last_;
};

// Makes the report engine show its reports in ReportPreview windows over `parent`.
void InstallReportPreview(QWidget* parent = nullptr);
