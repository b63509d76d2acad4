/*
 * Each way of moving or zooming sets page_ or zoom_ and ends in Render, which has the report draw
 * that page as a bitmap at the effective zoom and hands it to the label inside the scroll area.
 * The fitted zooms are worked out from the viewport, so its resizes lead back to Render too.
 * Printing and saving go straight to the report, whatever page or zoom is showing. The report is
 * held by reference and must outlive the window.
 */
#include "gui/preview/preview.h"

#include <QApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/ativacao.h"
#include "platform/report/report.h"

namespace {

constexpr double kScreenDpi = 96.0;
constexpr int kMargin = 8;                  // around the page in the scroll area
constexpr int kFrame = 8, kTitleBar = 32;   // room left for the window's frame
// Runs parallel to kZoomNames: the combo box's index picks the value here, so both tables need the
// same order and length. 0 and -1 are the fitted modes, not factors.
const double kZooms[] = {0, -1, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
const char* const kZoomNames[] = {"Largura da página", "Página inteira", "50%", "75%", "100%", "125%", "150%", "200%"};

QToolButton* Button(const QString& text, const QString& tip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setToolTip(tip);
  b->setAutoRaise(true);
  return b;
}

}  // namespace

ReportPreview::ReportPreview(TReport& report, QWidget* parent) : QDialog(parent), rep_(report) {
  std::string title = rep_.DocumentTitle();
  setWindowTitle(QString::fromUtf8(title.empty() ? "Visualização de relatório" : title.c_str()));
  // The window takes the screen's available area (a 768-line screen included), leaving room
  // for the window's frame; the page then fits it by the zoom chosen.
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  QRect room = avail.adjusted(kFrame, kTitleBar, -kFrame, -kFrame);
  // With 1366x768 available at the origin, room is 1350x728: the window becomes 1200x728 and is
  // moved to x = (1366 - 1200) / 2 = 83, y = 32.
  resize(std::min(room.width(), 1200), room.height());
  move(avail.left() + (avail.width() - width()) / 2, room.top());

  auto* bar = new QHBoxLayout;
  first_ = Button("|<", QString::fromUtf8("Primeira página (Home)"), this);
  prev_ = Button("<", QString::fromUtf8("Página anterior (PgUp)"), this);
  pageLabel_ = new QLabel(this);
  next_ = Button(">", QString::fromUtf8("Próxima página (PgDn)"), this);
  last_ = Button(">|", QString::fromUtf8("Última página (End)"), this);
  zoomBox_ = new QComboBox(this);
  for (const char* n : kZoomNames) zoomBox_->addItem(QString::fromUtf8(n));
  auto* print = new QPushButton(QString::fromUtf8("Imprimir..."), this);
  auto* pdf = new QPushButton(QString::fromUtf8("Salvar PDF..."), this);
  auto* csv = new QPushButton(QString::fromUtf8("Salvar CSV..."), this);
  csv->setVisible(rep_.CsvSeparator != 0);
  auto* close = new QPushButton(QString::fromUtf8("Fechar"), this);
  for (QWidget* w : std::initializer_list<QWidget*>{first_, prev_, pageLabel_, next_, last_})
    bar->addWidget(w);
  bar->addSpacing(16);
  bar->addWidget(new QLabel(QString::fromUtf8("Zoom:"), this));
  bar->addWidget(zoomBox_);
  bar->addStretch();
  bar->addWidget(print);
  bar->addWidget(pdf);
  bar->addWidget(csv);
  bar->addWidget(close);

  image_ = new QLabel(this);
  image_->setAlignment(Qt::AlignCenter);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(image_);
  // The label grows to fill the viewport, which centres a small page; a larger one keeps its
  // pixmap's size and brings the scroll bars.
  scroll_->setWidgetResizable(true);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  // The fitted zooms follow the room the page has, known only once the window is laid out.
  scroll_->viewport()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(scroll_, 1);

  connect(first_, &QToolButton::clicked, this, [this] { ShowPage(0); });
  connect(prev_, &QToolButton::clicked, this, [this] { ShowPage(page_ - 1); });
  connect(next_, &QToolButton::clicked, this, [this] { ShowPage(page_ + 1); });
  connect(last_, &QToolButton::clicked, this, [this] { ShowPage(rep_.PageCount() - 1); });
  // activated comes from the user's choice alone, so the setCurrentIndex in SetZoom does not call
  // back here.
  connect(zoomBox_, &QComboBox::activated, this, [this](int i) { SetZoom(kZooms[i]); });
  connect(print, &QPushButton::clicked, this, [this] { PrintDialog(); });
  connect(pdf, &QPushButton::clicked, this, [this] { SaveAsPdf(); });
  connect(csv, &QPushButton::clicked, this, [this] { SaveAsCsv(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // Push buttons in a dialog are auto-default, and Enter would otherwise press one of them.
  for (QPushButton* b : {print, pdf, csv, close}) b->setAutoDefault(false);

  // Comes last because it uses the label, buttons and scroll area made above.
  ShowPage(0);
}

double ReportPreview::EffectiveZoom() const {
  if (zoom_ > 0) return zoom_;
  // Fit: the paper's size in screen pixels at 100 % against the room the scroll area offers
  // without scroll bars. The whole page fits both ways; the page width leaves the vertical
  // bar its place when the page is taller than the room, so no horizontal bar appears.
  QSize room = scroll_->maximumViewportSize() - QSize(2 * kMargin, 2 * kMargin);
  // Points are 1/72 inch: A4, about 595x842 pt, gives 793x1123 pixels at 100 %.
  double w = rep_.PageWidthPt() / 72.0 * kScreenDpi, h = rep_.PageHeightPt() / 72.0 * kScreenDpi;
  if (w <= 0 || h <= 0 || room.width() <= 0 || room.height() <= 0) return 1;
  double fit = room.width() / w;
  // For that A4 page in a room of 1100x600, the width alone gives 1.39. The whole page takes
  // min(1.39, 0.53) = 0.53. For the page width, 1123 * 1.39 is taller than 616, so a 16-pixel bar
  // is taken off first: 1084 / 793 = 1.37.
  if (zoom_ < 0) fit = std::min(fit, room.height() / h);
  else if (h * fit > room.height() + 2 * kMargin)
    fit = (room.width() - scroll_->verticalScrollBar()->sizeHint().width()) / w;
  // The floor also covers a room narrower than the scroll bar, where fit would be negative.
  return std::max(0.1, fit);
}

bool ReportPreview::eventFilter(QObject* o, QEvent* e) {
  if (o == scroll_->viewport() && e->type() == QEvent::Resize && zoom_ <= 0) {
    double z = EffectiveZoom();
    // Drawing may show or hide a scroll bar and so resize the viewport again; the unchanged zoom
    // then ends the cycle.
    if (std::abs(z - rendered_) > 1e-6) Render();
  }
  return QDialog::eventFilter(o, e);
}

void ReportPreview::Render() {
  if (rep_.PageCount() == 0) {
    image_->setText(QString::fromUtf8("Relatório sem páginas"));
    return;
  }
  double ratio = devicePixelRatioF();
  rendered_ = EffectiveZoom();
  // The bitmap is made in physical pixels: zoom 1.5 on a screen of ratio 2 asks for 288 dpi, and
  // the pixmap's ratio below brings it back to the intended size.
  TPageImage img = rep_.RenderPage(page_, kScreenDpi * rendered_ * ratio);
  QImage q(img.pixels.data(), img.width, img.height, img.stride, QImage::Format_ARGB32_Premultiplied);
  // q only borrows img's buffer, which goes at the end of this method; the copy gives the pixels
  // their own storage.
  QPixmap pix = QPixmap::fromImage(q.copy());
  pix.setDevicePixelRatio(ratio);
  image_->setPixmap(pix);
}

void ReportPreview::ShowPage(int page) {
  int count = rep_.PageCount();
  // Callers pass page_ - 1, page_ + 1 or PageCount() - 1 unchecked and rely on this clamp. The
  // inner max keeps the upper bound at 0 for an empty report, as std::clamp needs bounds in order.
  page_ = std::clamp(page, 0, std::max(0, count - 1));
  pageLabel_->setText(QString::fromUtf8("Página %1 de %2").arg(count ? page_ + 1 : 0).arg(count));
  first_->setEnabled(page_ > 0);
  prev_->setEnabled(page_ > 0);
  next_->setEnabled(page_ + 1 < count);
  last_->setEnabled(page_ + 1 < count);
  Render();
  scroll_->verticalScrollBar()->setValue(0);
}

void ReportPreview::SetZoom(double zoom) {
  zoom_ = zoom;
  // Exact comparison suffices for values taken from the table. Another zoom leaves the box as it
  // was: 1.25 selects "125%", 1.5625 selects nothing new.
  for (int i = 0; i < zoomBox_->count(); ++i)
    if (kZooms[i] == zoom) zoomBox_->setCurrentIndex(i);
  Render();
}

void ReportPreview::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_PageDown: ShowPage(page_ + 1); return;
    case Qt::Key_PageUp: ShowPage(page_ - 1); return;
    case Qt::Key_Home: ShowPage(0); return;
    case Qt::Key_End: ShowPage(rep_.PageCount() - 1); return;
    // Steps start from the zoom in effect, so a fitted page grows from the size seen: 0.53 becomes
    // about 0.66. The result is positive, hence fixed, and later resizes no longer refit it.
    case Qt::Key_Plus: SetZoom(std::min(4.0, EffectiveZoom() * 1.25)); return;
    case Qt::Key_Minus: SetZoom(std::max(0.25, EffectiveZoom() / 1.25)); return;
    default: QDialog::keyPressEvent(e);
  }
}


void ReportPreview::PrintDialog() {
  std::vector<std::string> printers = TReport::Printers();
  if (printers.empty()) {
    QMessageBox::information(this, windowTitle(), QString::fromUtf8("Nenhuma impressora disponível !!!"));
    return;
  }
  QDialog dlg(this);
  dlg.setWindowTitle(QString::fromUtf8("Imprimir"));
  auto* form = new QFormLayout(&dlg);
  auto* printer = new QComboBox(&dlg);
  std::string def = TReport::DefaultPrinter();
  for (auto& p : printers) {
    printer->addItem(QString::fromStdString(p));
    // The item just added is the last one; when no name matches the default, the first printer
    // stays selected.
    if (p == def) printer->setCurrentIndex(printer->count() - 1);
  }
  auto* copies = new QSpinBox(&dlg);
  copies->setRange(1, 99);
  form->addRow(QString::fromUtf8("Impressora:"), printer);
  form->addRow(QString::fromUtf8("Cópias:"), copies);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Imprimir"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Cancelar"));
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  if (dlg.exec() != QDialog::Accepted) return;
  try {
    // Override cursors stack, so each path restores this one exactly once, on failure before the
    // message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rep_.Print(printer->currentText().toStdString(), copies->value());
    QApplication::restoreOverrideCursor();
  } catch (const std::exception& ex) {
    QApplication::restoreOverrideCursor();
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(ex.what()));
  }
}

