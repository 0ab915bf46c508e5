// The window after a run whose report has a million lines: how long its event loop pauses while
// the report is shown, how fast it answers keys in the report and a search through it, and how
// much memory it holds then.
#ifndef DRAVO_BENCH_FRONTEND_LARGE_REPORT_H
#define DRAVO_BENCH_FRONTEND_LARGE_REPORT_H

#include <QByteArray>
#include <QtGlobal>

struct LargeReport {
  int lines = 0;
  qint64 longestPauseMs = 0;  // of the event loop, from the run's end to the whole report shown
  qint64 slowestKeyMs = 0;    // a key in the report (Page Down, End, Home, Ctrl+End), painted
  qint64 searchMs = 0;        // the first search through the whole report
  qint64 residentMb = 0;      // resident memory of the process once the report is shown
  bool ok = false;
};

// reportText: a real report, repeated until it makes at least a million lines. A stand-in
// engine leaves that report; the window does what it does after any run.
LargeReport measureLargeReport(const QByteArray &reportText, int timeoutMs);

#endif
