// The stereographic projection of the located twin elements beside the plot: the poles of the
// twin planes (reflexion twins) or twin axes (rotation twins) from the cell's metric, upper
// hemisphere, coloured by twin index, over the crystal's mirror planes (great circles) and
// rotation axes drawn faintly. Hovering a pole names its pairs; clicking it reports the first,
// so that the table can select it. Only the rows the table's filters keep are drawn.
#ifndef DRAVO_FRONTEND_VIEW_STEREOGRAM_VIEW_H
#define DRAVO_FRONTEND_VIEW_STEREOGRAM_VIEW_H

#include <QPointF>
#include <QVector>
#include <QWidget>

#include <optional>
#include <vector>

#include "results/twin_laws.h"
#include "view/stereographic.h"

class StereogramView : public QWidget {
  Q_OBJECT

public:
  explicit StereogramView(QWidget *parent = nullptr);
  // The rows of `kept` drawn (all when it is empty) until setKept says otherwise.
  void setRows(const std::vector<TwinLawRow> &rows, const std::vector<RecordCrystal> &crystals,
               const std::vector<bool> &kept = {});
  void setKept(const std::vector<bool> &kept);

  // A pole: its place in the unit disc and the rows drawn there.
  struct Pole {
    QPointF at;
    std::vector<int> rows;
    int twinIndex = 0;  // the smallest of its rows
  };
  const std::vector<Pole> &poles() const { return poles_; }
  // The faint symmetry elements: great circles (each a list of arcs) and axis poles.
  int mirrorCount() const { return int(mirrors_.size()); }
  int axisCount() const { return int(axes_.size()); }
  // The pole under a point of the widget (within a few pixels), or -1.
  int poleAt(const QPoint &point) const;
  QString describePole(int pole) const;
  // Where a point of the unit disc is drawn.
  QPointF toWidget(const QPointF &disc) const;

  QSize sizeHint() const override { return QSize(420, 420); }

signals:
  void rowClicked(int row);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  void rebuild();
  QColor colourOf(int twinIndex) const;

  std::vector<TwinLawRow> rows_;
  std::vector<RecordCrystal> crystals_;
  std::vector<std::optional<CartesianCell>> cells_;  // of each record, made once per run
  std::vector<bool> kept_;
  std::vector<Pole> poles_;
  std::vector<QVector<QPointF>> mirrors_;  // arcs in the unit disc
  struct Axis {
    QPointF at;
    int order;
  };
  std::vector<Axis> axes_;
  int minIndex_ = 1;
  int maxIndex_ = 1;
};

#endif
