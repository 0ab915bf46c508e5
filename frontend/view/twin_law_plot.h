// The plot of twin index against obliquity for the located pairs the table's filters keep (Qt
// Charts). The twin-index axis has its ticks on whole numbers, the obliquity axis on round
// steps; a rubber band or the wheel zooms, Reset zoom (or Home) shows every point again.
// Hovering a point names its pairs; clicking it reports the first of them, so that the table can
// select it.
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
  // Every row of the table, those of `kept` drawn (all when it is empty) until setKept says
  // otherwise.
  void setRows(const std::vector<TwinLawRow> &rows, const std::vector<bool> &kept = {});
  // Which rows are drawn (the table's filters), one flag a row.
  void setKept(const std::vector<bool> &kept);
  // The drawn rows at a point (obliquity, twin index), in table order.
  std::vector<int> rowsAt(const QPointF &point) const;
  // What hovering the point shows.
  QString describePoint(const QPointF &point) const;
  QtCharts::QScatterSeries *series() const { return series_; }
  QtCharts::QScatterSeries *selectedSeries() const { return selected_; }
  QtCharts::QValueAxis *twinIndexAxis() const { return yAxis_; }
  QtCharts::QValueAxis *obliquityAxis() const { return xAxis_; }
  // Marks the row's point (or none for -1).
  void highlightRow(int row);
  // Every drawn point in view, the axes from zero.
  void resetZoom();
  // Zooms by factor (above 1 in) about a point of the view.
  void zoomAt(const QPointF &viewPoint, double factor);

  // A round step of about span / ticks: 1, 2 or 5 times a power of ten (whole for integers).
  static double niceStep(double span, int ticks, bool whole);

signals:
  void rowClicked(int row);

protected:
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void redraw();
  void showPointTip(const QPointF &point, bool entered);
  void placeTicks();

  std::vector<TwinLawRow> rows_;
  std::vector<bool> kept_;
  int highlighted_ = -1;
  QtCharts::QScatterSeries *series_;
  QtCharts::QScatterSeries *selected_;
  QtCharts::QValueAxis *xAxis_;
  QtCharts::QValueAxis *yAxis_;
  bool placingTicks_ = false;
};

#endif
