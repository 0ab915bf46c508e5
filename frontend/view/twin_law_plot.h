// The plot of twin index against obliquity for every located pair (Qt Charts). Hovering a point
// names its pairs; clicking it reports the first of them, so that the table can select it.
#ifndef DRAVO_FRONTEND_VIEW_TWIN_LAW_PLOT_H
#define DRAVO_FRONTEND_VIEW_TWIN_LAW_PLOT_H

#include <QPointF>
#include <QtCharts/QChartView>

#include <vector>

#include "results/twin_laws.h"

namespace QtCharts {
class QScatterSeries;
class QValueAxis;
}  // namespace QtCharts

class TwinLawPlot : public QtCharts::QChartView {
  Q_OBJECT

public:
  explicit TwinLawPlot(QWidget *parent = nullptr);
  void setRows(const std::vector<TwinLawRow> &rows);
  // The rows drawn at a point (obliquity, twin index), in table order.
  std::vector<int> rowsAt(const QPointF &point) const;
  // What hovering the point shows.
  QString describePoint(const QPointF &point) const;
  QtCharts::QScatterSeries *series() const { return series_; }
  // Marks the row's point (or none for -1).
  void highlightRow(int row);

signals:
  void rowClicked(int row);

private:
  std::vector<TwinLawRow> rows_;
  QtCharts::QScatterSeries *series_;
  QtCharts::QScatterSeries *selected_;
  QtCharts::QValueAxis *xAxis_;
  QtCharts::QValueAxis *yAxis_;
};

#endif
