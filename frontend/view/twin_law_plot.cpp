// The twin-index / obliquity plot.
#include "view/twin_law_plot.h"

#include <QCursor>
#include <QKeyEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <QtCharts/QChart>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace {

// Plots the kept rows as points and finds the rows again from a point's coordinates. setRows and
// setKept both go through redraw(), which replaces the points, puts the highlight back and resets
// the zoom. A change of either axis range, by zooming or by resetZoom, leads to placeTicks, which
// picks new round steps. The series carry no row numbers, so hovering and clicking look the rows
// up by value in rowsAt.
constexpr int kTicks = 8;  // about this many steps along an axis

}  // namespace

TwinLawPlot::TwinLawPlot(QWidget *parent)
    : QChartView(parent), series_(new QScatterSeries), selected_(new QScatterSeries),
      xAxis_(new QValueAxis), yAxis_(new QValueAxis) {
  setObjectName(QStringLiteral("twinLawPlotView"));
  auto *chart = new QChart;
  chart->setTitle(QStringLiteral("Twin index against obliquity"));
  chart->legend()->hide();
  series_->setName(QStringLiteral("pairs"));
  series_->setMarkerSize(10);
  selected_->setName(QStringLiteral("selected pair"));
  selected_->setMarkerSize(16);
  selected_->setColor(QColor(220, 40, 40));
  // The chart takes ownership of the series and axes added to it, so the member pointers are only
  // borrowed. The selected series comes second and is drawn over the other.
  chart->addSeries(series_);
  chart->addSeries(selected_);
  xAxis_->setTitleText(QStringLiteral("Obliquity (°)"));
  yAxis_->setTitleText(QStringLiteral("Twin index"));
  // Ticks at multiples of a round step from zero: whole numbers on the twin-index axis.
  for (QValueAxis *axis : {xAxis_, yAxis_}) {
    axis->setRange(0, 1);
    axis->setTickInterval(1);  // before the type: a step of zero would never end
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setMinorTickCount(0);
  }
  yAxis_->setLabelFormat(QStringLiteral("%d"));
  chart->addAxis(xAxis_, Qt::AlignBottom);
  chart->addAxis(yAxis_, Qt::AlignLeft);
  for (QScatterSeries *s : {series_, selected_}) {
    // A series can be attached only to axes already in its chart, hence after addSeries and
    // addAxis.
    s->attachAxis(xAxis_);
    s->attachAxis(yAxis_);
  }
  setChart(chart);
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::RectangleRubberBand);
  setToolTip(QStringLiteral("Drag a rectangle or turn the wheel to zoom; Home or Reset zoom "
                            "shows every point. Click a point to select its pair in the table."));
  for (QValueAxis *axis : {xAxis_, yAxis_})
    connect(axis, &QValueAxis::rangeChanged, this, [this]() { placeTicks(); });
  // The selected pair's marker lies over its point: it names the pair as well.
  for (QScatterSeries *s : {series_, selected_}) {
    connect(s, &QScatterSeries::hovered, this, &TwinLawPlot::showPointTip);
    connect(s, &QScatterSeries::clicked, this, [this](const QPointF &point) {
      // Several pairs may share one point; the first in table order is reported, and nothing if no
      // drawn row matches.
      const std::vector<int> at = rowsAt(point);
      if (!at.empty())
        emit rowClicked(at.front());
    });
  }
}

double TwinLawPlot::niceStep(double span, int ticks, bool whole) {
  // Also catches NaN, and keeps log10 below from a zero or negative argument.
  if (!(span > 0))
    return 1;
  const double raw = span / std::max(ticks, 1);
  // A span of 37 over 8 ticks gives raw = 4.625 and power = 1; 1 and 2 are too small, so the step
  // is 5.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) {
      step = m * power;
      break;
    }
  // A span of 3 over 8 ticks gives 0.5, which becomes 1, so integer labels do not repeat.
  return whole ? std::max(1.0, std::round(step)) : step;
}

void TwinLawPlot::placeTicks() {
  // placeTicks is itself called on range changes; the flag stops a nested call should setting the
  // ticks cause one.
  if (placingTicks_)
    return;
  placingTicks_ = true;
  const double xStep = niceStep(xAxis_->max() - xAxis_->min(), kTicks, false);
  xAxis_->setTickInterval(xStep);
  // As many decimals as the step needs.
  const int decimals = std::max(0, int(std::ceil(-std::log10(xStep) - 1e-9)));
  xAxis_->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
  yAxis_->setTickInterval(niceStep(yAxis_->max() - yAxis_->min(), kTicks, true));
  placingTicks_ = false;
}

