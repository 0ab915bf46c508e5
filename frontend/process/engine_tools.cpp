// The engine's short runs: --check, --cif and the probe of its options.
#include "process/engine_tools.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "process/exit_status.h"

namespace {

// Asks the engine short questions by running it as a child process and turns its exit status and
// output into plain result structs. Each public call goes through runShort, which gives the engine
// a fresh temporary directory, feeds it standard input and collects both output streams. The
// caller then tests finished first, crashed next and exitCode last, because a run that did not
// finish carries only its failure text. The calls block the calling thread until the engine ends
// or the time runs out, and they keep no state between them.
struct ShortRun {
  bool finished = false;  // ended by itself within the time allowed
  bool crashed = false;
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
  QString failure;  // why it could not be run, when !finished
};

// The time limit applies to the start and to the end separately, and a killed engine gets one more
// second. With timeoutMs 5000 the call can therefore block for about 11 s.
ShortRun runShort(const QString &enginePath, const QStringList &args, const QByteArray &input,
                  int timeoutMs) {
  ShortRun run;
  // Declared before the process so that it is destroyed after it: the directory is removed only
  // once the engine has let go of it.
  QTemporaryDir scratch;
  if (!scratch.isValid()) {
    run.failure = QStringLiteral("no scratch directory could be made");
    return run;
  }
  QProcess engine;
  engine.setWorkingDirectory(scratch.path());
  engine.start(enginePath, args);
  if (!engine.waitForStarted(timeoutMs)) {
    run.failure = QStringLiteral("the engine %1 could not be started (%2)")
                      .arg(enginePath, engine.errorString());
    return run;
  }
  engine.write(input);
  // Gives the engine the end of its input, even when the input is empty; one that reads to the end
  // would otherwise wait until the time limit.
  engine.closeWriteChannel();
  if (!engine.waitForFinished(timeoutMs)) {
    engine.kill();
    engine.waitForFinished(1000);
    run.failure = QStringLiteral("the engine did not answer within %1 s").arg(timeoutMs / 1000.0);
    return run;
  }
  run.finished = true;
  run.crashed = engine.exitStatus() == QProcess::CrashExit;
  // Qt gives a valid exit code only for a normal exit, so callers look at crashed before this
  // number.
  run.exitCode = engine.exitCode();
  run.out = engine.readAllStandardOutput();
  run.err = engine.readAllStandardError();
  return run;
}

QString optionalText(const QJsonValue &value) {
  return value.isString() ? value.toString() : QString();
}

}  // namespace

// The verdict stays Unavailable unless the text is a JSON object whose "ok" is a boolean. Other
// fields that are missing read as 0 or empty: {"ok":true,"records":3} gives Valid with 3 records
// and record 0, while {"ok":1} gives no verdict.
CheckVerdict parseCheckVerdict(const QByteArray &json) {
  CheckVerdict verdict;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json.trimmed(), &error);
  const QJsonObject object = document.object();
  if (error.error != QJsonParseError::NoError || !document.isObject() ||
      !object.value(QStringLiteral("ok")).isBool()) {
    verdict.why = QStringLiteral("the engine gave no verdict (it may not know --check)");
    return verdict;
  }
  verdict.state = object.value(QStringLiteral("ok")).toBool() ? CheckVerdict::State::Valid
                                                             : CheckVerdict::State::Invalid;
  verdict.records = object.value(QStringLiteral("records")).toInt();
  verdict.record = object.value(QStringLiteral("record")).toInt();
  verdict.error = object.value(QStringLiteral("error")).toInt();
  verdict.message = optionalText(object.value(QStringLiteral("message")));
  verdict.position = object.value(QStringLiteral("position")).toInt();
  verdict.field = optionalText(object.value(QStringLiteral("field")));
  verdict.value = optionalText(object.value(QStringLiteral("value")));
  for (const QJsonValue &note : object.value(QStringLiteral("notes")).toArray())
    if (note.isString())
      verdict.notes << note.toString();
  return verdict;
}

