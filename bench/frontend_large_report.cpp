// The window and a report of a million lines.
#include "frontend_large_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include "dravolimetry_GUI.h"
#include "event_loop_wait.h"
#include "panels/report_panel.h"

namespace {

constexpr int kLines = 1000000;

// A short write counts as a failure too, since the count returned must equal the size asked for.
bool writeFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// VmRSS of /proc/self/status, in megabytes (0 where there is none).
qint64 residentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  // A line such as "VmRSS:  204800 kB" loses its six-character label and its padding; the first
  // field, 204800, divided by 1024 gives 200.
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
  return 0;
}

// A key pressed in the view and the view painted again.
qint64 keyMs(QWidget *view, int key, Qt::KeyboardModifiers modifiers) {
  // sendEvent and repaint both work synchronously, so the clock covers the handling of the key and
  // the painting; processEvents adds whatever the key left queued.
  QElapsedTimer clock;
  clock.start();
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(view, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(view, &release);
  view->repaint();
  QApplication::processEvents();
  return clock.elapsed();
}

}  // namespace

LargeReport measureLargeReport(const QByteArray &reportText, int timeoutMs) {
  LargeReport r;
  QTemporaryDir dir;
  const int perCopy = std::max(1, int(reportText.count('\n')));
  QByteArray report;
  // Whole copies are appended until kLines is reached, so the result can run past it: a text of
  // 280000 lines gives 1000000 / 280000 + 1 = 4 copies, 1120000 lines. Reserving for them up front
  // spares the reallocations.
  report.reserve(reportText.size() * (kLines / perCopy + 1));
  while (report.count('\n') < kLines)
    report += reportText;
  const QString engine = dir.filePath(QStringLiteral("stand-in-engine.sh"));
  // The script refuses any argument with status 64, and its relative paths need the window to
  // start it in this directory.
  if (!writeFile(dir.filePath(QStringLiteral("big.OUT")), report) ||
      !writeFile(dir.filePath(QStringLiteral("INPUT.IN")),
                 "Large report\n2 1 0 7.1 8.3 9.7 101.3 97.2 93.4 0 0 0 0 1 1 24 0. 6 0.5\n") ||
      !writeFile(engine, "#!/bin/sh\n[ $# -eq 0 ] || exit 64\ncp big.OUT OUTPUT.OUT\necho done\n"))
    return r;
  // Released before the window exists, so that this copy of the text does not weigh on the
  // resident memory read at the end.
  report.clear();
  report.squeeze();
  // Without the execute permission the script could not be started as a program.
  QFile::setPermissions(engine, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner);

  dravolimetry_GUI window(dir.path(), engine);
  window.setAsker([](const QString &, const QStringList &) { return -1; });
  window.show();
  QElapsedTimer clock;
  qint64 last = 0;
  bool loading = false;
  QTimer tick;  // a 10 ms tick measures how long the event loop went without turning
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&]() {
    const qint64 now = clock.elapsed();
    if (loading)
      r.longestPauseMs = std::max(r.longestPauseMs, now - last);
    last = now;
  });
  // Restarting the gap here keeps the time since the last tick of the run out of the longest
  // pause.
  QObject::connect(&window.engineRunner(), &EngineRunner::finished, &tick, [&]() {
    loading = true;
    last = clock.elapsed();
  });
  clock.start();
  tick.start();
  window.requestRun();
  // Loading is awaited only once the run has ended, and each wait has its own timeoutMs.
  const bool shown = waitFor([&]() { return !window.engineRunner().isRunning(); }, timeoutMs) &&
                     waitFor([&]() { return window.reportLoaded(); }, timeoutMs);
  // The pause that follows the last slice counts as well.
  waitFor([&]() { return clock.elapsed() - last > 50 || clock.elapsed() > last + 200; }, 1000);
  tick.stop();
  if (!shown)
    return r;
  r.lines = window.reportPanel().lines().rowCount();

  auto *view = window.findChild<QListView *>(QStringLiteral("outputTEdit"));
  view->setFocus();
  // Ctrl+End and Ctrl+Home jump across the whole report, and Page Up is pressed from its end; each
  // round finishes near the top, where the next one starts.
  const std::pair<int, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_PageDown, Qt::NoModifier},
      {Qt::Key_End, Qt::ControlModifier}, {Qt::Key_PageUp, Qt::NoModifier},
      {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_Down, Qt::NoModifier}};
  for (int round = 0; round < 5; ++round)
    for (const auto &[key, modifiers] : keys)
      r.slowestKeyMs = std::max(r.slowestKeyMs, keyMs(view, key, modifiers));

  auto *find = window.findChild<QLineEdit *>(QStringLiteral("reportSearchLineEdit"));
  // Set before the clock starts, so only findNext and the repaint are timed.
  find->setText(QStringLiteral("TWIN LATTICE"));
  QElapsedTimer search;
  search.start();
  window.reportPanel().findNext();
  view->repaint();
  r.searchMs = search.elapsed();
  r.residentMb = residentMegabytes();
  // The searched words must occur in the report: without a match the measurement is not ok, even
  // with all the lines shown.
  r.ok = r.lines >= kLines && !window.reportPanel().matchText().isEmpty();
  return r;
}
