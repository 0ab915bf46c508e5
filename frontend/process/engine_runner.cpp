// The engine run: batching of the console, standard error, progress and the ending.
#include "process/engine_runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "process/engine_process.h"
#include "process/exit_status.h"

// Drives engine runs from the owner's thread while an EngineProcess reads the pipes in a second
// thread. Bytes arrive through queued signals and gather in two buffers: console text leaves on a
// timer tick, standard error line by line, with progress lines parsed out. processEnded empties
// both buffers, sorts the ending into a RunOutcome and emits finished. One flag, ended_, decides
// whether a run is going on, and start and stop both check it.
std::optional<EngineProgress> parseProgressLine(const QString &line) {
  static const QString mark = QStringLiteral("@progress ");
  if (!line.startsWith(mark))
    return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(line.mid(mark.size()).toUtf8());
  // A marked line with broken JSON counts as no progress, so collectErrors shows it like an
  // ordinary error line.
  if (!document.isObject())
    return std::nullopt;
  const QJsonObject object = document.object();
  EngineProgress progress;
  // A key that is absent or not a number reads as 0.
  progress.record = object.value(QStringLiteral("record")).toInt();
  progress.done = object.value(QStringLiteral("done")).toInt();
  progress.total = object.value(QStringLiteral("total")).toInt();
  const QJsonArray element = object.value(QStringLiteral("element")).toArray();
  // Extra entries are ignored, and a shorter array leaves the remaining places at 0.
  for (int k = 0; k < 3 && k < element.size(); ++k)
    progress.element[k] = element.at(k).toInt();
  const QJsonValue region = object.value(QStringLiteral("region"));
  // region stays unset when the key is missing or null, which keeps "no region" apart from a
  // region of 0.
  if (region.isDouble())
    progress.region = region.toInt();
  return progress;
}

// A failed record and an exceeded capacity count as complete, since the engine ended by itself
// with a report that names the trouble.
bool RunOutcome::reportComplete() const {
  return ending == Ending::Completed || ending == Ending::RecordFailed ||
         ending == Ending::CapacityExceeded;
}

QString describeOutcome(const RunOutcome &outcome) {
  // Milliseconds become seconds with one decimal, so 12340 reads "12.3".
  const QString seconds = QString::number(outcome.elapsedMs / 1000.0, 'f', 1);
  QString text;
  switch (outcome.ending) {
  case RunOutcome::Ending::Completed:
    text = QStringLiteral("The engine finished in %1 s.").arg(seconds);
    break;
  case RunOutcome::Ending::RecordFailed:
    text = QStringLiteral("The engine finished, but a record failed an input check: the report "
                          "names the error.");
    break;
  case RunOutcome::Ending::CapacityExceeded:
    text = QStringLiteral("The engine stopped: the search capacity was exceeded (see the "
                          "report). Try a smaller n max or fewer elements.");
    break;
  case RunOutcome::Ending::FileFailure:
    text = QStringLiteral("The engine failed: a file could not be read or written (exit status "
                          "1). The report was not loaded.");
    break;
  case RunOutcome::Ending::BadCommandLine:
    text = QStringLiteral("The engine refused its command line (exit status 64).");
    break;
  case RunOutcome::Ending::OtherStatus:
    text = QStringLiteral("The engine ended with the unexpected exit status %1.")
               .arg(outcome.exitCode);
    break;
  case RunOutcome::Ending::Crashed:
    text = QStringLiteral("The engine crashed or was killed after %1 s; the report is "
                          "incomplete.").arg(seconds);
    break;
  case RunOutcome::Ending::Stopped:
    text = QStringLiteral("The run was stopped after %1 s; the report is incomplete.").arg(seconds);
    break;
  case RunOutcome::Ending::FailedToStart:
    text = QStringLiteral("The engine could not be started: %1.").arg(outcome.processError);
    break;
  }
  // Error lines are added to every ending but Completed, whose message stays short even if the
  // engine wrote warnings.
  if (!outcome.errorLines.isEmpty() && outcome.ending != RunOutcome::Ending::Completed)
    text += QStringLiteral(" The engine said: ") + outcome.errorLines.join(QStringLiteral(" / "));
  return text;
}

// The EngineProcess gets no parent because an object with a parent cannot be moved to another
// thread. It is deleted through deleteLater when the reader thread finishes.
EngineRunner::EngineRunner(const QString &program, const QString &workDir, QObject *parent)
    : QObject(parent), program_(program), process_(new EngineProcess(program, workDir)) {
  // Queued signals between the threads copy their arguments, which needs the type to be
  // registered.
  qRegisterMetaType<QProcess::ProcessState>("QProcess::ProcessState");
  process_->moveToThread(&readerThread_);
  connect(&readerThread_, &QThread::finished, process_, &QObject::deleteLater);
  batchTimer_.setInterval(kBatchIntervalMs);
  connect(&batchTimer_, &QTimer::timeout, this, &EngineRunner::flushBatch);
  connect(process_, &EngineProcess::stateChanged, this, &EngineRunner::stateChanged);
  connect(process_, &EngineProcess::outputBytes, this,
          [this](const QByteArray &bytes) { pendingOut_ += bytes; });
  connect(process_, &EngineProcess::errorBytes, this, [this](const QByteArray &bytes) {
    pendingErr_ += bytes;
    collectErrors(false);
  });
  connect(process_, &EngineProcess::ended, this, &EngineRunner::processEnded);
  readerThread_.start();
}

