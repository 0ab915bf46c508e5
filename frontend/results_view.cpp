// The results of a run in the window: OUTPUT.json into the results panel, a pair shown in the
// report, the twin matrix copied, the exports (CSV, twin-law CIF, the report).
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <QSaveFile>
#include <QStatusBar>

#include "dravolimetry_GUI.h"
#include "panels/report_panel.h"
#include "panels/results_panel.h"
#include "results/twin_law_table.h"
#include "ui_dravolimetry_GUI.h"

// Ties the results panel to the rest of the window: loading a run's OUTPUT.json, jumping from a
// pair to its report line, copying its matrix and writing the exports. setUpResults has to run
// before a load or a jump, as these use the panel it creates. loadTwinLaws parses on a pool thread
// and comes back on the window's thread to showTwinLaws or clearTwinLaws, which keep the report's
// pair list and the panel's rows in step. resultsGeneration is shared between loads and marks a
// late reading as outdated. The exports announce their outcome through tell and return whether the
// file was written.
void dravolimetry_GUI::setUpResults() {
  results = new ResultsPanel(ui, this);
  connect(results, &ResultsPanel::pairActivated, this, &dravolimetry_GUI::showPairInReport);
  connect(results, &ResultsPanel::copyMatrixRequested, this,
          &dravolimetry_GUI::copySelectedTwinMatrix);
  connect(results, &ResultsPanel::exportCsvRequested, this, [this]() {
    const QString path = chooseFile(true, QStringLiteral("Export twin laws as CSV"),
                                    QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (!path.isEmpty())
      exportTwinLawsCsv(path);
  });
  connect(results, &ResultsPanel::message, this,
          [this](const QString &text) { statusBar()->showMessage(text, 5000); });
  // Comes last because clearTwinLaws uses both results, created above, and report, which must
  // therefore exist before this method is called.
  clearTwinLaws(QStringLiteral("The table is filled after a run that ends normally."));
}

void dravolimetry_GUI::clearTwinLaws(const QString &why) {
  report->setPairs({});
  results->clear(why);
  updateResultActions();
}

// Only after the engine has ended by itself: OUTPUT.json is then whole and this run's. It is read
// in a thread of the pool (tens of megabytes after a long range), so the window answers
// meanwhile; a run started before it is read drops it.
void dravolimetry_GUI::loadTwinLaws() {
  const QString path = resultsPath;
  // Each load keeps its own number. If load 5 starts while load 4 is still being read, the
  // callback of 4 finds 4 != 5 and leaves the panel alone.
  const int run = ++resultsGeneration;
  resultsLoading = true;
  // Nothing for a file that is not there (an engine without results as data).
  using Reading = std::optional<TwinLawResults>;
  // The path is captured by value, so the worker touches no member of the window. A file that
  // cannot be opened gives nullopt, while one whose content is refused gives a result with ok
  // false and its own error text.
  QFuture<Reading> reading = QtConcurrent::run([path]() -> Reading {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return std::nullopt;
    return readTwinLaws(file.readAll());
  });
  auto *watcher = new QFutureWatcher<Reading>(this);
  connect(watcher, &QFutureWatcher<Reading>::finished, this, [this, watcher, run]() {
    // Deferred deletion, because the watcher is still emitting this signal and its result is read
    // further down.
    watcher->deleteLater();
    if (run != resultsGeneration)
      return;  // an earlier run's
    // Reached by the newest load alone: a dropped reading must not clear the flag while its
    // successor is still at work.
    resultsLoading = false;
    Reading read = watcher->result();
    if (!read)
      clearTwinLaws(QStringLiteral("No OUTPUT.json was written by this run (an engine without "
                                   "results as data?)."));
    else
      showTwinLaws(std::move(*read));
  });
  // Set after the connection, so that a reading that finishes at once is still noticed.
  watcher->setFuture(reading);
}

void dravolimetry_GUI::showTwinLaws(TwinLawResults read) {
  if (!read.ok) {
    clearTwinLaws(read.error);
    logLine(read.error);
    return;
  }
  std::vector<std::pair<QString, int>> pairs;
  // Built before read is moved into the panel, since the move may empty its rows. The pairs keep
  // the order of the rows.
  for (const TwinLawRow &row : read.rows)
    pairs.emplace_back(QStringLiteral("%1 %2, twin index %3")
                           .arg(planeText(row.plane), directionText(row.direction))
                           .arg(row.twinIndex),
                       row.reportLine);
  report->setPairs(std::move(pairs));
  results->show(std::move(read));
  updateResultActions();
}

// sourceRow indexes the panel's rows(), not a position in the sorted or filtered table. An index
// out of range, or a row without a report line (0), does nothing.
void dravolimetry_GUI::showPairInReport(int sourceRow) {
  if (sourceRow < 0 || sourceRow >= int(results->rows().size()))
    return;
  const int line = results->rows()[sourceRow].reportLine;
  if (line <= 0)
    return;
  ui->tabWidget->setCurrentIndex(2);
  report->goToLine(line);  // at once, or once the report is indexed that far
}

void dravolimetry_GUI::copySelectedTwinMatrix() {
  const TwinLawRow *current = results->currentRow();
  if (!current) {
    statusBar()->showMessage(QStringLiteral("Select a pair of the table first."), 5000);
    return;
  }
  const TwinLawRow &row = *current;
  const QString text = twinMatrixText(row);
  // twinMatrixText gives an empty string for a row without an operation, so the clipboard keeps
  // what it held.
  if (text.isEmpty()) {
    tell(QStringLiteral("OUTPUT.json gives no twin operation for this pair "
                                            "(an engine without twin operations?)."),
                             5000);
    return;
  }
  QApplication::clipboard()->setText(text);
  statusBar()->showMessage(QStringLiteral("Copied the twin matrix of %1 %2.")
                               .arg(planeText(row.plane), directionText(row.direction)),
                           5000);
}

bool dravolimetry_GUI::exportTwinLawsCsv(const QString &chosen) {
  const QString path = withSuffix(chosen, QStringLiteral("csv"));
  // The rows shown, in the order shown.
  const std::vector<TwinLawRow> shown = results->shownRows();
  QSaveFile file(path);
  const QByteArray bytes = twinLawsCsv(shown).toUtf8();
  // The tests run in order and stop at the first failure. QSaveFile writes to a temporary file
  // that replaces the target only at commit, so a failed or short write leaves an existing file as
  // it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    tell(QStringLiteral("%1 cannot be written (%2).")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
  }
  tell(QStringLiteral("Exported %1 pairs to %2.")
                               .arg(shown.size())
                               .arg(QDir::toNativeSeparators(path)),
                           5000);
  return true;
}

