// Run and Stop, a missing engine, the state messages, the engine's console and standard-error
// lines into the log panel, the progress in the status bar, the tab the window shows during a
// run, and the report panel after the engine has ended by itself.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "dravolimetry_GUI.h"
#include "panels/log_panel.h"
#include "panels/report_panel.h"
#include "platform.h"
#include "ui_dravolimetry_GUI.h"

// The Run button is Stop while the engine runs.
void dravolimetry_GUI::on_runBtn_clicked() {
  if (runner->isRunning())
    stopRun();
  else
    requestRun();
}

QStringList dravolimetry_GUI::runArguments() {
  if (!engineOptions)
    engineOptions = probeEngineOptions(enginePath);
  QStringList arguments;
  if (engineOptions->progress)
    arguments << QStringLiteral("--progress");
  if (engineOptions->twinCif)
    arguments << QStringLiteral("--twin-cif") << twinCifName();
  return arguments;
}

// An engine that is not there is said at start, and Run is disabled with the reason.
void dravolimetry_GUI::checkEngineProgram() {
  const QFileInfo engine(enginePath);
  const QString name = QDir::toNativeSeparators(engine.absoluteFilePath());
  if (!engine.exists())
    engineMissing = QStringLiteral("The engine %1 is missing: Run is disabled until it is there "
                                   "(build it, or install it beside dravolimetryGUI).")
                        .arg(name);
  else if (engine.isDir() || !engine.isExecutable())
    engineMissing = QStringLiteral("The engine %1 is not a program this system can run: Run is "
                                   "disabled.")
                        .arg(name);
  else
    engineMissing.clear();
  const bool ok = engineMissing.isEmpty();
  ui->runBtn->setEnabled(ok);
  if (auto *run = findChild<QAction *>(QStringLiteral("runAction")))
    run->setEnabled(ok);
  if (!ok) {
    ui->runBtn->setToolTip(engineMissing);
    tell(engineMissing);
  }
}

void dravolimetry_GUI::requestRun() {
  if (runner->isRunning())
    return;  // the running engine still reads INPUT.IN
  if (!engineMissing.isEmpty()) {
    tell(engineMissing);
    return;
  }
  if (!confirmRunInput())
    return;
  // Results of an earlier run must not pass for this one's.
  QFile::remove(resultsPath);
  QFile::remove(appDirPath + QLatin1Char('/') + twinCifName());
  const QStringList arguments = runArguments();
  qDebug("%s", qUtf8Printable(QStringLiteral(" Starting 3D job (%1) ").arg(platformName())));
  // The panes of the last run go now, not when the process reports its start: the notes of
  // this run follow. The report's file is let go before the engine rewrites it.
  report->clear();
  runReportShown = false;
  ++resultsGeneration;
  resultsLoading = false;
  // The log keeps what was said before (failures, imports); the run's console follows a note.
  logLine(QStringLiteral("Run of \"%1\" in %2")
              .arg(model->form().title.trimmed(), QDir::toNativeSeparators(appDirPath)));
  clearTwinLaws(QStringLiteral("The engine is running; the table is filled when it ends."));
  // The log comes forward once; a tab the user picks during the run stays.
  showTab(1);
  runActive = true;
  tabChosenDuringRun = false;
  if (!model->foreign() && model->verdict().state == CheckVerdict::State::Unavailable)
    logLine(QStringLiteral("The record was not checked before the run: %1.")
                .arg(model->verdict().why));
  lastProgress.reset();
  setRunning(true);
  runner->start(arguments);
}

void dravolimetry_GUI::stopRun() { runner->stop(); }

void dravolimetry_GUI::setRunning(bool running) {
  ui->runBtn->setText(running ? QStringLiteral("Stop") : QStringLiteral("Run"));
  progressBar->setVisible(running);
  progressBar->setRange(0, 0);  // busy until the first progress line
  progressLabel->setText(running ? QStringLiteral("Running") : QString());
  updateResultActions();
  if (running) {
    statusBar()->showMessage(QStringLiteral("The engine is running (Escape stops it)."));
    elapsedTimer.start();
  } else {
    elapsedTimer.stop();
  }
}

