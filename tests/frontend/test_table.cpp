// The twin-law table in the window: the obliquity filter reads a decimal comma, ties come by
// obliquity, the caption counts the rows shown of all, every column shows at the first width
// with the record among them, each run's table starts at its top left, and a run stopped by an
// error says so above its pairs.
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <algorithm>

#include "frontend_test_support.h"
#include "results/twin_law_table.h"
#include "results/twin_laws.h"

namespace {

TwinLawRow row(int twinIndex, double obliquity) {
  TwinLawRow r;
  r.record = 1;
  r.twinIndex = twinIndex;
  r.obliquity = obliquity;
  return r;
}

}  // namespace

class TestTable : public QObject {
  Q_OBJECT

private slots:
  // Typed into the obliquity limit: a comma is a decimal point (fixture obliquities 0.46, 1.9, 0).
  void obliquityLimitReadsADecimalComma_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("limit");
    QTest::addColumn<int>("rows");
    QTest::newRow("comma") << "1,5" << 1.5 << 2;
    QTest::newRow("point") << "1.5" << 1.5 << 2;
    QTest::newRow("comma below a pair") << "0,4" << 0.4 << 1;
    QTest::newRow("whole number") << "15" << 15.0 << 3;
  }
  void obliquityLimitReadsADecimalComma() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    QFETCH(QString, typed);
    QFETCH(double, limit);
    QFETCH(int, rows);
    ScratchWindow s;
    QVERIFY(s.runFixture());
    auto *box = s.widget<QDoubleSpinBox>("maxObliquityDSBox");
    auto *edit = box->findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(box->value(), limit);
    QCOMPARE(s.widget<QTableView>("twinLawTView")->model()->rowCount(), rows);
  }

  // Rows of one twin index come by obliquity, smallest first, whichever way the twin index is
  // sorted.
  void tiesComeByObliquity_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("obliquities");
    QTest::newRow("ascending") << int(Qt::AscendingOrder)
                               << QStringList{"0.1000", "2.0000", "3.0000", "0.5000", "4.0000"};
    QTest::newRow("descending") << int(Qt::DescendingOrder)
                                << QStringList{"0.5000", "4.0000", "0.1000", "2.0000", "3.0000"};
  }
  void tiesComeByObliquity() {
    QFETCH(int, order);
    QFETCH(QStringList, obliquities);
    TwinLawTableModel table;
    table.setRows({row(3, 3.0), row(5, 4.0), row(3, 0.1), row(5, 0.5), row(3, 2.0)});
    TwinLawFilter filter;
    filter.setSourceModel(&table);
    filter.sort(TwinLawTableModel::TwinIndexColumn, Qt::SortOrder(order));
    QCOMPARE(column(filter, TwinLawTableModel::ObliquityColumn), obliquities);
  }

  // The caption counts the rows the filters keep of all the run located; the record is a
  // column; at the window's first size every column shows whole; a new run's table starts at its
  // first row and column.
  void theTableOfARun() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    QVERIFY(s.runFixture());
    auto *table = s.widget<QTableView>("twinLawTView");
    auto *caption = s.widget<QLabel>("twinLawInfoLabel");
    QVERIFY2(caption->text().startsWith(QStringLiteral("3 of 3 pairs of ")),
             qPrintable(caption->text()));
    s.widget<QSpinBox>("maxTwinIndexSBox")->setValue(7);
    QVERIFY2(caption->text().startsWith(QStringLiteral("2 of 3 pairs of ")),
             qPrintable(caption->text()));
    s.widget<QSpinBox>("maxTwinIndexSBox")->setValue(9999);
    QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Record"));
    QCOMPARE(column(*table->model(), 0), (QStringList{"1", "1", "2"}));
    QVERIFY(!s.widget<QLabel>("twinLawPartialLabel")->isVisible());

    s.widget<QTabWidget>("tabWidget")->setCurrentIndex(3);
    QHeaderView *header = table->horizontalHeader();
    QTRY_VERIFY(header->length() > 0);
    for (int c = 0; c < header->count(); ++c) {
      QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <=
                   table->viewport()->width(),
               qPrintable(QStringLiteral("column %1 is cut").arg(c)));
      if (c == TwinLawTableModel::FamilyColumn || c == TwinLawTableModel::TwinningColumn)
        continue;  // texts that may be cut, whole in their tooltip
      int widest = header->sectionSizeHint(c);
      for (int r = 0; r < table->model()->rowCount(); ++r)
        widest = std::max(widest, table->fontMetrics().horizontalAdvance(
                                      table->model()->index(r, c).data().toString()));
      QVERIFY2(header->sectionSize(c) >= widest,
               qPrintable(QStringLiteral("column %1 is narrower than its content").arg(c)));
    }

    // Scrolled away, then a new run: the table starts again at its top left.
    table->setColumnWidth(TwinLawTableModel::TwinningColumn, 3000);
    QTRY_VERIFY(table->horizontalScrollBar()->maximum() > 0);
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    QVERIFY(table->horizontalScrollBar()->value() > 0);
    s.window().requestRun();
    QVERIFY(s.waitForRunEnd());
    QCOMPARE(table->horizontalScrollBar()->value(), 0);
    QCOMPARE(table->verticalScrollBar()->value(), 0);
  }

  // A run the engine stopped with error 2 (more than 500 candidates) lists the pairs found
  // before it under a line that says the run stopped. The report of the same run counts them
  // ("No." lines) and names the error.
  void aRunStoppedByAnError() {
    ScratchWindow s;
    writeFile(s.path(QStringLiteral("INPUT.IN")),
              "Overflow\n2 1 0 7.1 8.3 9.7 101.3 97.2 93.4 0 1 0 1 0 1 60 0. 20 0.5\n");
    s.open(QStringLiteral(DRAVO_ENGINE_PATH));
    s.window().show();
    s.window().requestRun();
    QVERIFY(s.waitForRunEnd());
    QCOMPARE(s.window().engineRunner().lastOutcome().ending, RunOutcome::Ending::CapacityExceeded);
    const QString report = QString::fromLatin1(readFile(s.path(QStringLiteral("OUTPUT.OUT"))));
    QVERIFY(report.contains(QStringLiteral("COMPUTATION STOPPED DUE TO ERROR N.  2")));
    const int pairs = report.count(QStringLiteral("   No. "));
    QVERIFY(pairs > 0);
    QCOMPARE(s.widget<QTableView>("twinLawTView")->model()->rowCount(), pairs);
    s.widget<QTabWidget>("tabWidget")->setCurrentIndex(3);
    auto *partial = s.widget<QLabel>("twinLawPartialLabel");
    QTRY_VERIFY(partial->isVisible());
    QVERIFY2(partial->text().startsWith(QStringLiteral("partial: the run stopped with error 2 ")),
             qPrintable(partial->text()));
  }
};

std::unique_ptr<QObject> makeTableTest() { return std::make_unique<TestTable>(); }

#include "test_table.moc"
