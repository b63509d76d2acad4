#pragma once
// The window side of TChart: a Qt Charts bar chart that follows the model's bars.
class QWidget;
class TChart;

namespace gui {
QWidget* CriaGrafico(TChart* c, QWidget* host);
// Redraws the bars when the model's changed since the last sync.
void SincronizaGrafico(TChart* c, QWidget* w);
}  // namespace gui
