// Run and the engine process in the window: the real engine on the default example, Run during a
// run, Stop, closing during a run, a missing engine, an input file the form cannot show, and
// stand-in engines for output batches, a flood of console lines, a long report and a crash.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QListView>
#include <QPlainTextEdit>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

#include "frontend_test_support.h"
#include "panels/report_panel.h"
#include "view/message_bar.h"

namespace {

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

// The engine's own lines of the log pane, without the notes of the front end and the engine's
// standard-error lines.
QString engineText(const QPlainTextEdit *pane) {
  QStringList lines;
  for (const QString &line : paragraphs(pane))
    if (!line.startsWith(QStringLiteral("dravolimetryGUI: ")) &&
        !line.startsWith(QStringLiteral("engine: ")))
      lines.append(line);
  return lines.join(QLatin1Char('\n'));
}

// The process states a runner goes through, in order.
class StateLog {
public:
  explicit StateLog(EngineRunner &runner) {
    QObject::connect(&runner, &EngineRunner::stateChanged, &receiver,
                     [this](QProcess::ProcessState state) { states.append(state); });
  }
  QList<QProcess::ProcessState> states;

private:
  QObject receiver;
};

// The lines of a file written by a stand-in engine, one per start.
int linesOf(const QString &path) { return readFile(path).count('\n'); }

}  // namespace

class TestEngineControl : public QObject {
  Q_OBJECT

private slots:
  void runShowsConsoleThenReport() {
    ScratchWindow s;
    s.open(QStringLiteral(DRAVO_ENGINE_PATH));
    StateLog log(s.window().engineRunner());
    auto *tabs = s.widget<QTabWidget>("tabWidget");
    auto *cons = s.widget<QPlainTextEdit>("consTEdit");
    s.window().show();
    s.widget<QPushButton>("runBtn")->click();
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(s.waitForRunEnd());
    QCOMPARE(s.window().engineRunner().lastOutcome().ending, RunOutcome::Ending::Completed);
    QCOMPARE(tabs->currentIndex(), 2);
    QVERIFY(s.window().reportLoaded());

    // The report pane holds OUTPUT.OUT as the engine left it, one paragraph a line.
    const QByteArray written = readFile(s.path(QStringLiteral("OUTPUT.OUT")));
    QVERIFY(!written.isEmpty());
    QString expected = QString::fromLocal8Bit(written);
    if (expected.endsWith(QLatin1Char('\n')))
      expected.chop(1);
    QCOMPARE(reportText(s.window()), expected);
    // The first line is current and at the top of the view.
    QCOMPARE(s.widget<QListView>("outputTEdit")->currentIndex().row(), 0);
    QCOMPARE(s.window().reportPanel().topLine(), 1);

    // The same engine run by hand on the written input: same report, and the console pane got
    // its standard output line for line.
    const DirectRun direct = runEngineDirectly(readFile(s.path(QStringLiteral("INPUT.IN"))));
    QCOMPARE(written, direct.report);
    QVERIFY(!direct.console.isEmpty());
    QCOMPARE(engineText(cons), QString::fromLatin1(direct.console));
    QCOMPARE(s.window().statusBar()->currentMessage().left(23),
             QStringLiteral("The engine finished in "));

    // One process, started, running, ended.
    const QList<QProcess::ProcessState> states = {QProcess::Starting, QProcess::Running,
                                                  QProcess::NotRunning};
    QTRY_COMPARE(log.states, states);
  }

