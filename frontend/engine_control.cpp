// Run and Stop, the state messages, the log pane fed in batches from the engine's standard output
// and its standard-error lines, the progress in the status bar, and the report pane, loaded in
// chunks after the engine has ended by itself.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "dravolimetry_GUI.h"
#include "platform.h"
#include "ui_dravolimetry_GUI.h"

namespace {

// The report pane takes this many lines per turn of the event loop, so the window stays live.
constexpr int kReportLinesPerChunk = 4000;
// A report beyond this size is shown up to it; the file itself stays whole.
constexpr qint64 kReportBytesShown = 64 * 1024 * 1024;

// Appends text at the end of a pane, following the end when the view was there.
void appendText(QTextEdit *pane, const QString &text, const QTextCharFormat &format) {
  QScrollBar *bar = pane->verticalScrollBar();
  const bool atBottom = bar->value() >= bar->maximum();
  QTextCursor cursor(pane->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text, format);
  if (atBottom)
    bar->setValue(bar->maximum());
}

QTextCharFormat noteFormat(const QColor &colour) {
  QTextCharFormat format;
  format.setForeground(colour);
  return format;
}

}  // namespace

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

void dravolimetry_GUI::requestRun() {
  if (runner->isRunning())
    return;  // the running engine still reads INPUT.IN
  if (!confirmRunInput())
    return;
  // Results of an earlier run must not pass for this one's.
  QFile::remove(resultsPath);
  QFile::remove(appDirPath + QLatin1Char('/') + twinCifName());
  const QStringList arguments = runArguments();
  qDebug("%s", qUtf8Printable(QStringLiteral(" Starting 3D job (%1) ").arg(platformName())));
  // The panes of the last run go now, not when the process reports its start: the notes of
  // this run follow.
  reportTimer.stop();
  reportLines.clear();
  reportLoadDone = false;
  ui->outputTEdit->clear();
  ui->consTEdit->clear();
  clearTwinLaws(QStringLiteral("The engine is running; the table is filled when it ends."));
  ui->tabWidget->setCurrentIndex(1);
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

// A batch of the engine's console output, as it came. The pane keeps the last kConsoleLines
// lines at least and twice that at most: older lines go in one cut when the pane is full, so the
// pane is not laid out afresh for every batch (the report holds everything).
void dravolimetry_GUI::outputDrav(const QString &batch) {
  ui->tabWidget->setCurrentIndex(1);
  QTextDocument *document = ui->consTEdit->document();
  // A batch longer than the pane holds replaces it: only its last lines would stay, and laying
  // out the rest would take time from the engine.
  if (batch.count(QLatin1Char('\n')) > kConsoleLines) {
    int at = batch.size() - 1;
    for (int lines = 0; lines < kConsoleLines && at > 0; ++lines)
      at = batch.lastIndexOf(QLatin1Char('\n'), at - 1);
    ui->consTEdit->clear();
    appendText(ui->consTEdit, batch.mid(at + 1), QTextCharFormat());
    return;
  }
  appendText(ui->consTEdit, batch, QTextCharFormat());
  if (document->blockCount() <= 2 * kConsoleLines)
    return;
  QTextCursor cut(document);
  cut.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor,
                   document->blockCount() - kConsoleLines);
  cut.removeSelectedText();
}

// A line the engine wrote on standard error (progress lines are not shown).
void dravolimetry_GUI::controlDrav_error(const QString &line) {
  QTextCursor end(ui->consTEdit->document());
  end.movePosition(QTextCursor::End);
  const QString start = end.block().length() > 1 ? QStringLiteral("\n") : QString();
  appendText(ui->consTEdit, start + QStringLiteral("engine: ") + line + QLatin1Char('\n'),
             noteFormat(QColor(255, 170, 60)));
}

