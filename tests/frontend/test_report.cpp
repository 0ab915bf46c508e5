// The report tab: the line index over a file (line ends, a last line without one, a file that
// cannot be read), the search with its count of matches, Ctrl+F, next and previous round the
// ends, and "go to pair" after a run.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "frontend_test_support.h"
#include "panels/report_panel.h"

namespace {

// The rows of a file as the model gives them.
QStringList rowsOf(const QByteArray &bytes) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("OUTPUT.OUT"));
  writeFile(path, bytes);
  ReportLines lines;
  QString error;
  if (!lines.openFile(path, &error))
    return {QStringLiteral("unreadable: ") + error};
  QSignalSpy done(&lines, &ReportLines::complete);
  if (!lines.isComplete() && !done.wait(10000))
    return {QStringLiteral("not indexed")};
  QStringList rows;
  for (int r = 0; r < lines.rowCount(); ++r)
    rows.append(lines.line(r));
  return rows;
}

const QByteArray kReport = "  Pair of twin elements located\n"
                           "   No.   1 (hkl) =    0   3   1\n"
                           "           Twin index:   7 Obliquity:  0.40\n"
                           "\n"
                           "  TWINNING BY RETICULAR PSEUDO-MEROHEDRY\n"
                           "  twin index 7, twin Index 7\n";

}  // namespace

