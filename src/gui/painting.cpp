#include "gui/painting.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <map>

#include "platform/ui/graphics.h"

QColor ToQColor(TColor c) {
  TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QFont ToQFont(const TFont& f) {
  QFont q(QString::fromStdString(f.Name));
  // The screens were designed in 96-dpi points; the same point size reads alike here.
  q.setPointSizeF(f.Size > 0 ? f.Size : 8);
  q.setBold(f.Style & fsBold);
  q.setItalic(f.Style & fsItalic);
  q.setUnderline(f.Style & fsUnderline);
  q.setStrikeOut(f.Style & fsStrikeOut);
  return q;
}

void DesenhaFoco(QPainter& p, const QRect& r, bool abre, bool fecha) {
  if (r.width() < 3 || r.height() < 3) return;
  p.save();
  p.setClipRect(r);
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(QPen(Qt::white, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  const int x0 = r.left(), x1 = r.right(), y0 = r.top(), y1 = r.bottom();
  p.drawLine(x0, y0, x1, y0);
  p.drawLine(x0, y1, x1, y1);
  // The sides between the top and bottom lines: a corner inverted twice would vanish.
  if (abre) p.drawLine(x0, y0 + 1, x0, y1 - 1);
  if (fecha) p.drawLine(x1, y0 + 1, x1, y1 - 1);
  p.restore();
}

QPixmap ToPixmap(const TPicture& pic) {
  static std::map<std::string, QPixmap> cache;
  if (pic.Empty()) return QPixmap();
  auto it = cache.find(pic.Png());
  if (it != cache.end()) return it->second;
  QPixmap px;
  px.loadFromData(reinterpret_cast<const uchar*>(pic.Png().data()), uint(pic.Png().size()));
  if (cache.size() > 64) cache.clear();
  cache.emplace(pic.Png(), px);
  return px;
}

namespace {
Qt::Alignment AlignmentOf(unsigned flags) {
  Qt::Alignment a = Qt::AlignLeft;
  if (flags & DT_CENTER) a = Qt::AlignHCenter;
  else if (flags & DT_RIGHT) a = Qt::AlignRight;
  if (flags & DT_VCENTER) a |= Qt::AlignVCenter;
  else if (flags & DT_BOTTOM) a |= Qt::AlignBottom;
  else a |= Qt::AlignTop;
  return a;
}
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
}  // namespace

QString TextoQueCabe(const QFontMetrics& fm, const QString& texto, int largura) {
  if (fm.horizontalAdvance(texto) <= largura) return texto;
  return fm.elidedText(texto, Qt::ElideRight, std::max(largura, 0));
}

void Replay(QPainter& p, const std::vector<TCanvasOp>& ops) {
  for (const TCanvasOp& op : ops) {
    switch (op.kind) {
      case TCanvasOp::FillRect: p.fillRect(ToQRect(op.rect), ToQColor(op.color)); break;
      case TCanvasOp::FrameRect:
        p.setPen(ToQColor(op.color));
        p.setBrush(Qt::NoBrush);
        p.drawRect(ToQRect(op.rect).adjusted(0, 0, -1, -1));
        break;
      case TCanvasOp::TextOut:
      case TCanvasOp::DrawText: {
        p.save();
        p.setFont(ToQFont(op.font));
        QFontMetrics fm(p.font());
        QString text = QString::fromStdString(op.text);
        QRect r;
        Qt::Alignment align;
        if (op.kind == TCanvasOp::TextOut) {
          r = QRect(op.x, op.y, fm.horizontalAdvance(text) + 1, fm.height());
          align = Qt::AlignLeft | Qt::AlignTop;
          if (op.rect.Width() > 0) {
            const QRect clip = ToQRect(op.rect);
            p.setClipRect(clip);
            // A text that runs past its clip starts at the clip's left edge, cut visibly at its
            // end: clipped at its start, "123.456,78" read "3.456,78".
            if (r.left() < clip.left() || r.right() > clip.right()) {
              r.moveLeft(std::max(r.left(), clip.left()));
              text = TextoQueCabe(fm, text, clip.right() + 1 - r.left());
            }
          }
        } else {
          r = ToQRect(op.rect);
          align = AlignmentOf(op.flags);
          p.setClipRect(r);
          // A text wider than its box (a value in a narrow column) shows its beginning and an
          // ellipsis where it is cut, whatever its alignment: right-aligned, the box cut off its
          // first digits and showed another number ("3.456,78" for "123.456,78").
          if ((op.flags & DT_SINGLELINE) && fm.horizontalAdvance(text) > r.width()) {
            text = TextoQueCabe(fm, text, r.width());
            align = Qt::AlignLeft | (align & Qt::AlignVertical_Mask);
          }
        }
        if (op.textBackground != clNone) {
          QRect bg = op.kind == TCanvasOp::TextOut ? r : fm.boundingRect(r, int(align), text);
          p.fillRect(bg, ToQColor(op.textBackground));
        }
        p.setPen(ToQColor(op.font.Color));
        p.drawText(r, int(align) | Qt::TextSingleLine, text);
        p.restore();
        break;
      }
      case TCanvasOp::Draw:
        if (op.picture) p.drawPixmap(op.x, op.y, ToPixmap(*op.picture));
        break;
    }
  }
}

void InstallMeasuring() {
  TCanvas::MeasureWidth = [](const TFont& f, const std::string& s) {
    return QFontMetrics(ToQFont(f)).horizontalAdvance(QString::fromStdString(s));
  };
  TCanvas::MeasureHeight = [](const TFont& f) { return QFontMetrics(ToQFont(f)).height(); };
}
