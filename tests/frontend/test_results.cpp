// The results of a run from OUTPUT.json: the rows read from a hand-written file of the documented
// format, the table (sorting, filters), the CSV and matrix texts, the plot, and the window's
// twin-law tab after a run: filled only after a normal end, a double-click shows the pair's block
// in the report, the matrix is copied, the twin-law CIF exported.
#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QListView>
#include <QToolTip>
#include <QtCharts/QScatterSeries>
#include <QtTest>

#include <cmath>

#include "frontend_test_support.h"
#include "panels/report_panel.h"
#include "process/engine_tools.h"
#include "results/twin_law_table.h"
#include "results/twin_laws.h"
#include "view/twin_law_plot.h"

namespace {

QByteArray fixture() { return readFile(QStringLiteral(DRAVO_TEST_DATA "/results/OUTPUT.json")); }

}  // namespace

class TestResults : public QObject {
  Q_OBJECT

private slots:
  void rowsOfTheFile() {
    const TwinLawResults results = readTwinLaws(fixture());
    QVERIFY2(results.ok, qPrintable(results.error));
    QCOMPARE(results.title, QStringLiteral("Results fixture: two records"));
    // Two pairs of (0 2 1), none of the skipped (0 0 1), one of [1 1 0] in record 2.
    QCOMPARE(int(results.rows.size()), 3);
    const TwinLawRow &first = results.rows[0];
    QCOMPARE(first.record, 1);
    QCOMPARE(planeText(first.element), QStringLiteral("(0 2 1)"));
    QCOMPARE(directionText(first.direction), QStringLiteral("[3 4 8]"));
    QCOMPARE(first.twinIndex, 8);
    QCOMPARE(first.obliquity, 0.46);
    QCOMPARE(first.effectiveTwinIndex.value_or(-1), 2.0);
    QCOMPARE(first.family, QStringLiteral("MONOCLINIC"));
    QCOMPARE(first.centring, QStringLiteral("C"));
    QCOMPARE(first.twinning, QStringLiteral("RETICULAR PSEUDO-POLYHOLOHEDRY"));
    QCOMPARE(first.reportLine, 12);  // its analysis block
    QCOMPARE(results.rows[1].reportLine, 20);
    QCOMPARE(results.rows[1].centring, QStringLiteral("A"));
    const TwinLawRow &single = results.rows[2];
    QCOMPARE(single.record, 2);
    QCOMPARE(single.elementKind, QStringLiteral("axis"));
    QCOMPARE(single.reportLine, 28);  // no block: the element's banner
    QVERIFY(single.family.isEmpty());
    QVERIFY(!single.effectiveTwinIndex);
    QCOMPARE(single.twinning, QStringLiteral("TWINNING BY SYNGONIC MEROHEDRY"));
  }

