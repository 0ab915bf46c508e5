// The stereogram's poles, symmetry elements and drawing.
#include "view/stereogram_view.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPair>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "view/stereographic.h"

namespace {

// Turns the kept table rows into poles in a unit disc and draws them over the symmetry of one
// crystal. setRows and setKept store their input and end in rebuild(), which computes poles, arcs,
// axes and the twin index range once and then asks for a repaint. Painting and hit testing only
// read those results, and both go through toWidget, so what is drawn and what the mouse finds
// agree. Poles hold indices into rows_, so a change of rows_ has to be followed by rebuild().
constexpr int kMargin = 28;
constexpr double kPoleRadius = 6;

}  // namespace

StereogramView::StereogramView(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("stereogramView"));
  // Without tracking, Qt delivers move events only while a button is held, and hovering would show
  // no tooltip.
  setMouseTracking(true);
  setMinimumSize(240, 240);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setToolTip(QString());
}

void StereogramView::setRows(const std::vector<TwinLawRow> &rows,
                             const std::vector<RecordCrystal> &crystals,
                             const std::vector<bool> &kept) {
  rows_ = rows;
  crystals_ = crystals;
  cells_.clear();
  // A crystal without a usable cell still gets an entry, an empty one, so that index record - 1
  // fits both crystals_ and cells_.
  for (const RecordCrystal &crystal : crystals_)
    cells_.push_back(crystal.hasCell ? cartesianCell(crystal.cell) : std::nullopt);
  kept_ = kept.empty() ? std::vector<bool>(rows_.size(), true) : kept;
  // Flags missing at the end count as false: two flags for five rows leave the last three hidden.
  kept_.resize(rows_.size(), false);
  rebuild();
}

void StereogramView::setKept(const std::vector<bool> &kept) {
  // An empty list here hides every row, whereas in setRows it shows them all.
  kept_ = kept;
  kept_.resize(rows_.size(), false);
  rebuild();
}

void StereogramView::rebuild() {
  poles_.clear();
  mirrors_.clear();
  axes_.clear();
  minIndex_ = maxIndex_ = 1;
  bool first = true;
  int symmetryRecord = 0;  // the record whose symmetry is drawn: that of the first pole
  QHash<QPair<qint64, qint64>, int> poleOf;
  for (std::size_t k = 0; k < rows_.size(); ++k) {
    const TwinLawRow &row = rows_[k];
    // Record numbers start at 1, so 0 or a number past the last crystal has no cell to project
    // with.
    if (!kept_[k] || row.record < 1 || row.record > int(crystals_.size()))
      continue;
    const std::optional<CartesianCell> &cell = cells_[std::size_t(row.record - 1)];
    if (!cell)
      continue;
    // The twin element: the plane of a reflexion twin, the axis of a rotation twin.
    const bool axis = row.elementKind == QStringLiteral("axis");
    const std::optional<QPointF> at = projectPole(axis ? directionVector(*cell, row.direction)
                                                       : planeNormal(*cell, row.plane));
    if (!at)
      continue;
    // Only a row that gave a pole gets here, so the chosen record is known to have a cell.
    if (symmetryRecord == 0)
      symmetryRecord = row.record;
    // Pairs of one twin element share its pole (found by its place, to a millionth).
    const QPair<qint64, qint64> key(qRound64(at->x() * 1e6), qRound64(at->y() * 1e6));
    // Coordinates 0.2500001 and 0.2500004 both round to 250000 and so meet in one pole.
    const auto same = poleOf.constFind(key);
    if (same != poleOf.constEnd()) {
      Pole &pole = poles_[std::size_t(*same)];
      // k only grows, so the rows of a pole stay in table order and its front is the first of
      // them, the one a click reports.
      pole.rows.push_back(int(k));
      pole.twinIndex = std::min(pole.twinIndex, row.twinIndex);
    } else {
      poleOf.insert(key, int(poles_.size()));
      poles_.push_back({*at, {int(k)}, row.twinIndex});
    }
  }
  // The colours span the twin indices the poles show (a pole takes its smallest).
  for (const Pole &pole : poles_) {
    // The first pole replaces the starting value 1; otherwise a range of 3 to 7 would be stretched
    // to begin at 1.
    minIndex_ = first ? pole.twinIndex : std::min(minIndex_, pole.twinIndex);
    maxIndex_ = first ? pole.twinIndex : std::max(maxIndex_, pole.twinIndex);
    first = false;
  }
  if (symmetryRecord > 0) {
    const RecordCrystal &crystal = crystals_[std::size_t(symmetryRecord - 1)];
    // The optional can be dereferenced because symmetryRecord is set only after the check of this
    // cell.
    const CartesianCell &cell = *cells_[std::size_t(symmetryRecord - 1)];
    for (const IndexTriple &plane : crystal.mirrorPlanes)
      for (QVector<QPointF> &arc : greatCircleArcs(planeNormal(cell, plane)))
        mirrors_.push_back(std::move(arc));
    for (const auto &[axis, order] : crystal.rotationAxes)
      if (const std::optional<QPointF> at = projectPole(directionVector(cell, axis)))
        axes_.push_back({*at, order});
  }
  update();
}