// A note of the front end itself in the log pane.
void dravolimetry_GUI::logLine(const QString &text) {
  QTextCursor end(ui->consTEdit->document());
  end.movePosition(QTextCursor::End);
  const QString start = end.block().length() > 1 ? QStringLiteral("\n") : QString();
  appendText(ui->consTEdit, start + QStringLiteral("dravolimetryGUI: ") + text + QLatin1Char('\n'),
             noteFormat(QColor(120, 200, 255)));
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
  const QString words = describeOutcome(outcome);
  statusBar()->showMessage(words);
  logLine(words);
  if (outcome.ending == RunOutcome::Ending::Crashed ||
      outcome.ending == RunOutcome::Ending::Stopped) {
    qDebug("%s abnormal Exit", program.constData());
  }
  if (!outcome.reportComplete()) {
    // OUTPUT.OUT is partial, stale or missing: it is not shown as this run's report.
    ui->outputTEdit->setPlainText(
        QStringLiteral("No report of this run is shown: %1\n%2 in %3 is not this run's whole "
                       "report.")
            .arg(words, QStringLiteral("OUTPUT.OUT"), QDir::toNativeSeparators(appDirPath)));
    clearTwinLaws(QStringLiteral("No results: the last run did not end normally."));
    return;
  }
  ui->tabWidget->setCurrentIndex(2);
  qDebug("%s Normal Exit", program.constData());
  loadReport();
  loadTwinLaws();
}

// The report goes into the pane in chunks, one per turn of the event loop; the start of the
// report is in view from the first chunk on.
void dravolimetry_GUI::loadReport() {
  reportTimer.stop();
  reportLines.clear();
  reportLinesShown = 0;
  reportLoadDone = false;
  ui->outputTEdit->clear();
  QFile report(outputPath);
  if (!report.open(QIODevice::ReadOnly | QIODevice::Text)) {
    ui->outputTEdit->setPlainText(QStringLiteral("The report %1 cannot be read: %2.")
                                      .arg(QDir::toNativeSeparators(outputPath), report.errorString()));
    reportLoadDone = true;
    return;
  }
  const bool cut = report.size() > kReportBytesShown;
  QString text = QString::fromLocal8Bit(report.read(kReportBytesShown));
  if (text.endsWith(QLatin1Char('\n')))
    text.chop(1);
  reportLines = text.split(QLatin1Char('\n'));
  if (cut)
    reportLines.append(QStringLiteral("[The report is longer than %1 MB; the rest is in %2.]")
                           .arg(kReportBytesShown / (1024 * 1024))
                           .arg(QDir::toNativeSeparators(outputPath)));
  loadReportChunk();
}

void dravolimetry_GUI::loadReportChunk() {
  const int end = std::min<int>(reportLinesShown + kReportLinesPerChunk, reportLines.size());
  QString chunk = reportLines.mid(reportLinesShown, end - reportLinesShown).join(QLatin1Char('\n'));
  QTextCursor cursor(ui->outputTEdit->document());
  cursor.movePosition(QTextCursor::End);
  if (reportLinesShown > 0)
    chunk.prepend(QLatin1Char('\n'));
  cursor.insertText(chunk);
  if (reportLinesShown == 0) {
    // Show the start of the report rather than its end.
    QTextCursor start = ui->outputTEdit->textCursor();
    start.setPosition(0);
    start.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 1);
    ui->outputTEdit->setTextCursor(start);
  }
  reportLinesShown = end;
  if (reportLinesShown < reportLines.size()) {
    reportTimer.start();
    return;
  }
  reportTimer.stop();
  reportLines.clear();
  reportLoadDone = true;
  if (pendingReportLine > 0) {
    const int line = pendingReportLine;
    pendingReportLine = 0;
    QTextCursor at(ui->outputTEdit->document()->findBlockByNumber(line - 1));
    ui->outputTEdit->setTextCursor(at);
    ui->outputTEdit->verticalScrollBar()->setValue(ui->outputTEdit->verticalScrollBar()->maximum());
    ui->outputTEdit->ensureCursorVisible();
  }
}
