// The engine runner on its own: how each ending of the engine is told (exit statuses of the
// engine's contract, a crash, a stop, a missing program) with its standard-error lines, progress
// lines kept apart, and the console handed on in batches that keep every byte in order.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include "frontend_test_support.h"
#include "process/engine_runner.h"
#include "process/engine_tools.h"

// Drives EngineRunner against small shell scripts, a path with no program and the built engine,
// and compares what its signals deliver with fixed expectations. Most tests go through runToEnd,
// which starts the runner, waits for the finished signal and takes the RunOutcome out of it; stop
// works the signals itself because it has to act in the middle of a run. Spies on the other
// signals are set up before the start, so they hold the whole run when the outcome is in. The line
// parser is also tested alone, without a process.
Q_DECLARE_METATYPE(RunOutcome)
Q_DECLARE_METATYPE(EngineProgress)

namespace {

// Runs the program to its end and returns the outcome.
RunOutcome runToEnd(EngineRunner &runner, const QStringList &arguments = {}) {
  // The spy is connected before start, since a signal sent while start is still executing would
  // otherwise be lost.
  QSignalSpy finished(&runner, &EngineRunner::finished);
  runner.start(arguments);
  // wait counts only signals that arrive while it waits. An outcome already sent from inside start
  // makes it return false, so the spy is looked at as well before giving up with a default
  // RunOutcome.
  if (!finished.wait(20000) && finished.isEmpty())
    return RunOutcome{};
  return finished.takeFirst().at(0).value<RunOutcome>();
}

}  // namespace