  // While the engine runs, Run (Ctrl+R) does nothing and the Run button is Stop: the input the
  // engine still reads is never rewritten.
  void runDuringARunStartsNoEngine() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    s.open(s.installEngine(QStringLiteral("stalling-engine.sh")));
    auto *run = s.widget<QPushButton>("runBtn");
    s.window().requestRun();
    QCOMPARE(run->text(), QStringLiteral("Stop"));
    const QByteArray input = readFile(s.path(QStringLiteral("INPUT.IN")));
    s.widget<QLineEdit>("titleLineEdit")->setText(QStringLiteral("changed during the run"));
    s.window().requestRun();
    QTest::keyClick(&s.window(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), input);
    QTRY_VERIFY_WITH_TIMEOUT(paragraphs(s.widget<QPlainTextEdit>("consTEdit")).contains(QStringLiteral("started")),
                             10000);
    // The Stop button ends the run; the report pane says the report is incomplete.
    run->click();
    QVERIFY(s.waitForRunEnd(10000));
    QCOMPARE(run->text(), QStringLiteral("Run"));
    QCOMPARE(s.window().engineRunner().lastOutcome().ending, RunOutcome::Ending::Stopped);
    // The stand-in engine notes each start in the working directory: one engine ran.
    QCOMPARE(linesOf(s.path(QStringLiteral("starts"))), 1);
    QTRY_VERIFY2(s.window().statusBar()->currentMessage().startsWith(
                     QStringLiteral("The run was stopped after")),
                 qPrintable(s.window().statusBar()->currentMessage()));
    QVERIFY(reportText(s.window()).startsWith(
        QStringLiteral("No report of this run is shown: The run was stopped")));
    QVERIFY(paragraphs(s.widget<QPlainTextEdit>("consTEdit")).last().isEmpty() ||
            s.widget<QPlainTextEdit>("consTEdit")->toPlainText().contains(QStringLiteral("the report is incomplete")));
    // A check of the form that ends after the run (a change made during the run or after it)
    // leaves the words on how the run ended in the status bar.
    QSignalSpy checked(&s.window().inputModel(), &InputModel::problemsChanged);
    s.widget<QLineEdit>("titleLineEdit")->setText(QStringLiteral("changed after the run"));
    QTRY_VERIFY(checked.count() >= 2);  // the change, then the engine's check of it
    QVERIFY(s.window().inputModel().problems().empty());
    QVERIFY2(s.window().statusBar()->currentMessage().startsWith(QStringLiteral("The run was stopped after")),
             qPrintable(s.window().statusBar()->currentMessage()));
  }

  // Progress lines of the engine drive the progress bar and name the element and the region.
  void progressIsShown() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    s.open(s.installEngine(QStringLiteral("stalling-engine.sh")));
    s.window().requestRun();
    auto *bar = s.widget<QProgressBar>("runProgressBar");
    auto *label = s.widget<QLabel>("runProgressLabel");
    QVERIFY(!bar->isHidden());
    EngineProgress step;
    step.record = 1;
    step.done = 3;
    step.total = 12;
    step.element = {1, -1, 0};
    step.region = 7;
    emit s.window().engineRunner().progress(step);
    QCOMPARE(bar->maximum(), 12);
    QCOMPARE(bar->value(), 3);
    QVERIFY2(label->text().startsWith(QStringLiteral("Record 1, element 4 of 12: 1 -1 0, region n = 7, ")),
             qPrintable(label->text()));
    QVERIFY(label->text().endsWith(QStringLiteral(" s")));
    s.window().stopRun();
    QVERIFY(s.waitForRunEnd(10000));
    QVERIFY(bar->isHidden());
    QCOMPARE(label->text(), QString());
  }

  void escapeStopsARun() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    s.open(s.installEngine(QStringLiteral("stalling-engine.sh")));
    s.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.window()));
    s.window().activateWindow();
    s.window().requestRun();
    QTRY_VERIFY_WITH_TIMEOUT(paragraphs(s.widget<QPlainTextEdit>("consTEdit")).contains(QStringLiteral("started")),
                             10000);
    QTest::keyClick(&s.window(), Qt::Key_Escape);
    QVERIFY(s.waitForRunEnd(10000));
    QVERIFY(s.window().statusBar()->currentMessage().startsWith(QStringLiteral("The run was stopped")));
  }

  // Closing the window during a run asks first; kept running, the engine goes on.
  void closingDuringARunAsks() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    s.open(s.installEngine(QStringLiteral("stalling-engine.sh")));
    s.window().show();
    s.answer({1, 0});  // first "Keep running", then "Stop and close"
    s.window().requestRun();
    QVERIFY(s.window().engineRunner().isRunning());
    QVERIFY(!s.window().close());
    QCOMPARE(s.questions.size(), 1);
    QVERIFY(s.questions.at(0).startsWith(QStringLiteral("The engine is still running.")));
    QVERIFY(s.window().engineRunner().isRunning());
    QVERIFY(s.window().close());
    QVERIFY(s.waitForRunEnd(10000));
    // Idle, the window closes without a question.
    s.window().show();
    QVERIFY(s.window().close());
    QCOMPARE(s.questions.size(), 2);
  }

  // A missing engine is said at start, in the log and the status bar, and Run is disabled with
  // the reason: nothing is started, INPUT.IN stays as it is.
  void missingEngineIsSaid_data() {
    QTest::addColumn<bool>("present");  // a file of the name, not executable
    QTest::addColumn<QString>("said");
    QTest::newRow("no file") << false << "is missing: Run is disabled";
    QTest::newRow("not a program") << true << "is not a program this system can run";
  }
  void missingEngineIsSaid() {
    QFETCH(bool, present);
    QFETCH(QString, said);
    ScratchWindow s;
    const QString engine = s.path(QStringLiteral("dravolimetry"));
    if (present)
      writeFile(engine, "not a program\n");
    s.open(engine);
    s.window().show();
    const QString status = s.window().statusBar()->currentMessage();
    QVERIFY2(status.startsWith(QStringLiteral("The engine ")) && status.contains(said),
             qPrintable(status));
    QVERIFY(paragraphs(s.widget<QPlainTextEdit>("consTEdit"))
                .contains(QStringLiteral("dravolimetryGUI: ") + status));
    auto *run = s.widget<QPushButton>("runBtn");
    QVERIFY(!run->isEnabled());
    QCOMPARE(run->toolTip(), status);
    run->click();
    QTest::keyClick(&s.window(), Qt::Key_R, Qt::ControlModifier);
    s.window().requestRun();
    QVERIFY(!s.window().engineRunner().isRunning());
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), QByteArray(kDefaultInput));
  }

  // The engine's exit status and standard error are shown in plain words; the report of a run that
  // failed for a file is not passed off as this run's.
  void failureIsShownWithTheEnginesWords() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    writeFile(s.path(QStringLiteral("status")), "1");
    s.open(s.installEngine(QStringLiteral("status-engine.sh")));
    s.window().requestRun();
    QVERIFY(s.waitForRunEnd(10000));
    const QString status = s.window().statusBar()->currentMessage();
    QVERIFY2(status.contains(QStringLiteral("a file could not be read or written")), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("first error line / last error line without line end")),
             qPrintable(status));
    const QStringList log = paragraphs(s.widget<QPlainTextEdit>("consTEdit"));
    QVERIFY(log.contains(QStringLiteral("engine: first error line")));
    // The words stay in the log in full; the status bar cuts them to its room, the full text in
    // its tooltip.
    QVERIFY(log.contains(QStringLiteral("dravolimetryGUI: ") + status));
    auto *bar = qobject_cast<MessageBar *>(s.window().statusBar());
    QVERIFY(bar);
    QCOMPARE(bar->toolTip(), status);
    s.window().show();
    s.window().resize(s.window().minimumSize());
    QTRY_VERIFY(bar->shownMessage() != status);
    QVERIFY2(bar->shownMessage().endsWith(QChar(0x2026)), qPrintable(bar->shownMessage()));
    QVERIFY(status.startsWith(bar->shownMessage().chopped(1)));
    bar->showMessage(QStringLiteral("short"));
    QCOMPARE(bar->shownMessage(), QStringLiteral("short"));
    QVERIFY(log.contains(QStringLiteral("engine: last error line without line end")));
    QVERIFY(!reportText(s.window()).contains(QStringLiteral("the report text")));
  }

  // The engine's checks show on the form before anything runs: a lattice the point group does
  // not accept is marked as soon as it is chosen, and Run is refused.
  void incompatibleLatticeIsMarkedBeforeRunning() {
    ScratchWindow s;
    s.open(QStringLiteral(DRAVO_ENGINE_PATH));
    auto *lattice = s.widget<QComboBox>("laticeTypeCBox");
    lattice->setCurrentIndex(lattice->findData(3));  // R(obv) for mmm
    QTRY_VERIFY(lattice->property("invalid").toBool());
    const QString status = s.window().statusBar()->currentMessage();
    QVERIFY2(status.startsWith(QStringLiteral("Cannot run yet: lattice type — error 4: record 1: "
                                              "point group 16 (mmm) needs a lattice other than R")),
             qPrintable(status));
    QVERIFY(lattice->toolTip().contains(QStringLiteral("To mend: lattice type — error 4")));
    s.widget<QPushButton>("runBtn")->click();
    QVERIFY(!s.window().engineRunner().isRunning());  // refused at once: no engine was started
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), QByteArray(kDefaultInput));
    lattice->setCurrentIndex(lattice->findData(1));
    QTRY_VERIFY(!lattice->property("invalid").toBool());
    QCOMPARE(s.window().statusBar()->currentMessage(), QString());
  }

  // An INPUT.IN the form cannot show is never overwritten without consent: Run says what it holds
  // and offers to run it as it is or to replace it with the form's record.
  void inputTheFormCannotShow() {
    const QByteArray twoRecords =
        "Two records\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n"
        "16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 1 1 1 1 20 0. 6 0.5\n";
    ScratchWindow s;
    writeFile(s.path(QStringLiteral("INPUT.IN")), twoRecords);
    s.open(QStringLiteral(DRAVO_ENGINE_PATH));
    QVERIFY(s.window().statusBar()->currentMessage().contains(QStringLiteral("the form cannot show")));
    const QStringList log = paragraphs(s.widget<QPlainTextEdit>("consTEdit"));
    QVERIFY(log.contains(QStringLiteral("dravolimetryGUI:     record 2: 16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 1 1 1 1 20 0. 6 0.5")));
    // The engine's own reading of the file.
    QVERIFY(log.contains(QStringLiteral("dravolimetryGUI:     the engine reads 2 record(s); each passes its checks")));
    s.answer({2, 0, 1});  // Cancel; then run it as it is; then replace it
    s.window().requestRun();
    QCOMPARE(s.questions.size(), 1);
    QVERIFY(s.questions.at(0).contains(QStringLiteral("record 1: 16 1 0 5.476")));
    QVERIFY(!s.window().engineRunner().isRunning());
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), twoRecords);

    s.window().requestRun();
    QVERIFY(s.waitForRunEnd());
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), twoRecords);
    const QString report = QString::fromLatin1(readFile(s.path(QStringLiteral("OUTPUT.OUT"))));
    QCOMPARE(report.count(QStringLiteral("Two records")), 2);  // the title for each record

    // The form's title came from the file; the rest of the form was left as built, so the record
    // cannot run: nothing is written.
    s.window().requestRun();
    QCOMPARE(s.questions.size(), 3);
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), twoRecords);
    QVERIFY(s.window().statusBar()->currentMessage().startsWith(QStringLiteral("Run refused: ")));
  }

  // The console is one stream: a line that arrives in two batches is one line, zero bytes are
  // dropped (the rest of the batch is kept), CR LF ends a line. The log comes forward once, when
  // the run starts: a tab the user picks during the run stays, batches and the end included.
  void outputBatchesFormOneStream() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    s.open(s.installEngine(QStringLiteral("batches-engine.sh")));
    s.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.window()));
    s.window().activateWindow();
    auto *cons = s.widget<QPlainTextEdit>("consTEdit");
    auto *tabs = s.widget<QTabWidget>("tabWidget");
    auto *title = s.widget<QLineEdit>("titleLineEdit");
    s.widget<QPushButton>("runBtn")->click();
    QCOMPARE(tabs->currentIndex(), 1);
    const QStringList seen = {QStringLiteral("second"), QStringLiteral("second half"),
                              QStringLiteral("zerohidden")};
    int batches = 0;
    QObject::connect(&s.window().engineRunner(), &EngineRunner::consoleText, cons,
                     [&]() { ++batches; });
    for (int k = 0; k < seen.size(); ++k) {
      QTRY_VERIFY_WITH_TIMEOUT(paragraphs(cons).contains(seen.at(k)), 10000);
      if (k == 0) {
        tabs->setCurrentIndex(0);  // the user goes back to the form and types
        title->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), title);
      }
      QCOMPARE(tabs->currentIndex(), 0);
      QCOMPARE(QApplication::focusWidget(), title);
      writeFile(s.path(QStringLiteral("go%1").arg(k + 1)), QByteArray());
    }
    QVERIFY(s.waitForRunEnd(10000));
    QVERIFY(batches >= 3);
    QCOMPARE(s.window().engineRunner().lastOutcome().ending, RunOutcome::Ending::Completed);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), title);
    // "\n\nfirst line\nsecond" | " half\n" | "zero\0hidden\nnot shown\n" | "crlf line\r\nlast\n"
    QCOMPARE(engineText(cons), QStringLiteral("\n\nfirst line\nsecond half\nzerohidden\nnot shown\n"
                                              "crlf line\nlast\n"));
  }

  // The question asked on closing during a run goes away when the engine ends by itself (the
  // window stays, with the run's results); its default answer is the safe one.
  void closeQuestionGoesWhenTheRunEnds() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    s.open(s.installEngine(QStringLiteral("batches-engine.sh")));
    s.window().show();
    s.window().requestRun();
    QVERIFY(s.window().engineRunner().isRunning());
    QString defaultAnswer;
    bool asked = false;
    // Inside the question's own event loop: note the box, then let the engine end.
    QTimer inside;
    inside.setInterval(10);
    QObject::connect(&inside, &QTimer::timeout, [&]() {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box || asked)
        return;
      asked = true;
      defaultAnswer = box->defaultButton() ? box->defaultButton()->text() : QString();
      for (int k = 1; k <= 3; ++k)
        writeFile(s.path(QStringLiteral("go%1").arg(k)), QByteArray());
    });
    // Only against a hang: a box still up after a minute is closed, and the test fails.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, []() {
      if (QWidget *box = QApplication::activeModalWidget())
        box->close();
    });
    inside.start();
    guard.start(60000);
    QVERIFY(!s.window().close());
    QVERIFY(guard.isActive());
    guard.stop();
    inside.stop();
    QVERIFY(asked);
    QCOMPARE(defaultAnswer, QStringLiteral("Keep running"));
    QVERIFY(!s.window().engineRunner().isRunning());
    QCOMPARE(s.window().engineRunner().lastOutcome().ending, RunOutcome::Ending::Completed);
    QVERIFY(s.window().isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  // A window that goes while its engine runs takes the engine with it.
  void closingTheWindowDuringARunEndsTheEngine() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    s.open(s.installEngine(QStringLiteral("stalling-engine.sh")));
    s.window().requestRun();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(s.path(QStringLiteral("pid"))), 10000);
    const pid_t pid = readFile(s.path(QStringLiteral("pid"))).trimmed().toInt();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid, 0), 0);  // running
    s.closeWindow();
    QCOMPARE(::kill(pid, 0), -1);  // gone, and reaped
  }

  // A crash is said; a report left by an earlier run is not shown as this run's.
  void crashIsSaidAndNoReportShown() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    writeFile(s.path(QStringLiteral("OUTPUT.OUT")), "report of an earlier run\n");
    s.open(s.installEngine(QStringLiteral("crashing-engine.sh")));
    s.widget<QPushButton>("runBtn")->click();
    QVERIFY(s.waitForRunEnd(10000));
    QCOMPARE(s.window().engineRunner().lastOutcome().ending, RunOutcome::Ending::Crashed);
    QCOMPARE(s.widget<QTabWidget>("tabWidget")->currentIndex(), 1);
    const QString report = reportText(s.window());
    QVERIFY2(report.startsWith(QStringLiteral("No report of this run is shown: The engine crashed")),
             qPrintable(report));
    QVERIFY(!report.contains(QStringLiteral("report of an earlier run")));
    QVERIFY(paragraphs(s.widget<QPlainTextEdit>("consTEdit")).contains(QStringLiteral("partial output")));
    QVERIFY(s.window().statusBar()->currentMessage().contains(QStringLiteral("the report is incomplete")));
  }

  // A report of a million lines is shown from its file: the event loop turns while its lines
  // are indexed (the window keeps answering), the start is in view from the first slice on, and
  // every line is there to scroll to, to go to and to search.
  void millionLineReport() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    const int total = 1000000;
    writeFile(s.path(QStringLiteral("lines")), QByteArray::number(total));
    s.open(s.installEngine(QStringLiteral("long-report-engine.sh")));
    s.window().show();
    const ReportLines &lines = s.window().reportPanel().lines();
    int firstSlice = 0, turnsWhileLoading = 0;
    bool startInView = false;
    QTimer turn;  // fires at every turn of the event loop
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&]() {
      if (!s.window().reportLoaded())
        ++turnsWhileLoading;
    });
    // Connected after the window: called once the window has opened the report.
    QObject::connect(&s.window().engineRunner(), &EngineRunner::finished, &turn, [&]() {
      firstSlice = lines.rowCount();
      startInView = s.window().reportPanel().topLine() == 1;
      turn.start();
    });
    s.window().requestRun();
    QVERIFY(s.waitForRunEnd(60000));
    QTRY_VERIFY_WITH_TIMEOUT(s.window().reportLoaded(), 60000);
    turn.stop();
    QVERIFY2(firstSlice > 1 && firstSlice < total, qPrintable(QString::number(firstSlice)));
    QVERIFY(startInView);
    QVERIFY(turnsWhileLoading > 0);
    QCOMPARE(lines.rowCount(), total);
    QCOMPARE(lines.line(total - 1), QStringLiteral("report line 1000000 of a long range"));
    QCOMPARE(lines.line(499999), QStringLiteral("report line 500000 of a long range"));
    QCOMPARE(s.window().reportPanel().topLine(), 1);

    // Go to a line far down: it is current and at the top.
    s.window().reportPanel().goToLine(765432);
    QCOMPARE(s.widget<QListView>("outputTEdit")->currentIndex().row(), 765431);
    QCOMPARE(s.window().reportPanel().topLine(), 765432);
  }

  // A flood of console lines: the log pane keeps the latest lines and stays bounded (the report
  // holds everything).
  void logPaneStaysBounded() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    const int lines = 5 * dravolimetry_GUI::kConsoleLines;
    writeFile(s.path(QStringLiteral("count")), QByteArray::number(lines));
    s.open(s.installEngine(QStringLiteral("flood-engine.sh")));
    s.window().requestRun();
    QVERIFY(s.waitForRunEnd(60000));
    QCOMPARE(s.window().engineRunner().lastOutcome().ending, RunOutcome::Ending::Completed);
    const QStringList shown = engineText(s.widget<QPlainTextEdit>("consTEdit")).split(QLatin1Char('\n'));
    QVERIFY2(shown.size() >= dravolimetry_GUI::kConsoleLines &&
                 shown.size() <= 2 * dravolimetry_GUI::kConsoleLines + 1,
             qPrintable(QString::number(shown.size())));
    QVERIFY(shown.contains(QStringLiteral("line %1").arg(lines)));
    QVERIFY(!shown.contains(QStringLiteral("line 1")));
    // The message area keeps what the window said before and after the flood.
    const QStringList messages = s.window().logPanel().messages();
    QVERIFY2(messages.size() >= 2, qPrintable(messages.join(QLatin1Char('\n'))));
    QVERIFY(messages.first().startsWith(QStringLiteral("Run of \"Chrysoberyl\"")));
    QVERIFY(messages.last().startsWith(QStringLiteral("The engine finished in ")));
    QCOMPARE(s.widget<QPlainTextEdit>("messagesTEdit")->parentWidget()->parentWidget(),
             s.widget<QTabWidget>("tabWidget")->widget(1));
  }
};

std::unique_ptr<QObject> makeEngineControlTest() { return std::make_unique<TestEngineControl>(); }

#include "test_engine_control.moc"
