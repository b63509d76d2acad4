#pragma once
// Colours, fonts and pictures of the model in Qt terms, and the replay of a recorded canvas.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <vector>

#include "platform/ui/graphics.h"

class QPainter;

QColor ToQColor(TColor c);
QFont ToQFont(const TFont& f);
// The picture decoded (cached by its bytes); a null pixmap when it cannot be decoded.
QPixmap ToPixmap(const TPicture& p);
// Draws what a handler recorded on a model canvas.
void Replay(QPainter& p, const std::vector<TCanvasOp>& ops);
// Installs text measuring of the model canvas with Qt's fonts.
void InstallMeasuring();