CheckVerdict checkInput(const QString &enginePath, const QByteArray &inputText, int timeoutMs) {
  const ShortRun run =
      runShort(enginePath, {QStringLiteral("--check")}, inputText, timeoutMs);
  if (!run.finished) {
    CheckVerdict verdict;
    verdict.why = run.failure;
    return verdict;
  }
  // RecordFailed passes as well as 0, because an engine that finds a bad record still prints its
  // verdict.
  if (run.crashed || (run.exitCode != 0 && run.exitCode != int(EngineExit::RecordFailed))) {
    CheckVerdict verdict;
    verdict.why = QStringLiteral("the engine gave no verdict (it may not know --check)");
    return verdict;
  }
  return parseCheckVerdict(run.out);
}

CifImport importCif(const QString &enginePath, const QString &cifPath, const QString &block,
                    int timeoutMs) {
  CifImport result;
  // The engine runs in the scratch directory, where a relative path would point to the wrong
  // place.
  QStringList arguments{QStringLiteral("--cif"), QFileInfo(cifPath).absoluteFilePath()};
  if (!block.isEmpty())
    arguments << QStringLiteral("--block") << block;
  const ShortRun run = runShort(enginePath, arguments, QByteArray(), timeoutMs);
  // Standard error is sorted before the run is judged, so the notes are there for the failure text
  // and for the search for block names below.
  for (const QString &line : QString::fromUtf8(run.err).split(QLatin1Char('\n'))) {
    const QString text = line.trimmed();
    // The prefix is 13 characters long, so "space group: P 1" leaves "P 1".
    if (text.startsWith(QStringLiteral("space group: ")))
      result.spaceGroup = text.mid(13);
    else if (!text.isEmpty())
      result.notes.append(text);
  }
  if (!run.finished) {
    result.failure = run.failure;
    return result;
  }
  if (run.crashed || run.exitCode != 0) {
    result.failure = run.crashed ? QStringLiteral("the engine crashed while reading the file")
                                 : QStringLiteral("the engine could not convert the file "
                                                  "(exit status %1)").arg(run.exitCode);
    if (!result.notes.isEmpty())
      result.failure += QStringLiteral(": ") + result.notes.join(QStringLiteral("; "));
    // "several data blocks hold a cell (halite, sylvite): choose one with --block NAME"
    static const QRegularExpression several(
        QStringLiteral("several data blocks hold a cell \\(([^)]*)\\)"));
    // For the message quoted above, the capture is "halite, sylvite" and blocks becomes those two
    // names, from which a caller can pick the block of a second call.
    const QRegularExpressionMatch names = several.match(result.notes.join(QLatin1Char('\n')));
    if (names.hasMatch())
      result.blocks = names.captured(1).split(QStringLiteral(", "), Qt::SkipEmptyParts);
    return result;
  }
  result.inputText = QString::fromUtf8(run.out);
  // Exit status 0 is not enough: a blank output counts as a failure too.
  result.ok = !result.inputText.trimmed().isEmpty();
  if (!result.ok)
    result.failure = QStringLiteral("the engine wrote no input record for the file");
  return result;
}

EngineOptions probeEngineOptions(const QString &enginePath) {
  const int timeoutMs = 5000;
  const auto accepted = [&](const QStringList &args) {
    const ShortRun run = runShort(enginePath, args, QByteArray(), timeoutMs);
    // Status 0 or 1 counts as accepted and 64 as refused. An engine that cannot start, crashes or
    // runs out of time also counts as not accepting the option.
    return run.finished && !run.crashed && run.exitCode != int(EngineExit::BadCommandLine);
  };
  EngineOptions options;
  options.progress = accepted({QStringLiteral("--progress")});
  options.twinCif = accepted({QStringLiteral("--twin-cif"), QStringLiteral("probe.cif")});
  return options;
}