  void unreadableFiles_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    QTest::newRow("cut short") << fixture().left(200) << "OUTPUT.json is not valid JSON";
    QTest::newRow("another format") << QByteArray(R"({"format": "x", "version": 1})")
                                    << "not a dravolimetry results file";
    QTest::newRow("a later version")
        << QByteArray(R"({"format": "dravolimetry-results", "version": 2, "records": []})")
        << "has format version 2";
  }

  void unreadableFiles() {
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    const TwinLawResults results = readTwinLaws(json);
    QVERIFY(!results.ok);
    QVERIFY2(results.error.contains(error), qPrintable(results.error));
  }

  // The worked matrices (M = I - 2 [uvw](hkl)/X, by hand: X = 16 for (0 2 1)/[3 4 8]) as the text
  // to paste: d M by rows.
  void matrixText() {
    const TwinLawResults results = readTwinLaws(fixture());
    QCOMPARE(twinMatrixText(results.rows[0]),
             QStringLiteral("# (0 2 1) [3 4 8], reflection: x' = M x, M = (1/8) x (by rows)\n"
                            "8 -6 -3\n0 0 -4\n0 -16 0\n"));
    QCOMPARE(twinMatrixText(results.rows[1]),
             QStringLiteral("# (0 2 1) [2 3 6], reflection: x' = M x, M = (1/6) x (by rows)\n"
                            "6 -4 -2\n0 0 -3\n0 -12 0\n"));
    QCOMPARE(twinMatrixText(results.rows[2]),
             QStringLiteral("# (1 1 0) [1 1 0], twofold rotation: x' = M x, M = (by rows)\n"
                            "0 1 0\n1 0 0\n0 0 -1\n"));
    TwinLawRow without = results.rows[0];
    without.operation.reset();
    QCOMPARE(twinMatrixText(without), QString());
  }

  void csv() {
    std::vector<TwinLawRow> rows = readTwinLaws(fixture()).rows;
    rows[0].twinning = QStringLiteral("a \"quoted\", text");
    QCOMPARE(twinLawsCsv(rows),
             QStringLiteral(
                 "record,element,plane,direction,twin index,obliquity,effective twin index,family,"
                 "centring,twinning\n"
                 "1,(0 2 1),(0 2 1),[3 4 8],8,0.46,2,MONOCLINIC,C,\"a \"\"quoted\"\", text\"\n"
                 "1,(0 2 1),(0 2 1),[2 3 6],6,1.9,2,MONOCLINIC,A,RETICULAR PSEUDO-POLYHOLOHEDRY\n"
                 "2,[1 1 0],(1 1 0),[1 1 0],1,0,,,,TWINNING BY SYNGONIC MEROHEDRY\n"));
  }

  void sortingAndFilters() {
    TwinLawTableModel table;
    table.setRows(readTwinLaws(fixture()).rows);
    TwinLawFilter filter;
    filter.setSourceModel(&table);
    QCOMPARE(filter.rowCount(), 3);
    filter.sort(TwinLawTableModel::TwinIndexColumn, Qt::AscendingOrder);
    QCOMPARE(column(filter, TwinLawTableModel::TwinIndexColumn),
             (QStringList{QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("8")}));
    filter.sort(TwinLawTableModel::ObliquityColumn, Qt::DescendingOrder);
    QCOMPARE(column(filter, TwinLawTableModel::ObliquityColumn),
             (QStringList{QStringLiteral("1.9000"), QStringLiteral("0.4600"), QStringLiteral("0.0000")}));
    filter.sort(TwinLawTableModel::DirectionColumn, Qt::AscendingOrder);
    QCOMPARE(column(filter, TwinLawTableModel::DirectionColumn),
             (QStringList{QStringLiteral("[1 1 0]"), QStringLiteral("[2 3 6]"), QStringLiteral("[3 4 8]")}));
    filter.setLimits(7, 90);
    QCOMPARE(filter.rowCount(), 2);
    filter.setLimits(7, 1.0);
    QCOMPARE(filter.rowCount(), 1);
    QCOMPARE(filter.index(0, TwinLawTableModel::TwinIndexColumn).data().toString(), QStringLiteral("1"));
    filter.setLimits(100, 0.46);  // the limit itself is kept
    QCOMPARE(filter.rowCount(), 2);
  }

  void plotPoints() {
    TwinLawPlot plot;
    const std::vector<TwinLawRow> rows = readTwinLaws(fixture()).rows;
    plot.setRows(rows);
    QCOMPARE(plot.series()->count(), 3);
    QCOMPARE(plot.series()->at(0), QPointF(0.46, 8));
    QCOMPARE(plot.series()->at(2), QPointF(0.0, 1));
    QCOMPARE(plot.rowsAt(QPointF(1.9, 6)), std::vector<int>{1});
    QVERIFY(plot.describePoint(QPointF(1.9, 6)).startsWith(
        QStringLiteral("(0 2 1) [2 3 6]: twin index 6, obliquity 1.9000°")));
    // Hovering a point names its pair.
    plot.show();
    emit plot.series()->hovered(QPointF(0.46, 8), true);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().startsWith(QStringLiteral("(0 2 1) [3 4 8]: twin index 8, obliquity 0.4600°")));
    emit plot.series()->hovered(QPointF(0.46, 8), false);
    QSignalSpy clicked(&plot, &TwinLawPlot::rowClicked);
    emit plot.series()->clicked(QPointF(0.0, 1));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 2);
  }

  // A run that ends normally fills the table and the plot; the table's row shows its block.
  void theWindowAfterARun() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    s.openFixture();
    auto *table = s.widget<QTableView>("twinLawTView");
    QCOMPARE(table->model()->rowCount(), 0);
    s.window().requestRun();
    QVERIFY(s.waitForRunEnd());
    QTRY_VERIFY(s.window().reportLoaded());
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(s.window().twinLawPlot().series()->count(), 3);
    // The engine was given --progress and --twin-cif: the CIF is in the working directory.
    QVERIFY(QFile::exists(s.path(dravolimetry_GUI::twinCifName())));

    // Clicking a point selects its row; Copy twin matrix puts it on the clipboard.
    emit s.window().twinLawPlot().series()->clicked(QPointF(0.46, 8));
    QCOMPARE(table->selectionModel()->currentIndex().row(), 0);
    s.widget<QPushButton>("copyMatrixBtn")->click();
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("# (0 2 1) [3 4 8], reflection: x' = M x, M = (1/8) x (by rows)\n"
                            "8 -6 -3\n0 0 -4\n0 -16 0\n"));

    // A double-click on the second pair shows line 20 of the report, its block.
    const QModelIndex second = table->model()->index(1, 0);
    emit table->doubleClicked(second);
    QCOMPARE(s.widget<QTabWidget>("tabWidget")->currentIndex(), 2);
    QCOMPARE(s.widget<QListView>("outputTEdit")->currentIndex().row(), 19);
    QCOMPARE(s.window().reportPanel().lines().line(19),
             QStringLiteral("   *** ANALYSIS OF THE SUBLATTICE No.  2 OF THE HYBRID TWIN ***"));

    // Filters, then Export CSV of the rows shown.
    s.widget<QSpinBox>("maxTwinIndexSBox")->setValue(7);
    QCOMPARE(table->model()->rowCount(), 2);
    QVERIFY(s.window().exportTwinLawsCsv(s.path(QStringLiteral("pairs.csv"))));
    QCOMPARE(readFile(s.path(QStringLiteral("pairs.csv"))).count('\n'), 3);

    // Export twin laws as CIF copies the file the engine wrote.
    QVERIFY(s.window().exportTwinLawsCif(s.path(QStringLiteral("exported.cif"))));
    QCOMPARE(readFile(s.path(QStringLiteral("exported.cif"))),
             readFile(QStringLiteral(DRAVO_TEST_DATA "/results/twin-laws.cif")));
    QVERIFY(s.window().saveReportAs(s.path(QStringLiteral("report copy.out"))));
    QCOMPARE(readFile(s.path(QStringLiteral("report copy.out"))),
             readFile(QStringLiteral(DRAVO_TEST_DATA "/results/OUTPUT.OUT")));
  }

  // The table and the plot from a real run's OUTPUT.json, checked against the pair list of the
  // report text; the copied twin matrix M of every pair is its own inverse (M M = I) and keeps
  // the pair's direction reversed (reflection) or fixed (two-fold rotation).
  void aRealRun_data() {
    QTest::addColumn<QString>("example");
    QTest::newRow("orthoclase-baveno: 4 pairs of one plane") << "orthoclase-baveno";
    QTest::newRow("aragonite-planes: a range of planes") << "aragonite-planes";
    QTest::newRow("cerussite-axes: a range of axes") << "cerussite-axes";
    QTest::newRow("quartz-dauphine-001: one pair of twin index 1") << "quartz-dauphine-001";
  }

  void aRealRun() {
    QFETCH(QString, example);
    ScratchWindow s;
    QFile::copy(QStringLiteral(DRAVO_SOURCE_DIR "/examples/") + example + QStringLiteral("/INPUT.IN"),
                s.path(QStringLiteral("INPUT.IN")));
    s.open(QStringLiteral(DRAVO_ENGINE_PATH));
    s.window().requestRun();
    QVERIFY(s.waitForRunEnd());
    QTRY_VERIFY(s.window().reportLoaded());
    QVERIFY(QFile::exists(s.path(QStringLiteral("OUTPUT.json"))));
    // Every pair of the report's pair lists, in order: (hkl), [uvw], twin index, obliquity.
    const QStringList report =
        QString::fromLatin1(readFile(s.path(QStringLiteral("OUTPUT.OUT")))).split(QLatin1Char('\n'));
    QStringList expected;
    std::vector<double> obliquities;  // as printed, two decimals
    const QRegularExpression planeLine(QStringLiteral("^   No\\. +\\d+ \\(hkl\\) = (.*)$"));
    for (int k = 0; k + 2 < report.size(); ++k) {
      const QRegularExpressionMatch plane = planeLine.match(report.at(k));
      if (!plane.hasMatch())
        continue;
      const QString uvw = report.at(k + 1).section(QLatin1Char('='), 1).simplified();
      const QStringList numbers = report.at(k + 2).simplified().split(QLatin1Char(' '));
      expected.append(QStringLiteral("(%1) [%2] %3").arg(plane.captured(1).simplified(), uvw, numbers.at(2)));
      obliquities.push_back(numbers.at(4).toDouble());
    }
    QVERIFY(!expected.isEmpty());
    const TwinLawTableModel &table = s.window().twinLawModel();
    QStringList shown;
    for (const TwinLawRow &row : table.rows())
      shown.append(QStringLiteral("%1 %2 %3")
                       .arg(planeText(row.plane), directionText(row.direction))
                       .arg(row.twinIndex));
    QCOMPARE(shown, expected);
    for (int r = 0; r < int(obliquities.size()); ++r)
      QVERIFY2(std::fabs(table.rows()[r].obliquity - obliquities[r]) <= 0.005 + 1e-9,
               qPrintable(shown.at(r)));
    QCOMPARE(s.window().twinLawPlot().series()->count(), int(expected.size()));
    QCOMPARE(s.widget<QTableView>("twinLawTView")->model()->rowCount(), int(expected.size()));
    for (int r = 0; r < int(table.rows().size()); ++r) {
      // Its report line is where the report names the pair's element or analyses the pair.
      const int line = table.rows()[r].reportLine;
      QVERIFY(line >= 1 && line <= report.size());
      QVERIFY2(!report.at(line - 1).trimmed().isEmpty(), qPrintable(shown.at(r)));
    }
  }

  // The twin matrix M copied for every pair of a real run is its own inverse (M M = I) and
  // reverses the pair's direction (reflection) or keeps it (two-fold rotation).
  void realTwinMatrices_data() { aRealRun_data(); }

  void realTwinMatrices() {
    QFETCH(QString, example);
    ScratchWindow s;
    QFile::copy(QStringLiteral(DRAVO_SOURCE_DIR "/examples/") + example + QStringLiteral("/INPUT.IN"),
                s.path(QStringLiteral("INPUT.IN")));
    s.open(QStringLiteral(DRAVO_ENGINE_PATH));
    s.window().requestRun();
    QVERIFY(s.waitForRunEnd());
    QTRY_VERIFY(s.window().reportLoaded());
    const TwinLawTableModel &table = s.window().twinLawModel();
    QVERIFY(!table.rows().empty());
    auto *view = s.widget<QTableView>("twinLawTView");
    for (int r = 0; r < int(table.rows().size()); ++r) {
      const TwinLawRow &row = table.rows()[r];
      QVERIFY(row.operation);
      // The copied text, read back as integers over the denominator.
      view->selectionModel()->setCurrentIndex(
          s.window().twinLawFilter().mapFromSource(table.index(r, 0)),
          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      s.window().copySelectedTwinMatrix();
      const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      QCOMPARE(lines.size(), 4);
      const int d = row.operation->denominator;
      long m[3][3];
      for (int i = 0; i < 3; ++i) {
        const QStringList entries = lines.at(i + 1).split(QLatin1Char(' '));
        for (int j = 0; j < 3; ++j)
          m[i][j] = entries.at(j).toLong();
      }
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          long sum = 0;
          for (int k = 0; k < 3; ++k)
            sum += m[i][k] * m[k][j];
          QCOMPARE(sum, i == j ? long(d) * d : 0L);
        }
      const bool reflection = row.operation->type == QStringLiteral("reflection");
      for (int i = 0; i < 3; ++i) {
        long image = 0;
        for (int j = 0; j < 3; ++j)
          image += m[i][j] * row.direction[j];
        QCOMPARE(image, (reflection ? -1L : 1L) * d * row.direction[i]);
      }
    }
  }

  // The twin-law CIF of a real run: the window passes --twin-cif, the export copies the file.
  void realTwinLawCifExport() {
    QVERIFY(probeEngineOptions(QStringLiteral(DRAVO_ENGINE_PATH)).twinCif);
    ScratchWindow s;
    QFile::copy(QStringLiteral(DRAVO_SOURCE_DIR "/examples/orthoclase-baveno/INPUT.IN"),
                s.path(QStringLiteral("INPUT.IN")));
    s.open(QStringLiteral(DRAVO_ENGINE_PATH));
    s.window().requestRun();
    QVERIFY(s.waitForRunEnd());
    QTRY_VERIFY(s.window().reportLoaded());
    const QByteArray written = readFile(s.path(dravolimetry_GUI::twinCifName()));
    QVERIFY(written.contains("_twin_individual"));
    QVERIFY(s.window().exportTwinLawsCif(s.path(QStringLiteral("baveno twin laws.cif"))));
    QCOMPARE(readFile(s.path(QStringLiteral("baveno twin laws.cif"))), written);
  }

  // After a crash the results of an earlier run are not shown, and nothing is exported.
  void noResultsAfterACrash() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    s.installData(QStringLiteral("results"));
    QFile::copy(s.path(QStringLiteral("results/OUTPUT.json")), s.path(QStringLiteral("OUTPUT.json")));
    s.open(s.installEngine(QStringLiteral("crashing-engine.sh")));
    s.window().requestRun();
    QVERIFY(s.waitForRunEnd());
    QCOMPARE(s.widget<QTableView>("twinLawTView")->model()->rowCount(), 0);
    QVERIFY(!QFile::exists(s.path(QStringLiteral("OUTPUT.json"))));  // an earlier run's, removed
    QVERIFY(!s.window().exportTwinLawsCif(s.path(QStringLiteral("exported.cif"))));
    QVERIFY(!QFile::exists(s.path(QStringLiteral("exported.cif"))));
  }
};

std::unique_ptr<QObject> makeResultsTest() { return std::make_unique<TestResults>(); }

#include "test_results.moc"