void dravolimetry_GUI::controlDrav_runtime(QProcess::ProcessState newState) {
  const QByteArray program = QFileInfo(enginePath).fileName().toUtf8();
  switch (newState) {
  case QProcess::Starting:
    // The panes were cleared and tab 1 shown when Run was pressed.
    qInfo("%s started correctly ", program.constData());
    break;
  case QProcess::Running:
    qInfo("%s now running ", program.constData());
    break;
  case QProcess::NotRunning:
    qInfo("%s has finished ", program.constData());
    break;
  }
}

// A batch of the engine's console output, as it came; the log keeps the last lines.
void dravolimetry_GUI::outputDrav(const QString &batch) { log->appendConsole(batch); }

// A line the engine wrote on standard error (progress lines are not shown).
void dravolimetry_GUI::controlDrav_error(const QString &line) { log->appendEngineLine(line); }

// A note of the front end itself in the log pane.
void dravolimetry_GUI::logLine(const QString &text) { log->appendNote(text); }

// What the user must be able to read again goes to the log in full; the status bar shows it
// until the next message.
void dravolimetry_GUI::tell(const QString &text, int timeoutMs) {
  logLine(text);
  statusBar()->showMessage(text, timeoutMs);
}

void dravolimetry_GUI::showTab(int index) {
  switchingTab = true;
  ui->tabWidget->setCurrentIndex(index);
  switchingTab = false;
}

void dravolimetry_GUI::showProgress(const EngineProgress &progress) {
  lastProgress = progress;
  if (progress.total > 0) {
    progressBar->setRange(0, progress.total);
    progressBar->setValue(std::min(progress.done, progress.total));
  }
  updateElapsed();
}

void dravolimetry_GUI::updateElapsed() {
  const QString seconds = QString::number(runner->elapsedMs() / 1000.0, 'f', 0);
  if (!lastProgress) {
    progressLabel->setText(QStringLiteral("Running, %1 s").arg(seconds));
    return;
  }
  const EngineProgress &p = *lastProgress;
  QString text = QStringLiteral("Record %1, element %2 of %3: %4 %5 %6")
                     .arg(p.record)
                     .arg(std::min(p.done + 1, std::max(p.total, 1)))
                     .arg(p.total)
                     .arg(p.element[0])
                     .arg(p.element[1])
                     .arg(p.element[2]);
  if (p.region)
    text += QStringLiteral(", region n = %1").arg(*p.region);
  progressLabel->setText(text + QStringLiteral(", %1 s").arg(seconds));
}

void dravolimetry_GUI::controlDrav_exit(const RunOutcome &outcome) {
  const QByteArray program = QFileInfo(enginePath).fileName().toUtf8();
  setRunning(false);
  runActive = false;
  // The question on closing is moot now: the run it asked about has ended.
  if (closeQuestionOpen && openQuestion)
    openQuestion->done(-1);
  const QString words = describeOutcome(outcome);
  tell(words);
  if (outcome.ending == RunOutcome::Ending::Crashed ||
      outcome.ending == RunOutcome::Ending::Stopped) {
    qDebug("%s abnormal Exit", program.constData());
  }
  if (!outcome.reportComplete()) {
    // OUTPUT.OUT is partial, stale or missing: it is not shown as this run's report.
    report->showText(
        QStringLiteral("No report of this run is shown: %1\n%2 in %3 is not this run's whole "
                       "report.")
            .arg(words, QStringLiteral("OUTPUT.OUT"), QDir::toNativeSeparators(appDirPath)));
    clearTwinLaws(QStringLiteral("No results: the last run did not end normally."));
    return;
  }
  if (!tabChosenDuringRun)
    showTab(2);
  qDebug("%s Normal Exit", program.constData());
  loadReport();
  loadTwinLaws();
  updateResultActions();
}

// The report is shown from the file: its lines are indexed a slice per turn of the event loop,
// the start of the report in view from the first slice on.
void dravolimetry_GUI::loadReport() {
  report->openReport(outputPath);
  runReportShown = true;
}

bool dravolimetry_GUI::reportLoaded() const {
  return report && report->loaded() && !resultsLoading;
}

void dravolimetry_GUI::findInReport() {
  showTab(2);
  report->startSearch();
}
