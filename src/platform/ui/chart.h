#pragma once
// A bar chart of one series (the stand-in for the charting control of the cash closing): a title
// and bars, each with its label and value. The window draws it; the model only holds the data.
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/controls.h"

class TChart : public TWinControl {
public:
  explicit TChart(TComponent* owner, std::string_view name = {});
  std::string Title;
  using TBarra = std::pair<std::string, double>;
  const std::vector<TBarra>& Barras() const { return barras_; }
  void SetBarras(std::vector<TBarra> b);
  void Clear() { SetBarras({}); }
  // Grows with every change of the bars, so the window redraws only then.
  uint64_t Version() const { return version_; }

private:
  std::vector<TBarra> barras_;
  uint64_t version_ = 0;
};