// Qt Test runs initTestCase first and then each private slot as a test, taking rows from the slot
// of the same name ending in _data. Every test that starts an engine makes its own ScratchWindow,
// so the tests share no state and can run singly.
class TestEngineRunner : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // QSignalSpy keeps signal arguments as QVariants, so both types are registered before a spy is
    // made on a signal that carries them.
    qRegisterMetaType<RunOutcome>();
    qRegisterMetaType<EngineProgress>();
  }

  void exitStatuses_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("ending");
    QTest::addColumn<bool>("reportComplete");
    QTest::addColumn<QString>("words");
    using E = RunOutcome::Ending;
    // A status other than 0 does not by itself mean a broken report: 2 and 3 still count as
    // complete, while 1, 64 and 5 do not. Status 5 stands for the numbers without an ending of
    // their own; it becomes OtherStatus and the number must appear in the words.
    QTest::newRow("0") << 0 << int(E::Completed) << true << "The engine finished in";
    QTest::newRow("1") << 1 << int(E::FileFailure) << false
                       << "a file could not be read or written";
    QTest::newRow("2") << 2 << int(E::RecordFailed) << true << "a record failed an input check";
    QTest::newRow("3") << 3 << int(E::CapacityExceeded) << true
                       << "the search capacity was exceeded";
    QTest::newRow("64") << 64 << int(E::BadCommandLine) << false << "refused its command line";
    QTest::newRow("5") << 5 << int(E::OtherStatus) << false << "unexpected exit status 5";
  }

  void exitStatuses() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    QFETCH(int, status);
    QFETCH(int, ending);
    QFETCH(bool, reportComplete);
    QFETCH(QString, words);
    ScratchWindow s;
    writeFile(s.path(QStringLiteral("status")), QByteArray::number(status));
    EngineRunner runner(s.installEngine(QStringLiteral("status-engine.sh")), s.path(QStringLiteral(".")));
    QSignalSpy errors(&runner, &EngineRunner::errorLine);
    const RunOutcome outcome = runToEnd(runner);
    QCOMPARE(int(outcome.ending), ending);
    QCOMPARE(outcome.exitCode, status);
    QCOMPARE(outcome.reportComplete(), reportComplete);
    // Both standard-error lines, the last one without its line end as well.
    QCOMPARE(outcome.errorLines, (QStringList{QStringLiteral("first error line"),
                                              QStringLiteral("last error line without line end")}));
    // Each line is signalled once as well as collected in the outcome. A runner that dropped the
    // unfinished last line would give 1 here.
    QCOMPARE(errors.count(), 2);
    const QString said = describeOutcome(outcome);
    QVERIFY2(said.contains(words), qPrintable(said));
    // The description joins the error lines with " / ". The text sought stops partway through the
    // second line, and status 0 is left out of this check.
    if (status != 0)
      QVERIFY2(said.contains(QStringLiteral("first error line / last error line")), qPrintable(said));
  }

  void missingProgram() {
    ScratchWindow s;
    EngineRunner runner(s.path(QStringLiteral("dravolimetry")), s.path(QStringLiteral(".")));
    const RunOutcome outcome = runToEnd(runner);
    QCOMPARE(outcome.ending, RunOutcome::Ending::FailedToStart);
    QVERIFY(!outcome.processError.isEmpty());
    QVERIFY(describeOutcome(outcome).startsWith(QStringLiteral("The engine could not be started: ")));
    // A program that never started must still send finished and leave the runner idle.
    QVERIFY(!runner.isRunning());
  }

  void crash() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    EngineRunner runner(s.installEngine(QStringLiteral("crashing-engine.sh")), s.path(QStringLiteral(".")));
    QSignalSpy console(&runner, &EngineRunner::consoleText);
    const RunOutcome outcome = runToEnd(runner);
    QCOMPARE(outcome.ending, RunOutcome::Ending::Crashed);
    QVERIFY(!outcome.reportComplete());
    QVERIFY(describeOutcome(outcome).contains(QStringLiteral("the report is incomplete")));
    // How the output is cut into batches is not fixed, so the batches are joined before comparing.
    // Text written ahead of the crash must not be lost.
    QString text;
    for (const QList<QVariant> &batch : console)
      text += batch.at(0).toString();
    QCOMPARE(text, QStringLiteral("partial output\n"));
  }

  void stop() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    writeFile(s.path(QStringLiteral("INPUT.IN")), kDefaultInput);
    EngineRunner runner(s.installEngine(QStringLiteral("stalling-engine.sh")), s.path(QStringLiteral(".")));
    QSignalSpy console(&runner, &EngineRunner::consoleText);
    QSignalSpy finished(&runner, &EngineRunner::finished);
    runner.start({});
    QVERIFY(runner.isRunning());
    // Console text shows that the script is really running, so stop meets a live process and not
    // one still starting.
    QTRY_VERIFY_WITH_TIMEOUT(!console.isEmpty(), 10000);
    runner.start({});  // ignored while running
    runner.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 10000);
    const RunOutcome outcome = finished.takeFirst().at(0).value<RunOutcome>();
    QCOMPARE(outcome.ending, RunOutcome::Ending::Stopped);
    QVERIFY(describeOutcome(outcome).contains(QStringLiteral("the report is incomplete")));
    QVERIFY(!runner.isRunning());
  }

  // Progress lines become progress and never reach the error lines; other lines keep their order.
  void progressLinesAreKeptApart() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    s.installData(QStringLiteral("results"));
    writeFile(s.path(QStringLiteral("INPUT.IN")), kDefaultInput);
    EngineRunner runner(s.installEngine(QStringLiteral("results-engine.sh")), s.path(QStringLiteral(".")));
    QSignalSpy progress(&runner, &EngineRunner::progress);
    const RunOutcome outcome = runToEnd(runner, {QStringLiteral("--progress")});
    QCOMPARE(outcome.ending, RunOutcome::Ending::Completed);
    QCOMPARE(outcome.errorLines, QStringList{QStringLiteral("a note from the engine")});
    QCOMPARE(progress.count(), 3);
    const EngineProgress second = progress.at(1).at(0).value<EngineProgress>();
    QCOMPARE(second.record, 1);
    QCOMPARE(second.done, 0);
    QCOMPARE(second.total, 2);
    QCOMPARE(second.element, (std::array<int, 3>{0, 2, 1}));
    // value_or turns a missing region into -1, which fails the comparison instead of reading an
    // empty optional.
    QCOMPARE(second.region.value_or(-1), 4);
    QVERIFY(!progress.at(0).at(0).value<EngineProgress>().region);
    QCOMPARE(progress.at(2).at(0).value<EngineProgress>().done, 1);
  }

  // The real engine's progress lines on a range of planes: one total for the record, done
  // counting up to it, and none of them among the error lines or in the console.
  void realEngineProgress() {
    // Checked first, because an engine without this option would refuse the command line below.
    QVERIFY(probeEngineOptions(QStringLiteral(DRAVO_ENGINE_PATH)).progress);
    ScratchWindow s;
    QFile::copy(QStringLiteral(DRAVO_SOURCE_DIR "/examples/aragonite-planes/INPUT.IN"),
                s.path(QStringLiteral("INPUT.IN")));
    EngineRunner runner(QStringLiteral(DRAVO_ENGINE_PATH), s.path(QStringLiteral(".")));
    QSignalSpy progress(&runner, &EngineRunner::progress);
    QSignalSpy console(&runner, &EngineRunner::consoleText);
    const RunOutcome outcome = runToEnd(runner, {QStringLiteral("--progress")});
    QCOMPARE(outcome.ending, RunOutcome::Ending::Completed);
    QVERIFY(outcome.errorLines.isEmpty());
    QVERIFY(progress.count() >= 2);
    const int total = progress.at(0).at(0).value<EngineProgress>().total;
    QVERIFY(total > 0);
    int lastDone = 0;
    for (const QList<QVariant> &signal : progress) {
      const EngineProgress step = signal.at(0).value<EngineProgress>();
      QCOMPARE(step.record, 1);
      QCOMPARE(step.total, total);
      // done may repeat but never fall back: with a total of 5, the steps 0, 1, 1, 5 pass, while
      // 0, 2, 1 fail. Ending at 4 fails after the loop.
      QVERIFY(step.done >= lastDone && step.done <= total);
      lastDone = step.done;
    }
    QCOMPARE(lastDone, total);
    QString text;
    for (const QList<QVariant> &batch : console)
      text += batch.at(0).toString();
    QVERIFY(!text.contains(QStringLiteral("@progress")));
  }

  void progressLineReading_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isProgress");
    QTest::newRow("element start")
        << R"(@progress {"record": 2, "done": 5, "total": 9, "element": [1,-1,0], "region": null})"
        << true;
    QTest::newRow("no mark") << R"({"record": 2})" << false;
    QTest::newRow("mark without a space") << R"(@progress{"record": 2})" << false;
    // Mark and space are right here, so only the JSON reading can turn this line down.
    QTest::newRow("not JSON") << "@progress of the run" << false;
    QTest::newRow("an engine note") << "note: 3 elements set aside" << false;
  }

  void progressLineReading() {
    QFETCH(QString, line);
    QFETCH(bool, isProgress);
    const std::optional<EngineProgress> progress = parseProgressLine(line);
    QCOMPARE(bool(progress), isProgress);
    // Rejected rows hold no value to look into. The figures below belong to the single accepted
    // row, so another accepted row would need the same ones.
    if (progress) {
      QCOMPARE(progress->record, 2);
      QCOMPARE(progress->done, 5);
      QCOMPARE(progress->total, 9);
      QCOMPARE(progress->element, (std::array<int, 3>{1, -1, 0}));
      QVERIFY(!progress->region);
    }
  }

  // 20000 lines written at once arrive in one batch per timer tick (and one at the end), not
  // one per line, and together they are the output exactly.
  void consoleComesInBatches() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    EngineRunner runner(s.installEngine(QStringLiteral("flood-engine.sh")), s.path(QStringLiteral(".")));
    QSignalSpy console(&runner, &EngineRunner::consoleText);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runToEnd(runner).ending, RunOutcome::Ending::Completed);
    // However long the run took on this machine: no more batches than timer ticks in that time
    // (a coarse timer may fire up to 5 % early), and the last one.
    const qint64 ticks = clock.elapsed() * 100 / (95 * EngineRunner::kBatchIntervalMs);
    QString text;
    for (const QList<QVariant> &batch : console)
      text += batch.at(0).toString();
    QStringList expected;
    for (int k = 1; k <= 20000; ++k)
      expected.append(QStringLiteral("line %1").arg(k));
    // join puts line ends only between the lines, so the last one is added. Comparing the whole
    // text catches lost, doubled and swapped pieces alike.
    QCOMPARE(text, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QVERIFY2(console.count() <= ticks + 1,
             qPrintable(QStringLiteral("%1 batches, %2 ticks").arg(console.count()).arg(ticks)));
  }
};

// The class is known only in this source file, so callers get the test as a plain QObject, which
// they own.
std::unique_ptr<QObject> makeEngineRunnerTest() { return std::make_unique<TestEngineRunner>(); }

#include "test_engine_runner.moc"
