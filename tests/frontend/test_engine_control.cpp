// Run and the engine process: the real engine on the default example, a second Run while it
// runs, a missing engine, and stand-in engines for output batches and a crash.
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>

#include "frontend_test_support.h"

namespace {

const int kEngineTimeoutMs = 120000;

#ifdef Q_OS_LINUX
const char kRunMessage[] = " Starting 3D job (linux) ";
#endif

// The engine's own standard output and report for the same input, run by hand in another
// directory: what the window must show.
struct DirectRun {
  QByteArray console;
  QByteArray report;
};

DirectRun runEngineDirectly(const QByteArray &input) {
  QTemporaryDir dir;
  writeFile(dir.filePath(QStringLiteral("INPUT.IN")), input);
  QProcess engine;
  engine.setWorkingDirectory(dir.path());
  engine.start(QStringLiteral(DRAVO_ENGINE_PATH), QStringList());
  engine.waitForFinished(kEngineTimeoutMs);
  return {engine.readAllStandardOutput(), readFile(dir.filePath(QStringLiteral("OUTPUT.OUT")))};
}

QString withoutLineFeeds(QString text) { return text.remove(QLatin1Char('\n')); }

}  // namespace

class TestEngineControl : public QObject {
  Q_OBJECT

private slots:
  void runShowsConsoleThenReport() {
    ScratchWindow s;
    MessageLog log;
    s.open(QStringLiteral(DRAVO_ENGINE_PATH));
    auto *tabs = s.widget<QTabWidget>("tabWidget");
    auto *cons = s.widget<QTextEdit>("consTEdit");
    auto *report = s.widget<QTextEdit>("outputTEdit");
    s.window().show();
    s.widget<QPushButton>("runBtn")->click();
    QCOMPARE(tabs->currentIndex(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(log.has(QStringLiteral("dravolimetry Normal Exit")), kEngineTimeoutMs);
    QCOMPARE(tabs->currentIndex(), 2);

    // The report pane holds OUTPUT.OUT as the engine left it, one paragraph a line.
    const QByteArray written = readFile(s.path(QStringLiteral("OUTPUT.OUT")));
    QVERIFY(!written.isEmpty());
    QString expected = QString::fromLocal8Bit(written);
    if (expected.endsWith(QLatin1Char('\n')))
      expected.chop(1);
    QCOMPARE(report->toPlainText(), expected);
    QCOMPARE(report->textCursor().position(), 1);
    QCOMPARE(report->textCursor().blockNumber(), 0);
    // The first line is at the top of the view.
    const QRect firstLine = report->cursorRect(QTextCursor(report->document()));
    QVERIFY(firstLine.top() >= 0);
    QVERIFY(firstLine.top() < firstLine.height());

    // The same engine run by hand on the written input: same report, and the console pane got
    // its standard output (batches may cut a line into two paragraphs, never change the text).
    const DirectRun direct = runEngineDirectly(readFile(s.path(QStringLiteral("INPUT.IN"))));
    QCOMPARE(written, direct.report);
    QVERIFY(!direct.console.isEmpty());
    const QString console = QString::fromLatin1(direct.console);
    QCOMPARE(withoutLineFeeds(cons->toPlainText()), withoutLineFeeds(console));
    QVERIFY(paragraphs(cons).size() >= console.split(QLatin1Char('\n')).size());

    // The state messages in order, naming the real program.
    const QStringList expectedOrder = {
#ifdef Q_OS_LINUX
        QString::fromLatin1(kRunMessage),
#endif
        QStringLiteral("dravolimetry started correctly "),
        QStringLiteral("dravolimetry now running "), QStringLiteral("dravolimetry has finished "),
        QStringLiteral("dravolimetry Normal Exit")};
    int at = -1;
    for (const QString &message : expectedOrder) {
      const int next = log.messages.indexOf(message, at + 1);
      QVERIFY2(next > at, qPrintable(message));
      at = next;
    }
  }

  void secondRunWhileRunningStartsNoEngine() {
    ScratchWindow s;
    MessageLog log;
    s.open(QStringLiteral(DRAVO_ENGINE_PATH));
    auto *run = s.widget<QPushButton>("runBtn");
    run->click();
    run->click();
    QTRY_VERIFY_WITH_TIMEOUT(log.has(QStringLiteral("dravolimetry Normal Exit")), kEngineTimeoutMs);
    QTest::qWait(200);
    QCOMPARE(log.count(QStringLiteral("dravolimetry started correctly ")), 1);
    QCOMPARE(log.count(QStringLiteral("dravolimetry has finished ")), 1);
#ifdef Q_OS_LINUX
    QCOMPARE(log.count(QString::fromLatin1(kRunMessage)), 2);  // both presses wrote the input
#endif
    QCOMPARE(s.widget<QTabWidget>("tabWidget")->currentIndex(), 2);
  }

  void missingEngineLeavesPanesEmpty() {
    ScratchWindow s;
    MessageLog log;
    s.open(s.path(QStringLiteral("dravolimetry")));  // nothing of that name in the directory
    s.window().show();
    auto *cons = s.widget<QTextEdit>("consTEdit");
    auto *report = s.widget<QTextEdit>("outputTEdit");
    cons->setPlainText(QStringLiteral("earlier console"));
    report->setPlainText(QStringLiteral("earlier report"));
    s.widget<QPushButton>("runBtn")->click();
    QTRY_VERIFY(log.has(QStringLiteral("dravolimetry has finished ")));
    QTest::qWait(100);
    QVERIFY(log.has(QStringLiteral("dravolimetry started correctly ")));
    QVERIFY(!log.has(QStringLiteral("dravolimetry Normal Exit")));
    QCOMPARE(cons->toPlainText(), QString());
    QCOMPARE(report->toPlainText(), QString());
    QCOMPARE(s.widget<QTabWidget>("tabWidget")->currentIndex(), 1);
    QVERIFY(s.window().isVisible());
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))),
             QByteArray("Chrysoberyl\n16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n"));
  }

  void outputBatchesAreSplitAtLineFeeds() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    MessageLog log;
    s.open(s.installEngine(QStringLiteral("batches-engine.sh")));
    auto *cons = s.widget<QTextEdit>("consTEdit");
    auto *tabs = s.widget<QTabWidget>("tabWidget");
    s.widget<QPushButton>("runBtn")->click();
    const QStringList seen = {QStringLiteral("second"), QStringLiteral(" half"),
                              QStringLiteral("zero")};
    for (int k = 0; k < seen.size(); ++k) {
      QTRY_VERIFY_WITH_TIMEOUT(paragraphs(cons).contains(seen.at(k)), 10000);
      tabs->setCurrentIndex(0);  // the next batch must bring tab 1 back
      writeFile(s.path(QStringLiteral("go%1").arg(k + 1)), QByteArray());
      QTRY_VERIFY_WITH_TIMEOUT(tabs->currentIndex() == 1 || tabs->currentIndex() == 2, 10000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(log.has(QStringLiteral("batches-engine.sh Normal Exit")), 10000);
    // "\n\nfirst line\nsecond" | " half\n" | "zero\0hidden\nnot shown\n" | "crlf line\r\nlast\n"
    const QStringList expected = {QString(),          QString(),
                                  QStringLiteral("first line"), QStringLiteral("second"),
                                  QStringLiteral(" half"),      QString(),
                                  QStringLiteral("zero"),       QStringLiteral("crlf line"),
                                  QStringLiteral("last"),       QString()};
    QCOMPARE(paragraphs(cons), expected);
    // The log gets every piece as it is, the carriage return included.
    QVERIFY(log.has(QStringLiteral("crlf line\r")));
    QVERIFY(!log.has(QStringLiteral("hidden")));
  }

  void closingTheWindowDuringARunEndsTheEngine() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    s.open(s.installEngine(QStringLiteral("batches-engine.sh")));
    s.widget<QPushButton>("runBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(paragraphs(s.widget<QTextEdit>("consTEdit")).contains(QStringLiteral("second")),
                             10000);
    // The stand-in now waits for go1: the window goes while its engine still runs.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Destroyed while process")));
    s.closeWindow();
  }

  void crashLeavesReportUntouched() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    MessageLog log;
    writeFile(s.path(QStringLiteral("OUTPUT.OUT")), "report of an earlier run\n");
    s.open(s.installEngine(QStringLiteral("crashing-engine.sh")));
    s.widget<QPushButton>("runBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(log.has(QStringLiteral("crashing-engine.sh abnormal Exit")), 10000);
    QTest::qWait(100);
    QVERIFY(!log.has(QStringLiteral("crashing-engine.sh Normal Exit")));
    QCOMPARE(s.widget<QTabWidget>("tabWidget")->currentIndex(), 1);
    QCOMPARE(s.widget<QTextEdit>("outputTEdit")->toPlainText(), QString());
    QVERIFY(paragraphs(s.widget<QTextEdit>("consTEdit")).contains(QStringLiteral("partial output")));
  }
};

std::unique_ptr<QObject> makeEngineControlTest() { return std::make_unique<TestEngineControl>(); }

#include "test_engine_control.moc"