// The blocking call needs the reader thread's event loop, so quit comes after it. Calling the
// destructor from the reader thread itself would deadlock.
EngineRunner::~EngineRunner() {
  // A running engine is killed and waited for; nothing of it reaches the owner any more.
  process_->disconnect(this);
  EngineProcess *process = process_;
  QMetaObject::invokeMethod(process_, [process]() { process->shutDown(); },
                            Qt::BlockingQueuedConnection);
  readerThread_.quit();
  readerThread_.wait();
}

bool EngineRunner::isRunning() const { return !ended_; }

// During a run this counts from the call of start, launch time included. Afterwards it gives the
// time measured in the reader thread, which can be slightly shorter, and is 0 after a failed
// start.
qint64 EngineRunner::elapsedMs() const {
  if (!isRunning())
    return outcome_.elapsedMs;
  return clock_.isValid() ? clock_.elapsed() : 0;
}

void EngineRunner::start(const QStringList &arguments) {
  if (isRunning())
    return;
  // The flag changes before the queued call is delivered, so a second start right after this one
  // is already ignored.
  ended_ = false;
  stopRequested_ = false;
  pendingOut_.clear();
  pendingErr_.clear();
  errorLines_.clear();
  clock_.start();
  batchTimer_.start();
  EngineProcess *process = process_;
  QMetaObject::invokeMethod(process_, [process, arguments]() { process->start(arguments); },
                            Qt::QueuedConnection);
}

void EngineRunner::stop() {
  if (!isRunning())
    return;
  // The request only marks the intent. If the engine exits by itself before the kill reaches it,
  // processEnded goes by its exit status instead.
  stopRequested_ = true;
  EngineProcess *process = process_;
  QMetaObject::invokeMethod(process_, [process]() { process->kill(); }, Qt::QueuedConnection);
}

// Standard error, one line at a time: progress lines become progress, the others are kept for
// the ending and shown (after the console text that came before them). A line still without its
// line end waits for the rest, unless the run is over.
void EngineRunner::collectErrors(bool flushPartialLine) {
  int start = 0;
  for (int end; (end = pendingErr_.indexOf('\n', start)) >= 0; start = end + 1) {
    // Decoding waits for a whole line, so a UTF-8 character split between two reads is not
    // damaged.
    QString line = QString::fromUtf8(pendingErr_.constData() + start, end - start);
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
    if (const std::optional<EngineProgress> step = parseProgressLine(line)) {
      emit progress(*step);
    } else if (!line.isEmpty()) {
      // Pending console text goes out first, which keeps it ahead of the error line.
      flushBatch();
      errorLines_.append(line);
      emit errorLine(line);
    }
  }
  pendingErr_.remove(0, start);
  if (flushPartialLine && !pendingErr_.isEmpty()) {
    // The added line end turns the rest into a whole line. With "ab\ncd" pending, "ab" goes out in
    // the loop and "cd" in this second pass, which goes no deeper.
    pendingErr_.append('\n');
    collectErrors(false);
  }
}

// The console text gathered since the last tick, as Latin-1 with zero bytes dropped and CR LF
// line ends made LF. A carriage return at the very end waits for a possible line feed.
void EngineRunner::flushBatch() {
  QByteArray bytes;
  bytes.swap(pendingOut_);
  // With "ab\r" pending, "ab" is shown and "\r" kept; if "\n" follows, the next batch holds "\r\n"
  // and shows one line end. After the run nothing can follow, so the "\r" is passed on.
  if (bytes.endsWith('\r') && isRunning()) {
    bytes.chop(1);
    pendingOut_ = "\r";
  }
  bytes.replace("\r\n", "\n");
  bytes.replace('\0', QByteArray());
  if (!bytes.isEmpty())
    emit consoleText(QString::fromLatin1(bytes));
}

void EngineRunner::processEnded(int exitCode, bool crashed, bool failedToStart,
                                const QString &errorString, qint64 elapsedMs) {
  if (ended_)
    return;
  // Set before the buffers are emptied, so that flushBatch no longer holds back a final carriage
  // return.
  ended_ = true;
  batchTimer_.stop();
  collectErrors(true);
  flushBatch();
  using Ending = RunOutcome::Ending;
  RunOutcome outcome;
  outcome.exitCode = failedToStart ? -1 : exitCode;
  outcome.processError = errorString;
  outcome.errorLines = errorLines_;
  outcome.elapsedMs = elapsedMs;
  if (failedToStart)
    outcome.ending = Ending::FailedToStart;
  else if (crashed)
    outcome.ending = stopRequested_ ? Ending::Stopped : Ending::Crashed;
  else
    switch (EngineExit(exitCode)) {
    case EngineExit::Completed:
      outcome.ending = Ending::Completed;
      break;
    case EngineExit::FileFailure:
      outcome.ending = Ending::FileFailure;
      break;
    case EngineExit::RecordFailed:
      outcome.ending = Ending::RecordFailed;
      break;
    case EngineExit::CapacityExceeded:
      outcome.ending = Ending::CapacityExceeded;
      break;
    case EngineExit::BadCommandLine:
      outcome.ending = Ending::BadCommandLine;
      break;
    default:
      outcome.ending = Ending::OtherStatus;
      break;
    }
  // Stored before the signal, so a slot that asks for lastOutcome or elapsedMs sees this run, and
  // it may start the next one.
  outcome_ = outcome;
  emit finished(outcome);
}
