// Control of the engine process: Run, the state messages, the console pane fed from the engine's
// standard output, and the report pane loaded when the engine has ended normally.
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextStream>

#include "dravolimetry_GUI.h"
#include "platform.h"
#include "ui_dravolimetry_GUI.h"

namespace {

// Appends text as a new plain paragraph (never read as markup) and, like QTextEdit::append,
// follows the end when the view was there. A cleared pane holds one unused empty block: the first
// paragraph goes into it, marked used, so that leading empty lines of the engine's output are
// kept as paragraphs too.
void appendParagraph(QTextEdit *pane, const QString &text) {
  const int usedMark = 1;
  QScrollBar *bar = pane->verticalScrollBar();
  const bool atBottom = bar->value() >= bar->maximum();
  QTextDocument *document = pane->document();
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::End);
  const QTextBlock first = document->firstBlock();
  const bool unused = document->blockCount() == 1 && first.length() <= 1 &&
                      first.userState() != usedMark;
  if (!unused)
    cursor.insertBlock();
  cursor.insertText(text);
  cursor.block().setUserState(usedMark);
  if (atBottom)
    bar->setValue(bar->maximum());
}

}  // namespace

void dravolimetry_GUI::connectEngineProcess() {
  connect(engineProcess, SIGNAL(error(QProcess::ProcessError)), this,
          SLOT(controlDrav_error(QProcess::ProcessError)));
  connect(engineProcess, SIGNAL(readyReadStandardOutput()), this, SLOT(outputDrav()));
  connect(engineProcess, SIGNAL(finished(int, QProcess::ExitStatus)), this,
          SLOT(controlDrav_exit(int, QProcess::ExitStatus)));
  connect(engineProcess, SIGNAL(stateChanged(QProcess::ProcessState)), this,
          SLOT(controlDrav_runtime(QProcess::ProcessState)));
}

void dravolimetry_GUI::on_runBtn_clicked() {
  writeInput();
  qDebug("%s", qUtf8Printable(QStringLiteral(" Starting 3D job (%1) ").arg(platformName())));
  // While an engine runs the process object refuses to start another one.
  engineProcess->start(enginePath, QStringList(), QIODevice::ReadWrite);
}

void dravolimetry_GUI::controlDrav_runtime(QProcess::ProcessState newState) {
  const QByteArray program = QFileInfo(enginePath).fileName().toUtf8();
  switch (newState) {
  case QProcess::Starting:
    qInfo("%s started correctly ", program.constData());
    ui->outputTEdit->clear();
    ui->consTEdit->clear();
    ui->tabWidget->setCurrentIndex(1);
    break;
  case QProcess::Running:
    qInfo("%s now running ", program.constData());
    break;
  case QProcess::NotRunning:
    qInfo("%s has finished ", program.constData());
    break;
  }
}

// One batch of standard output: cut at the first zero byte, split at every line feed with the
// empty pieces kept (a batch ending in a line feed gives an empty last paragraph). A line that
// arrives in two batches becomes two paragraphs.
void dravolimetry_GUI::outputDrav() {
  QByteArray bytes = engineProcess->readAllStandardOutput();
  const int zero = bytes.indexOf('\0');
  if (zero >= 0)
    bytes.truncate(zero);
  const QStringList pieces = QString::fromLatin1(bytes).split(QLatin1Char('\n'));
  ui->tabWidget->setCurrentIndex(1);
  for (const QString &piece : pieces) {
    // The carriage return of a CR LF line end stays in the piece but is not shown: in a text
    // pane it would open one more, empty paragraph.
    appendParagraph(ui->consTEdit,
                    piece.endsWith(QLatin1Char('\r')) ? piece.left(piece.size() - 1) : piece);
    qDebug("%s", qUtf8Printable(piece));
  }
}

void dravolimetry_GUI::controlDrav_exit(int /*exitCode*/, QProcess::ExitStatus exitStatus) {
  const QByteArray program = QFileInfo(enginePath).fileName().toUtf8();
  if (exitStatus == QProcess::CrashExit) {
    qDebug("%s abnormal Exit", program.constData());
    return;
  }
  ui->tabWidget->setCurrentIndex(2);
  qDebug("%s Normal Exit", program.constData());
  QFile report(outputPath);
  if (report.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&report);
    while (!in.atEnd())
      appendParagraph(ui->outputTEdit, in.readLine());
  }
  // Show the start of the report rather than its end.
  QTextCursor cursor = ui->outputTEdit->textCursor();
  cursor.setPosition(0);
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 1);
  ui->outputTEdit->setTextCursor(cursor);
}

void dravolimetry_GUI::controlDrav_error(QProcess::ProcessError /*error*/) {
  // A failure to start shows through the state messages (Starting, then Not running) and an
  // empty console pane; nothing else is done here.
}
