#pragma once
// Colours, fonts and pictures of the model in Qt terms, and the replay of a recorded canvas.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QPixmap>
#include <vector>

#include "platform/ui/graphics.h"

class QPainter;

QColor ToQColor(TColor c);
QFont ToQFont(const TFont& f);
// The picture decoded (cached by its bytes); a null pixmap when it cannot be decoded.
QPixmap ToPixmap(const TPicture& p);
// `texto` as it fits in `largura` pixels of `fm`'s font: whole, or its beginning with an ellipsis
// where it is cut (empty when not even that fits), never its end alone.
QString TextoQueCabe(const QFontMetrics& fm, const QString& texto, int largura);
// Draws what a handler recorded on a model canvas; a text too wide for its box shows its
// beginning, cut visibly (TextoQueCabe).
void Replay(QPainter& p, const std::vector<TCanvasOp>& ops);
// The keyboard's place in a grid: a dotted frame inverting what is under it, so it shows on
// any colour a screen paints its cells. A row is framed cell by cell: `abre` draws the left
// side (its first cell), `fecha` the right (its last).
void DesenhaFoco(QPainter& p, const QRect& r, bool abre = true, bool fecha = true);
// Installs text measuring of the model canvas with Qt's fonts.
void InstallMeasuring();