namespace {

// Copies the whole content through memory, replacing an existing target only once everything is
// written. *error is set only when false is returned.
bool copyFile(const QString &from, const QString &to, QString *error) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) {
    *error = source.errorString();
    return false;
  }
  QSaveFile target(to);
  const QByteArray bytes = source.readAll();
  if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() ||
      !target.commit()) {
    *error = target.errorString();
    return false;
  }
  return true;
}

}  // namespace

bool dravolimetry_GUI::exportTwinLawsCif(const QString &chosen) {
  const QString path = withSuffix(chosen, QStringLiteral("cif"));
  const QString written = appDirPath + QLatin1Char('/') + twinCifName();
  // While the engine runs, the file could be incomplete or belong to the run before, so it is not
  // copied. The existence test covers an engine that writes no CIF.
  if (runner->isRunning() || !runReportShown || !QFile::exists(written)) {
    tell(QStringLiteral("No twin-law CIF to export: it is written by a run "
                                            "that ends normally (with an engine that writes "
                                            "it)."),
                             8000);
    return false;
  }
  QString error;
  if (!copyFile(written, path, &error)) {
    tell(QStringLiteral("%1 cannot be written (%2).")
                                 .arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  tell(
      QStringLiteral("Exported the twin laws to %1.").arg(QDir::toNativeSeparators(path)), 5000);
  return true;
}

bool dravolimetry_GUI::saveReportAs(const QString &chosen) {
  const QString path = withSuffix(chosen, QStringLiteral("OUT"));
  QString error;
  // The same guard as for the CIF, here on outputPath. The copy is taken from the file on disk, so
  // it keeps the engine's bytes unchanged.
  if (runner->isRunning() || !runReportShown || !QFile::exists(outputPath)) {
    tell(QStringLiteral("No whole report to save: run the engine first."),
                             5000);
    return false;
  }
  if (!copyFile(outputPath, path, &error)) {
    tell(QStringLiteral("%1 cannot be written (%2).")
                                 .arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  tell(QStringLiteral("Saved the report to %1.").arg(QDir::toNativeSeparators(path)),
                           5000);
  return true;
}

// These three forward to the panel, so they may be called only after setUpResults.
TwinLawTableModel &dravolimetry_GUI::twinLawModel() { return results->model(); }
TwinLawFilter &dravolimetry_GUI::twinLawFilter() { return results->filter(); }
TwinLawPlot &dravolimetry_GUI::twinLawPlot() { return results->plot(); }