void TwinLawPlot::setRows(const std::vector<TwinLawRow> &rows, const std::vector<bool> &kept) {
  rows_ = rows;
  kept_ = kept.empty() ? std::vector<bool>(rows_.size(), true) : kept;
  kept_.resize(rows_.size(), false);
  // The old index refers to the previous rows and would mark an unrelated pair.
  highlighted_ = -1;
  redraw();
}

void TwinLawPlot::setKept(const std::vector<bool> &kept) {
  // An empty list hides all rows here. highlighted_ is kept, since the row numbering has not
  // changed.
  kept_ = kept;
  kept_.resize(rows_.size(), false);
  redraw();
}

void TwinLawPlot::redraw() {
  QList<QPointF> points;
  for (std::size_t k = 0; k < rows_.size(); ++k)
    if (kept_[k])
      points.append(QPointF(rows_[k].obliquity, rows_[k].twinIndex));
  series_->replace(points);
  highlightRow(highlighted_);
  resetZoom();
}

void TwinLawPlot::resetZoom() {
  // Comes first: zoomReset brings back the ranges from before zooming and would undo those set
  // below.
  chart()->zoomReset();
  double maxObliquity = 0;
  int maxIndex = 1;
  for (const QPointF &p : series_->points()) {
    maxObliquity = std::max(maxObliquity, p.x());
    maxIndex = std::max(maxIndex, int(p.y()));
  }
  // From zero to a step past the largest value, so that no point sits on the frame.
  const double xStep = niceStep(std::max(maxObliquity, 0.1), kTicks, false);
  // A largest obliquity of 3.2 gives step 0.5 and upper end 3.5; one of exactly 4.0, lying on a
  // tick, still gets 4.5.
  xAxis_->setRange(0, (std::floor(maxObliquity / xStep) + 1) * xStep);
  const double yStep = niceStep(maxIndex, kTicks, true);
  yAxis_->setRange(0, (std::floor(maxIndex / yStep) + 1) * yStep);
  // Called outright because setRange sends no signal when the range stays the same.
  placeTicks();
}

void TwinLawPlot::zoomAt(const QPointF &viewPoint, double factor) {
  if (!(factor > 0))
    return;
  const QRectF area = chart()->plotArea();
  const QPointF at = chart()->mapFromScene(mapToScene(viewPoint.toPoint()));
  if (!area.contains(at))
    return;
  // The point under the cursor stays where it is.
  QRectF zoomed(0, 0, area.width() / factor, area.height() / factor);
  // With an area from 0 to 100, the cursor at 20 and factor 2, the centre is 20 + 30 / 2 = 35 and
  // the new span 10 to 60. The cursor is a fifth of the way along both before and after.
  zoomed.moveCenter(QPointF(at.x() + (area.center().x() - at.x()) / factor,
                            at.y() + (area.center().y() - at.y()) / factor));
  chart()->zoomIn(zoomed);
}

void TwinLawPlot::wheelEvent(QWheelEvent *event) {
  // Qt reports 120 for one notch of a usual wheel. A notch back scales by 1 / 1.25 and so cancels
  // a notch forward.
  const double steps = event->angleDelta().y() / 120.0;
  // A purely horizontal turn is left to the parent widget.
  if (steps == 0) {
    event->ignore();
    return;
  }
  zoomAt(event->position(), std::pow(1.25, steps));
  event->accept();
}

void TwinLawPlot::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Home) {
    resetZoom();
    return;
  }
  QChartView::keyPressEvent(event);
}

std::vector<int> TwinLawPlot::rowsAt(const QPointF &point) const {
  // Hidden rows are passed over, so a tooltip or click never names a pair the filters removed. The
  // small tolerance absorbs rounding in the coordinates.
  std::vector<int> at;
  for (int k = 0; k < int(rows_.size()); ++k)
    if (kept_[std::size_t(k)] && std::fabs(rows_[k].obliquity - point.x()) < 1e-9 &&
        std::fabs(rows_[k].twinIndex - point.y()) < 1e-9)
      at.push_back(k);
  return at;
}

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

void TwinLawPlot::showPointTip(const QPointF &point, bool entered) {
  if (entered)
    QToolTip::showText(QCursor::pos(), describePoint(point), this);
  else
    QToolTip::hideText();
}

void TwinLawPlot::highlightRow(int row) {
  // Remembered even when the row is hidden, so that redraw() marks it again once the filters let
  // it through.
  highlighted_ = row;
  selected_->clear();
  if (row >= 0 && row < int(rows_.size()) && kept_[std::size_t(row)])
    selected_->append(rows_[row].obliquity, rows_[row].twinIndex);
}
