#include "gui/chart/grafico.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLocale>
#include <QValueAxis>
#include <algorithm>

#include "platform/ui/chart.h"

namespace gui {

namespace {

// One series of bars with its two axes, made once; a sync replaces the values and labels.
class GraficoView : public QChartView {
public:
  GraficoView(TChart* c, QWidget* host) : QChartView(host) {
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(std::max(c->Width, 200), std::max(c->Height, 120));
    QChart* ch = chart();
    ch->legend()->hide();
    ch->setMargins(QMargins(8, 4, 8, 4));
    // Numbers as the screens write them: decimal comma, thousands point.
    ch->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ch->setLocalizeNumbers(true);
    set = new QBarSet(QString());
    serie = new QBarSeries();
    serie->append(set);
    serie->setLabelsVisible(true);
    serie->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    serie->setLabelsFormat("@value");
    ch->addSeries(serie);
    x = new QBarCategoryAxis();
    ch->addAxis(x, Qt::AlignBottom);
    serie->attachAxis(x);
    y = new QValueAxis();
    y->setLabelFormat("%.0f");
    ch->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(y);
  }
  uint64_t version = ~0ull;
  QBarSet* set;
  QBarSeries* serie;
  QBarCategoryAxis* x;
  QValueAxis* y;
};

}  // namespace

QWidget* CriaGrafico(TChart* c, QWidget* host) { return new GraficoView(c, host); }

void SincronizaGrafico(TChart* c, QWidget* w) {
  auto* v = static_cast<GraficoView*>(w);
  if (v->version == c->Version()) return;
  v->version = c->Version();
  v->chart()->setTitle(QString::fromStdString(c->Title));
  QList<qreal> valores;
  QStringList rotulos;
  double max = 0;
  for (const auto& [rotulo, valor] : c->Barras()) {
    valores << valor;
    rotulos << QString::fromStdString(rotulo);
    max = std::max(max, valor);
  }
  v->set->remove(0, v->set->count());
  v->set->append(valores);
  v->x->setCategories(rotulos);
  v->y->setRange(0, max > 0 ? max * 1.1 : 1);
  v->y->applyNiceNumbers();
}

}  // namespace gui
