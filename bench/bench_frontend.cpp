// The engine under the front end against the engine alone: a long range of planes run by hand
// (its console read as it comes, as a terminal would) and by the window (Run, the console taken
// in batches, the log pane bounded, the report loaded in chunks), both on one thread. Besides
// the two times and their ratio it reports the longest pause of the window's event loop during
// the run and while the long report goes into its pane. The figures are the best of a few
// alternating tries (the machine is shared); a figure past its bound is marked, not failed. Then
// the window after a run whose report has a million lines (that report repeated): the pause of
// its event loop, its answer to keys and to a search, its resident memory.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "dravolimetry_GUI.h"
#include "event_loop_wait.h"
#include "frontend_large_report.h"
#include "panels/report_panel.h"

namespace {

// Planes -15..15 of a triclinic cell: about 1.6 million console lines and a report of 280 000
// lines, a few seconds of one thread.
const char kInput[] =
    "Triclinic range\n2 1 0 7.1 8.3 9.7 101.3 97.2 93.4 -15 15 -15 15 -15 15 24 0. 6 0.5\n";
constexpr int kTries = 3;
constexpr double kRatioBound = 1.25;     // engine under the window / engine alone
constexpr qint64 kPauseBoundMs = 1000;   // longest pause of the event loop
constexpr int kRunTimeoutMs = 600000;    // a run longer than this is a hang
constexpr qint64 kKeyBoundMs = 100;      // a key in the report of a million lines
constexpr qint64 kResidentBoundMb = 300;  // the process with that report shown

struct Alone {
  double seconds = 0;
  qint64 consoleLines = 0;
  QByteArray report;  // OUTPUT.OUT
  bool ok = false;
};

struct Under {
  double seconds = 0;  // the engine's own time, as the runner took it
  qint64 longestPauseRunMs = 0;
  qint64 longestPauseReportMs = 0;
  int reportLines = 0;
  bool ok = false;
};

bool writeInput(const QTemporaryDir &dir) {
  QFile file(dir.filePath(QStringLiteral("INPUT.IN")));
  return file.open(QIODevice::WriteOnly) && file.write(kInput) == qint64(sizeof kInput - 1);
}

Alone runAlone() {
  Alone a;
  QTemporaryDir dir;
  if (!writeInput(dir))
    return a;
  QProcess engine;
  engine.setWorkingDirectory(dir.path());
  QElapsedTimer clock;
  clock.start();
  engine.start(QStringLiteral(DRAVO_ENGINE_PATH), QStringList());
  while (!engine.waitForFinished(50)) {
    if (clock.elapsed() > kRunTimeoutMs || engine.state() == QProcess::NotRunning)
      break;
    a.consoleLines += engine.readAllStandardOutput().count('\n');
  }
  a.consoleLines += engine.readAllStandardOutput().count('\n');
  a.seconds = clock.elapsed() / 1000.0;
  a.ok = engine.exitStatus() == QProcess::NormalExit && engine.exitCode() == 0;
  QFile report(dir.filePath(QStringLiteral("OUTPUT.OUT")));
  if (report.open(QIODevice::ReadOnly))
    a.report = report.readAll();
  return a;
}

Under runUnder() {
  Under u;
  QTemporaryDir dir;
  if (!writeInput(dir))
    return u;
  dravolimetry_GUI window(dir.path(), QStringLiteral(DRAVO_ENGINE_PATH));
  window.setAsker([](const QString &, const QStringList &) { return -1; });
  window.show();
  // A 10 ms tick measures how long the event loop went without turning.
  QElapsedTimer clock;
  qint64 last = 0;
  bool loading = false;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&]() {
    const qint64 now = clock.elapsed();
    qint64 &longest = loading ? u.longestPauseReportMs : u.longestPauseRunMs;
    longest = std::max(longest, now - last);
    last = now;
  });
  // Connected after the window's own handler: the report's first chunk is in by then.
  QObject::connect(&window.engineRunner(), &EngineRunner::finished, &tick,
                   [&]() { loading = true; });
  clock.start();
  tick.start();
  window.requestRun();
  const bool ended = waitFor([&]() { return !window.engineRunner().isRunning(); }, kRunTimeoutMs);
  const bool loaded = ended && waitFor([&]() { return window.reportLoaded(); }, kRunTimeoutMs);
  tick.stop();
  const RunOutcome &outcome = window.engineRunner().lastOutcome();
  u.seconds = outcome.elapsedMs / 1000.0;
  u.reportLines = window.reportPanel().lines().rowCount();
  u.ok = loaded && outcome.ending == RunOutcome::Ending::Completed;
  return u;
}