class TestReport : public QObject {
  Q_OBJECT

private slots:
  void lineIndex_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("one line") << QByteArray("one\n") << QStringList{"one"};
    QTest::newRow("no last line end") << QByteArray("one\ntwo") << QStringList{"one", "two"};
    QTest::newRow("empty lines") << QByteArray("\n\nthree\n\n")
                                 << QStringList{"", "", "three", ""};
    QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
    // Lines across the edge of an indexing slice.
    const QByteArray longLine(int(ReportLines::kSliceBytes) - 3, 'x');
    QTest::newRow("across a slice") << QByteArray(longLine + "\nab\ncd\n")
                                    << QStringList{QString::fromLatin1(longLine), "ab", "cd"};
  }
  void lineIndex() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QCOMPARE(rowsOf(bytes), rows);
  }

  void unreadableReport() {
    ReportLines lines;
    QString error;
    QVERIFY(!lines.openFile(QStringLiteral("/nonexistent/OUTPUT.OUT"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(lines.rowCount(), 0);
  }

  // Capitals or not; every occurrence counted, each line listed once.
  void search_data() {
    QTest::addColumn<QString>("needle");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("a word on several lines") << "twin index" << qint64(3) << QList<int>{2, 5};
    QTest::newRow("capitals") << "TWINNING" << qint64(1) << QList<int>{4};
    QTest::newRow("figures") << "0   3   1" << qint64(1) << QList<int>{1};
    QTest::newRow("absent") << "zircon" << qint64(0) << QList<int>{};
    QTest::newRow("empty") << "" << qint64(0) << QList<int>{};
  }
  void search() {
    QFETCH(QString, needle);
    QFETCH(qint64, count);
    QFETCH(QList<int>, lines);
    ReportLines report;
    report.showText(QString::fromLatin1(kReport));
    const ReportLines::Matches found = report.find(needle);
    QCOMPARE(found.count, count);
    QCOMPARE(QList<int>(found.lines.begin(), found.lines.end()), lines);
  }

  // Ctrl+F brings the report tab and its search field; Enter and Next go down round the end,
  // Previous up; the label counts the matches.
  void searchInTheWindow() {
    ScratchWindow s;
    s.open();
    s.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.window()));
    s.window().activateWindow();
    ReportPanel &panel = s.window().reportPanel();
    panel.showText(QString::fromLatin1(kReport));
    auto *find = s.widget<QLineEdit>("reportSearchLineEdit");
    auto *view = s.widget<QListView>("outputTEdit");
    QTest::keyClick(&s.window(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(s.widget<QTabWidget>("tabWidget")->currentIndex(), 2);
    QTRY_VERIFY(find->hasFocus());
    QTest::keyClicks(find, QStringLiteral("twin index"));
    QTest::keyClick(find, Qt::Key_Return);
    QCOMPARE(view->currentIndex().row(), 2);
    QCOMPARE(panel.matchText(), QStringLiteral("1 of 2 lines (3 matches)"));
    s.widget<QPushButton>("reportFindNextBtn")->click();
    QCOMPARE(view->currentIndex().row(), 5);
    s.widget<QPushButton>("reportFindNextBtn")->click();
    QCOMPARE(view->currentIndex().row(), 2);  // round the end
    s.widget<QPushButton>("reportFindPreviousBtn")->click();
    QCOMPARE(view->currentIndex().row(), 5);
    QCOMPARE(panel.matchText(), QStringLiteral("2 of 2 lines (3 matches)"));
    find->setText(QStringLiteral("zircon"));
    QTest::keyClick(find, Qt::Key_Return);
    QCOMPARE(panel.matchText(), QStringLiteral("not found"));

    // A line wider than the view: the view scrolls sideways to its end.
    const QString wide = QString(600, QLatin1Char('7')) + QStringLiteral("end");
    panel.showText(QStringLiteral("short\n") + wide);
    QScrollBar *bar = view->horizontalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QVERIFY(bar->maximum() + view->viewport()->width() >=
            QFontMetrics(view->font()).horizontalAdvance(wide));
  }

  // A line wider than all before it, past the first slice of the index: the view scrolls
  // sideways to its end once the whole report is indexed.
  void aWideLineFarDown() {
    ScratchWindow s;
    s.open();
    s.window().show();
    QByteArray bytes;
    for (int k = 0; k < 200000; ++k)
      bytes += "short line\n";
    const QByteArray wide = QByteArray(900, '7') + "end\n";
    bytes += wide;
    for (int k = 0; k < 200000; ++k)
      bytes += "short line\n";
    writeFile(s.path(QStringLiteral("wide.OUT")), bytes);
    s.widget<QTabWidget>("tabWidget")->setCurrentIndex(2);
    ReportPanel &panel = s.window().reportPanel();
    panel.openReport(s.path(QStringLiteral("wide.OUT")));
    QTRY_VERIFY(panel.loaded());
    auto *view = s.widget<QListView>("outputTEdit");
    QScrollBar *bar = view->horizontalScrollBar();
    QTRY_VERIFY(bar->maximum() + view->viewport()->width() >=
                QFontMetrics(view->font()).horizontalAdvance(QString::fromLatin1(wide.trimmed())));
  }

  // After a run, "go to pair" names each pair and shows its block at the top of the view.
  void goToPair() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    s.openFixture();
    s.window().show();
    auto *pair = s.widget<QSpinBox>("reportPairSBox");
    QVERIFY(!pair->isEnabled());
    s.window().requestRun();
    QVERIFY(s.waitForRunEnd());
    QTRY_VERIFY(s.window().reportLoaded());
    QVERIFY(pair->isEnabled());
    QCOMPARE(pair->maximum(), 3);
    pair->setValue(2);
    QCOMPARE(s.widget<QLabel>("reportPairLabel")->text(),
             QStringLiteral("(0 2 1) [2 3 6], twin index 6"));
    s.widget<QPushButton>("reportGoToPairBtn")->click();
    auto *view = s.widget<QListView>("outputTEdit");
    QCOMPARE(view->currentIndex().row(), 19);
    QVERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
    QCOMPARE(s.window().reportPanel().lines().line(19),
             QStringLiteral("   *** ANALYSIS OF THE SUBLATTICE No.  2 OF THE HYBRID TWIN ***"));
  }
};

std::unique_ptr<QObject> makeReportTest() { return std::make_unique<TestReport>(); }

#include "test_report.moc"