void ReportPreview::SaveAsPdf() {
  QString name = QFileDialog::getSaveFileName(this, QString::fromUtf8("Salvar como PDF"),
                                              QString::fromUtf8("relatorio.pdf"), "PDF (*.pdf)");
  // An empty name means the dialog was cancelled.
  if (name.isEmpty()) return;
  if (!name.endsWith(".pdf", Qt::CaseInsensitive)) name += ".pdf";
  try {
    rep_.SaveToPDF(name.toStdString());
  } catch (const std::exception& ex) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(ex.what()));
  }
}

void ReportPreview::SaveAsCsv() {
  QString name = QFileDialog::getSaveFileName(this, QString::fromUtf8("Salvar como CSV"),
                                              QString::fromUtf8("relatorio.csv"), "CSV (*.csv)");
  if (name.isEmpty()) return;
  if (!name.endsWith(".csv", Qt::CaseInsensitive)) name += ".csv";
  try {
    // The same separator decides in the constructor whether the CSV button is visible; 0 hides it.
    rep_.SaveToCSV(name.toStdString(), rep_.CsvSeparator);
  } catch (const std::exception& ex) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(ex.what()));
  }
}

void InstallReportPreview(QWidget* parent) {
  // The handler keeps the bare pointer, so a non-null parent must live as long as the handler may
  // be called. With null, the window active at each opening is used.
  TReport::SetPreviewHandler([parent](TReport& rep) {
    // The report's screen takes the keyboard again when the preview closes.
    DevolveAtivacao devolve;
    // Declared after devolve, so the preview is destroyed first. exec blocks until it closes,
    // which keeps rep valid throughout.
    ReportPreview dlg(rep, parent ? parent : QApplication::activeWindow());
    dlg.exec();
  });
}