const char *mark(bool above) { return above ? "   ABOVE THE BOUND" : ""; }

}  // namespace

int main(int argc, char *argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // One thread for both runs: on a shared machine an engine on every core would measure the load
  // of the other processes.
  qputenv("DRAVOLIMETRY_THREADS", "1");
  QApplication app(argc, argv);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (type != QtDebugMsg && type != QtInfoMsg)
      std::fprintf(stderr, "%s\n", qPrintable(text));
  });

  // The window with a report of a million lines first, while the process holds nothing of the
  // runs below: its resident memory is then the window's.
  const Alone first = runAlone();
  if (!first.ok) {
    std::fprintf(stderr, "front end: the engine's run did not end normally\n");
    return 1;
  }
  const LargeReport large = measureLargeReport(first.report, kRunTimeoutMs);

  Alone alone;
  Under under;
  alone.seconds = under.seconds = std::numeric_limits<double>::infinity();
  under.longestPauseRunMs = under.longestPauseReportMs = std::numeric_limits<qint64>::max();
  for (int k = 0; k < kTries; ++k) {
    const Alone a = runAlone();
    const Under u = runUnder();
    if (!a.ok || !u.ok) {
      std::fprintf(stderr, "front end: the run of try %d did not end normally\n", k + 1);
      return 1;
    }
    alone.seconds = std::min(alone.seconds, a.seconds);
    alone.consoleLines = a.consoleLines;
    under.seconds = std::min(under.seconds, u.seconds);
    under.longestPauseRunMs = std::min(under.longestPauseRunMs, u.longestPauseRunMs);
    under.longestPauseReportMs = std::min(under.longestPauseReportMs, u.longestPauseReportMs);
    under.reportLines = u.reportLines;
  }
  const double ratio = under.seconds / alone.seconds;
  std::printf("\nfront end: planes -15..15 of a triclinic cell, one thread, %lld console lines, "
              "a report of %d lines (best of %d tries)\n",
              static_cast<long long>(alone.consoleLines), under.reportLines, kTries);
  std::printf("  %-52s %8.2f s\n", "engine alone", alone.seconds);
  std::printf("  %-52s %8.2f s\n", "engine under the front end", under.seconds);
  std::printf("  %-52s %8.2f   (bound %.2f)%s\n", "ratio", ratio, kRatioBound,
              mark(ratio > kRatioBound));
  std::printf("  %-52s %8lld ms (bound %lld ms)%s\n", "longest pause of the event loop, run",
              static_cast<long long>(under.longestPauseRunMs), static_cast<long long>(kPauseBoundMs),
              mark(under.longestPauseRunMs > kPauseBoundMs));
  std::printf("  %-52s %8lld ms (bound %lld ms)%s\n",
              "longest pause of the event loop, report loading",
              static_cast<long long>(under.longestPauseReportMs),
              static_cast<long long>(kPauseBoundMs), mark(under.longestPauseReportMs > kPauseBoundMs));

  if (!large.ok) {
    std::fprintf(stderr, "front end: the report of a million lines was not shown\n");
    return 1;
  }
  std::printf("\nfront end: a report of %d lines (that report repeated), shown after a run\n",
              large.lines);
  std::printf("  %-52s %8lld ms (bound %lld ms)%s\n", "longest pause of the event loop, showing it",
              static_cast<long long>(large.longestPauseMs), static_cast<long long>(kPauseBoundMs),
              mark(large.longestPauseMs > kPauseBoundMs));
  std::printf("  %-52s %8lld ms (bound %lld ms)%s\n", "slowest key in the report, painted",
              static_cast<long long>(large.slowestKeyMs), static_cast<long long>(kKeyBoundMs),
              mark(large.slowestKeyMs > kKeyBoundMs));
  std::printf("  %-52s %8lld ms\n", "search through the whole report",
              static_cast<long long>(large.searchMs));
  std::printf("  %-52s %8lld MB (bound %lld MB)%s\n", "resident memory with the report shown",
              static_cast<long long>(large.residentMb), static_cast<long long>(kResidentBoundMb),
              mark(large.residentMb > kResidentBoundMb));
  return 0;
}
