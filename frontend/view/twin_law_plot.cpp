// The twin-index / obliquity plot.
#include "view/twin_law_plot.h"

#include <QCursor>
#include <QToolTip>
#include <QtCharts/QChart>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

// Both series and both axes are handed to one chart, which setChart then passes to the view, so
// the member pointers stay valid only while that chart lives.
TwinLawPlot::TwinLawPlot(QWidget *parent)
    : QChartView(parent), series_(new QScatterSeries), selected_(new QScatterSeries),
      xAxis_(new QValueAxis), yAxis_(new QValueAxis) {
  setObjectName(QStringLiteral("twinLawPlotView"));
  auto *chart = new QChart;
  chart->setTitle(QStringLiteral("Twin index against obliquity of every located pair"));
  chart->legend()->hide();
  series_->setName(QStringLiteral("pairs"));
  series_->setMarkerSize(10);
  selected_->setName(QStringLiteral("selected pair"));
  selected_->setMarkerSize(16);
  selected_->setColor(QColor(220, 40, 40));
  // A series can attach only to axes of the chart it belongs to, so series and axes are added
  // before the attachAxis loop. selected_ is added second and is drawn over the ordinary markers.
  chart->addSeries(series_);
  chart->addSeries(selected_);
  xAxis_->setTitleText(QStringLiteral("Obliquity (°)"));
  yAxis_->setTitleText(QStringLiteral("Twin index"));
  yAxis_->setLabelFormat(QStringLiteral("%d"));
  chart->addAxis(xAxis_, Qt::AlignBottom);
  chart->addAxis(yAxis_, Qt::AlignLeft);
  for (QScatterSeries *s : {series_, selected_}) {
    s->attachAxis(xAxis_);
    s->attachAxis(yAxis_);
  }
  setChart(chart);
  setRenderHint(QPainter::Antialiasing);
  connect(series_, &QScatterSeries::hovered, this, [this](const QPointF &point, bool entered) {
    if (entered)
      QToolTip::showText(QCursor::pos(), describePoint(point), this);
    else
      QToolTip::hideText();
  });
  // Several rows can share one point; only the lowest row index is emitted, and a point that
  // matches no row emits nothing.
  connect(series_, &QScatterSeries::clicked, this, [this](const QPointF &point) {
    const std::vector<int> at = rowsAt(point);
    if (!at.empty())
      emit rowClicked(at.front());
  });
}

void TwinLawPlot::setRows(const std::vector<TwinLawRow> &rows) {
  rows_ = rows;
  QList<QPointF> points;
  // Both maxima start at 1, so an empty table still gives usable axes: 0 to 2 on each.
  double maxObliquity = 1;
  int maxIndex = 1;
  for (const TwinLawRow &row : rows_) {
    points.append(QPointF(row.obliquity, row.twinIndex));
    maxObliquity = std::max(maxObliquity, row.obliquity);
    maxIndex = std::max(maxIndex, row.twinIndex);
  }
  series_->replace(points);
  // The old mark refers to a row of the previous table, so it goes whenever the rows are replaced.
  selected_->clear();
  // Ten percent of headroom, rounded up to a whole degree: 4.2 gives 4.62 and an axis end of 5.
  xAxis_->setRange(0, std::ceil(maxObliquity * 1.1));
  yAxis_->setRange(0, maxIndex + 1);
  // One tick per integer while they fit: a largest index of 5 gives the range 0 to 6 and 7 ticks.
  // From 10 on the count stays at 11.
  yAxis_->setTickCount(std::min(maxIndex + 2, 11));
}

// Matches by coordinates, since a series reports a point and not its row. The tolerance is far
// below any visible distance, so this finds rows that coincide, not close neighbours.
std::vector<int> TwinLawPlot::rowsAt(const QPointF &point) const {
  std::vector<int> at;
  for (int k = 0; k < int(rows_.size()); ++k)
    if (std::fabs(rows_[k].obliquity - point.x()) < 1e-9 &&
        std::fabs(rows_[k].twinIndex - point.y()) < 1e-9)
      at.push_back(k);
  return at;
}

// Gives one line per matching row, in row order, and an empty string when none matches.
QString TwinLawPlot::describePoint(const QPointF &point) const {
  QStringList lines;
  for (int k : rowsAt(point)) {
    const TwinLawRow &row = rows_[k];
    lines.append(QStringLiteral("%1 %2: twin index %3, obliquity %4°%5")
                     .arg(planeText(row.plane), directionText(row.direction))
                     .arg(row.twinIndex)
                     .arg(row.obliquity, 0, 'f', 4)
                     .arg(row.twinning.isEmpty() ? QString()
                                                 : QStringLiteral(", ") + row.twinning));
  }
  return lines.join(QLatin1Char('\n'));
}

// Clearing first means that -1 or any index outside the rows leaves no mark, and that at most one
// point is marked.
void TwinLawPlot::highlightRow(int row) {
  selected_->clear();
  if (row >= 0 && row < int(rows_.size()))
    selected_->append(rows_[row].obliquity, rows_[row].twinIndex);
}