QPointF StereogramView::toWidget(const QPointF &disc) const {
  // The disc fits the shorter side less the margin: 240 by 300 pixels give 120 - 28 = 92. The
  // floor of 10 keeps the radius positive in a tiny widget.
  const double radius = std::max(10.0, std::min(width(), height()) / 2.0 - kMargin);
  const QPointF centre(width() / 2.0, height() / 2.0);
  // y is negated because it points up in the disc and down in the widget.
  return centre + QPointF(disc.x() * radius, -disc.y() * radius);
}

QColor StereogramView::colourOf(int twinIndex) const {
  // From blue (the smallest twin index) to red (the largest).
  const double t = maxIndex_ > minIndex_ ? double(twinIndex - minIndex_) / (maxIndex_ - minIndex_) : 0;
  // With indices 1 to 5, index 3 gives t = 0.5 and hue 0.33, a green. A single index gives t = 0,
  // blue, and avoids a division by zero.
  return QColor::fromHsvF(0.66 * (1 - t), 0.85, 0.9);
}

int StereogramView::poleAt(const QPoint &point) const {
  int best = -1;
  // The reach is the drawn radius plus 3 pixels, 9 in all, measured from the pole's centre.
  double nearest = kPoleRadius + 3;
  for (int k = 0; k < int(poles_.size()); ++k) {
    const QPointF d = toWidget(poles_[std::size_t(k)].at) - QPointF(point);
    const double distance = std::hypot(d.x(), d.y());
    // On equal distances the later pole wins; the shrinking limit leaves the nearest one at the
    // end.
    if (distance <= nearest) {
      nearest = distance;
      best = k;
    }
  }
  return best;
}

QString StereogramView::describePole(int pole) const {
  // Covers the -1 that poleAt returns for no pole; the answer is then an empty string.
  if (pole < 0 || pole >= int(poles_.size()))
    return QString();
  QStringList lines;
  for (int k : poles_[std::size_t(pole)].rows) {
    const TwinLawRow &row = rows_[std::size_t(k)];
    lines.append(QStringLiteral("%1 %2: twin index %3, obliquity %4°")
                     .arg(planeText(row.plane), directionText(row.direction))
                     .arg(row.twinIndex)
                     .arg(row.obliquity, 0, 'f', 4));
  }
  return lines.join(QLatin1Char('\n'));
}

void StereogramView::mouseMoveEvent(QMouseEvent *event) {
  const int pole = poleAt(event->pos());
  if (pole >= 0)
    QToolTip::showText(event->globalPos(), describePole(pole), this);
  else
    QToolTip::hideText();
}

