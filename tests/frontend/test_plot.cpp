// The plot: round tick steps (whole ones on the twin-index axis) at any zoom, labels with the
// decimals the step needs, the wheel zooms about the cursor and Reset zoom or Home undoes it, the
// points are those the table's filters keep, and every point names its pairs, the selected one
// included.
#include <QPushButton>
#include <QSpinBox>
#include <QToolTip>
#include <QWheelEvent>
#include <QtCharts/QChart>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <cmath>

#include "frontend_test_support.h"
#include "results/twin_laws.h"
#include "view/twin_law_plot.h"

using namespace QtCharts;

namespace {

std::vector<TwinLawRow> fixtureRows() {
  return readTwinLaws(readFile(QStringLiteral(DRAVO_TEST_DATA "/results/OUTPUT.json"))).rows;
}

// Ticks sit at the anchor plus whole multiples of the interval.
bool wholeTicks(const QValueAxis *axis) {
  const double step = axis->tickInterval();
  return axis->tickType() == QValueAxis::TicksDynamic && step >= 1 &&
         step == std::round(step) && axis->tickAnchor() == std::round(axis->tickAnchor());
}

void wheel(TwinLawPlot &plot, const QPointF &at, int delta) {
  QWheelEvent event(at, plot.mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(plot.viewport(), &event);
}

QPointF plotCentre(TwinLawPlot &plot) {
  return plot.mapFromScene(plot.chart()->mapToScene(plot.chart()->plotArea().center()));
}

}  // namespace

class TestPlot : public QObject {
  Q_OBJECT

private slots:
  void roundSteps_data() {
    QTest::addColumn<double>("span");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<double>("step");
    QTest::newRow("twin index to 9") << 9.0 << true << 2.0;
    QTest::newRow("twin index to 3") << 3.0 << true << 1.0;
    QTest::newRow("twin index to 45") << 45.0 << true << 10.0;
    QTest::newRow("twin index zoomed to 1.5") << 1.5 << true << 1.0;
    QTest::newRow("obliquity to 6") << 6.0 << false << 1.0;
    QTest::newRow("obliquity to 2") << 2.0 << false << 0.5;
    QTest::newRow("obliquity to 0.9") << 0.9 << false << 0.2;
  }
  void roundSteps() {
    QFETCH(double, span);
    QFETCH(bool, whole);
    QFETCH(double, step);
    QCOMPARE(TwinLawPlot::niceStep(span, 8, whole), step);
  }

  // The axes of the fixture (obliquities 0.46, 1.9, 0; twin indices 8, 6, 1), then zoomed by
  // the wheel about the centre and reset.
  void axesAndZoom() {
    TwinLawPlot plot;
    plot.resize(800, 600);
    plot.setRows(fixtureRows());
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QValueAxis *y = plot.twinIndexAxis();
    QValueAxis *x = plot.obliquityAxis();
    QCOMPARE(y->min(), 0.0);
    QCOMPARE(y->max(), 9.0);  // steps of 1, one past 8
    QVERIFY(wholeTicks(y));
    QCOMPARE(y->labelFormat(), QStringLiteral("%d"));
    QCOMPARE(x->min(), 0.0);
    QCOMPARE(x->max(), 2.0);
    QCOMPARE(x->tickInterval(), 0.5);
    QCOMPARE(x->labelFormat(), QStringLiteral("%.1f"));
    QCOMPARE(plot.rubberBand(), QChartView::RectangleRubberBand);

    wheel(plot, plotCentre(plot), 3 * 120);
    QVERIFY2(y->max() - y->min() < 6, qPrintable(QStringLiteral("%1 %2").arg(y->min()).arg(y->max())));
    QVERIFY(x->max() - x->min() < 1.2);
    QVERIFY(wholeTicks(y));
    QVERIFY(x->tickInterval() < 0.5);
    // Zoomed far in: the twin-index ticks stay whole numbers.
    for (int k = 0; k < 6; ++k)
      wheel(plot, plotCentre(plot), 120);
    QVERIFY(y->max() - y->min() < 1.5);
    QVERIFY(wholeTicks(y));

    QTest::keyClick(&plot, Qt::Key_Home);
    QCOMPARE(y->max(), 9.0);
    QCOMPARE(x->max(), 2.0);
  }

  // The plot draws what the table's filters keep, and a point of the filtered-out rows is
  // nobody's; the selected pair's marker names the pair as well.
  void pointsOfTheTableAndTheirTips() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    QVERIFY(s.runFixture());
    TwinLawPlot &plot = s.window().twinLawPlot();
    QCOMPARE(plot.series()->count(), 3);
    s.widget<QSpinBox>("maxTwinIndexSBox")->setValue(7);
    QCOMPARE(plot.series()->count(), 2);
    QVERIFY(!plot.series()->points().contains(QPointF(0.46, 8)));
    QVERIFY(plot.rowsAt(QPointF(0.46, 8)).empty());
    QCOMPARE(plot.twinIndexAxis()->max(), 7.0);  // steps of 1, one past 6
    s.widget<QSpinBox>("maxTwinIndexSBox")->setValue(9999);
    QCOMPARE(plot.series()->count(), 3);

    plot.highlightRow(1);
    QCOMPARE(plot.selectedSeries()->count(), 1);
    emit plot.selectedSeries()->hovered(QPointF(1.9, 6), true);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().startsWith(QStringLiteral("(0 2 1) [2 3 6]: twin index 6")));
    emit plot.selectedSeries()->hovered(QPointF(1.9, 6), false);
    // Reset zoom is a button of the plot's tab.
    QVERIFY(s.widget<QPushButton>("plotResetZoomBtn"));
  }
};

std::unique_ptr<QObject> makePlotTest() { return std::make_unique<TestPlot>(); }

#include "test_plot.moc"
