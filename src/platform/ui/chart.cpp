/*
 * Replacing the bars, even with equal ones, raises the version the window watches.
 */
#include "platform/ui/chart.h"

TChart::TChart(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  Width = 300;
  Height = 200;
  TabStop = false;
}

void TChart::SetBarras(std::vector<TBarra> b) {
  barras_ = std::move(b);
  ++version_;
  Invalidate();
}