void StereogramView::mousePressEvent(QMouseEvent *event) {
  const int pole = poleAt(event->pos());
  if (pole >= 0 && event->button() == Qt::LeftButton)
    emit rowClicked(poles_[std::size_t(pole)].rows.front());
}

void StereogramView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), Qt::white);
  const QPointF centre = toWidget(QPointF(0, 0));
  // Measured through toWidget, so the circle follows the same scale as the poles.
  const double radius = toWidget(QPointF(1, 0)).x() - centre.x();
  painter.setPen(QPen(QColor(90, 90, 90), 1.2));
  painter.drawEllipse(centre, radius, radius);
  painter.drawLine(centre - QPointF(4, 0), centre + QPointF(4, 0));
  painter.drawLine(centre - QPointF(0, 4), centre + QPointF(0, 4));
  painter.drawText(QRectF(0, 0, width(), kMargin - 8), Qt::AlignCenter,
                   QStringLiteral("Twin elements, upper hemisphere (a to the right)"));

  // The crystal's symmetry, faint: mirror planes as great circles, axes as small marks.
  painter.setPen(QPen(QColor(120, 120, 190, 150), 1));
  // greatCircleArcs drops arcs of fewer than two points, so front() has a point to return.
  for (const QVector<QPointF> &arc : mirrors_) {
    QPainterPath path;
    path.moveTo(toWidget(arc.front()));
    for (const QPointF &p : arc)
      path.lineTo(toWidget(p));
    painter.drawPath(path);
  }
  painter.setBrush(QColor(150, 150, 200, 110));
  for (const Axis &axis : axes_) {
    // A lens for a two-fold axis, a polygon of as many corners for the others.
    const QPointF at = toWidget(axis.at);
    if (axis.order <= 2) {
      painter.drawEllipse(at, 6.0, 3.0);
      continue;
    }
    QPolygonF mark;
    for (int k = 0; k < axis.order; ++k) {
      // Corners start at the top and go round evenly: order 3 gives 90, 210 and 330 degrees.
      const double t = 2 * M_PI * k / axis.order + M_PI / 2;
      mark.append(at + QPointF(6 * std::cos(t), -6 * std::sin(t)));
    }
    painter.drawPolygon(mark);
  }

  // The poles, coloured by twin index, the smallest drawn last (on top).
  std::vector<int> order(poles_.size());
  for (std::size_t k = 0; k < order.size(); ++k)
    order[k] = int(k);
  // Sorts indices, not poles_, because the tooltip and click code address poles by their position
  // there.
  std::sort(order.begin(), order.end(), [this](int l, int r) {
    return poles_[std::size_t(l)].twinIndex > poles_[std::size_t(r)].twinIndex;
  });
  painter.setPen(QPen(Qt::black, 0.8));
  for (int k : order) {
    const Pole &pole = poles_[std::size_t(k)];
    painter.setBrush(colourOf(pole.twinIndex));
    painter.drawEllipse(toWidget(pole.at), kPoleRadius, kPoleRadius);
  }

  // The key: the colours of the smallest and the largest twin index.
  if (!poles_.empty()) {
    const QRectF key(8, height() - 22, 14, 14);
    painter.setBrush(colourOf(minIndex_));
    painter.drawEllipse(key);
    painter.drawText(key.translated(18, -1).adjusted(0, 0, 120, 0), Qt::AlignVCenter,
                     QStringLiteral("twin index %1").arg(minIndex_));
    // With one twin index in view, a second key would repeat the first.
    if (maxIndex_ > minIndex_) {
      const QRectF high(width() - 130, height() - 22, 14, 14);
      painter.setBrush(colourOf(maxIndex_));
      painter.drawEllipse(high);
      painter.drawText(high.translated(18, -1).adjusted(0, 0, 110, 0), Qt::AlignVCenter,
                       QStringLiteral("twin index %1").arg(maxIndex_));
    }
  } else {
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("No pairs to draw"));
  }
}
