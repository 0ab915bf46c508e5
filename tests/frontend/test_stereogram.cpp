// The stereogram: poles of directions and plane normals from the cell's metric, checked by hand
// (cubic, hexagonal and monoclinic cells), upper hemisphere; in the window the poles of the
// located pairs that the filters keep, merged where pairs share a twin element, named on hover,
// selected in the table on a click, over the point group's symmetry elements.
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <cmath>

#include "frontend_test_support.h"
#include "panels/results_panel.h"
#include "view/stereogram_view.h"
#include "view/stereographic.h"

class TestStereogram : public QObject {
  Q_OBJECT

private slots:
  void poles_data() {
    QTest::addColumn<QList<double>>("cell");
    QTest::addColumn<bool>("plane");
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QPointF>("at");
    const QList<double> cubic{5, 5, 5, 90, 90, 90};
    const QList<double> hexagonal{4.9, 4.9, 5.4, 90, 90, 120};
    const QList<double> monoclinic{8.562, 12.996, 7.193, 90, 116.01, 90};
    QTest::newRow("cubic [001]: the centre") << cubic << false << QList<int>{0, 0, 1} << QPointF(0, 0);
    QTest::newRow("cubic [00-1]: its other end") << cubic << false << QList<int>{0, 0, -1} << QPointF(0, 0);
    QTest::newRow("cubic [100]") << cubic << false << QList<int>{1, 0, 0} << QPointF(1, 0);
    QTest::newRow("cubic (010)") << cubic << true << QList<int>{0, 1, 0} << QPointF(0, 1);
    // (1,1,1)/sqrt 3 over 1 + 1/sqrt 3.
    QTest::newRow("cubic [111]") << cubic << false << QList<int>{1, 1, 1} << QPointF(0.366025, 0.366025);
    // (1,0,-1)/sqrt 2, turned up: (-1,0,1)/sqrt 2, over 1 + 1/sqrt 2.
    QTest::newRow("cubic [10-1]") << cubic << false << QList<int>{1, 0, -1} << QPointF(-0.414214, 0);
    QTest::newRow("hexagonal [010]: 120 degrees from a") << hexagonal << false << QList<int>{0, 1, 0}
                                                         << QPointF(-0.5, 0.866025);
    // a* is at right angles to b (at 120 degrees): at 30 degrees.
    QTest::newRow("hexagonal (100): a* at 30 degrees") << hexagonal << true << QList<int>{1, 0, 0}
                                                       << QPointF(0.866025, 0.5);
    QTest::newRow("monoclinic (001): c* the centre") << monoclinic << true << QList<int>{0, 0, 1}
                                                     << QPointF(0, 0);
    // c = (cos beta, 0, sin beta): cos beta / (1 + sin beta).
    QTest::newRow("monoclinic [001]") << monoclinic << false << QList<int>{0, 0, 1}
                                      << QPointF(-0.230960, 0);
    // a* = (sin beta, 0, -cos beta): sin beta / (1 - cos beta).
    QTest::newRow("monoclinic (100)") << monoclinic << true << QList<int>{1, 0, 0}
                                      << QPointF(0.624748, 0);
  }
  void poles() {
    QFETCH(QList<double>, cell);
    QFETCH(bool, plane);
    QFETCH(QList<int>, indices);
    QFETCH(QPointF, at);
    const std::optional<CartesianCell> c =
        cartesianCell({cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]});
    QVERIFY(c);
    const std::array<int, 3> k{indices[0], indices[1], indices[2]};
    const std::optional<QPointF> p = projectPole(plane ? planeNormal(*c, k) : directionVector(*c, k));
    QVERIFY(p);
    QVERIFY2(std::hypot(p->x() - at.x(), p->y() - at.y()) < 2e-6,
             qPrintable(QStringLiteral("%1 %2").arg(p->x(), 0, 'f', 6).arg(p->y(), 0, 'f', 6)));
  }

  void cellWithoutVolume() { QVERIFY(!cartesianCell({5, 5, 5, 120, 120, 120})); }

  // The fixture: planes (0 2 1) of a monoclinic record in two pairs (twin indices 8 and 6), one
  // pole; the axis [1 1 0] of a hexagonal record (twin index 1), at 60 degrees on the primitive.
  void inTheWindow() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    QVERIFY(s.runFixture());
    s.widget<QTabWidget>("tabWidget")->setCurrentIndex(4);
    StereogramView &view = s.window().resultsPanel().stereogram();
    QTRY_VERIFY(view.isVisible());
    QCOMPARE(int(view.poles().size()), 2);
    const auto &shared = view.poles()[0];
    QCOMPARE(shared.rows, (std::vector<int>{0, 1}));
    QCOMPARE(shared.twinIndex, 6);
    const auto &axis = view.poles()[1];
    QVERIFY(std::hypot(axis.at.x() - 0.5, axis.at.y() - 0.866025) < 1e-5);

    // Hover names both pairs of the shared pole; a click selects the first in the table.
    const QPoint where = view.toWidget(shared.at).toPoint();
    QCOMPARE(view.poleAt(where), 0);
    QVERIFY(view.describePole(0).contains(QStringLiteral("(0 2 1) [3 4 8]: twin index 8")));
    QVERIFY(view.describePole(0).contains(QStringLiteral("(0 2 1) [2 3 6]: twin index 6")));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.toWidget(axis.at).toPoint());
    const TwinLawRow *current = s.window().resultsPanel().currentRow();
    QVERIFY(current);
    QCOMPARE(current->twinIndex, 1);

    // The filters: pairs of twin index up to 5 leave the axis only.
    s.widget<QSpinBox>("maxTwinIndexSBox")->setValue(5);
    QCOMPARE(int(view.poles().size()), 1);
    QCOMPARE(view.poles()[0].twinIndex, 1);
  }

  // The symmetry elements of mmm from the engine's OUTPUT.json: three mirror planes (great
  // circles) and three two-fold axes.
  void symmetryOfARealRun() {
    ScratchWindow s;
    s.open(QStringLiteral(DRAVO_ENGINE_PATH));  // the default example, chrysoberyl (mmm)
    s.window().requestRun();
    QVERIFY(s.waitForRunEnd());
    StereogramView &view = s.window().resultsPanel().stereogram();
    QCOMPARE(int(view.poles().size()), 1);
    QVERIFY(view.mirrorCount() >= 3);
    QCOMPARE(view.axisCount(), 3);
  }
};

std::unique_ptr<QObject> makeStereogramTest() { return std::make_unique<TestStereogram>(); }

#include "test_stereogram.moc"
