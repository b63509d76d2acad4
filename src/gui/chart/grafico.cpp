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

// The series of bars and its two axes, made once with the view (a child of it, found through
// a property); a sync replaces the values and labels. The view is not subclassed: Qt Charts is
// loaded on first use (cmake/LazyLib.cmake), which reaches its functions but not its class
// data (type information, meta-objects) that a subclass would link to.
struct Estado : QObject {
  explicit Estado(QObject* dono) : QObject(dono) {}
  uint64_t version = ~0ull;
  QBarSet* set = nullptr;
  QBarSeries* serie = nullptr;
  QBarCategoryAxis* x = nullptr;
  QValueAxis* y = nullptr;
};

constexpr const char* kEstado = "quirel_grafico";

}  // namespace

QWidget* CriaGrafico(TChart* c, QWidget* host) {
  auto* v = new QChartView(host);
  v->setRenderHint(QPainter::Antialiasing);
  v->setMinimumSize(std::max(c->Width, 200), std::max(c->Height, 120));
  QChart* ch = v->chart();
  ch->legend()->hide();
  ch->setMargins(QMargins(8, 4, 8, 4));
  // Numbers as the screens write them: decimal comma, thousands point.
  ch->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  ch->setLocalizeNumbers(true);
  auto* e = new Estado(v);
  e->set = new QBarSet(QString());
  e->serie = new QBarSeries();
  e->serie->append(e->set);
  e->serie->setLabelsVisible(true);
  e->serie->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  e->serie->setLabelsFormat("@value");
  ch->addSeries(e->serie);
  e->x = new QBarCategoryAxis();
  ch->addAxis(e->x, Qt::AlignBottom);
  e->serie->attachAxis(e->x);
  e->y = new QValueAxis();
  e->y->setLabelFormat("%.0f");
  ch->addAxis(e->y, Qt::AlignLeft);
  e->serie->attachAxis(e->y);
  v->setProperty(kEstado, QVariant::fromValue(static_cast<void*>(e)));
  return v;
}

void SincronizaGrafico(TChart* c, QWidget* w) {
  auto* v = static_cast<QChartView*>(w);
  auto* e = static_cast<Estado*>(v->property(kEstado).value<void*>());
  if (!e || e->version == c->Version()) return;
  e->version = c->Version();
  v->chart()->setTitle(QString::fromStdString(c->Title));
  QList<qreal> valores;
  QStringList rotulos;
  double max = 0;
  for (const auto& [rotulo, valor] : c->Barras()) {
    valores << valor;
    rotulos << QString::fromStdString(rotulo);
    max = std::max(max, valor);
  }
  e->set->remove(0, e->set->count());
  e->set->append(valores);
  e->x->setCategories(rotulos);
  e->y->setRange(0, max > 0 ? max * 1.1 : 1);
  e->y->applyNiceNumbers();
}

}  // namespace gui
