// The engine run behind Run: the process, its standard output in batches per timer tick, its
// standard error line by line (progress lines apart), and how it ended.
#ifndef DRAVO_FRONTEND_PROCESS_ENGINE_RUNNER_H
#define DRAVO_FRONTEND_PROCESS_ENGINE_RUNNER_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <array>
#include <optional>

// One `@progress {json}` line of the engine.
struct EngineProgress {
  int record = 0;
  int done = 0;   // elements finished
  int total = 0;  // elements to examine
  std::array<int, 3> element{};
  std::optional<int> region;  // twin-index limit of the region being explored
};
// The progress of a standard-error line, or nothing for any other line.
std::optional<EngineProgress> parseProgressLine(const QString &line);

struct RunOutcome {
  enum class Ending {
    Completed,         // exit 0
    RecordFailed,      // exit 2: the report names the record and its error
    CapacityExceeded,  // exit 3
    FileFailure,       // exit 1
    BadCommandLine,    // exit 64
    OtherStatus,       // any other exit status
    Crashed,           // ended by a signal or a crash
    Stopped,           // stopped by the user
    FailedToStart,     // the program could not be started
  };
  Ending ending = Ending::FailedToStart;
  int exitCode = -1;
  QString processError;     // the process object's words for a start failure or a crash
  QStringList errorLines;   // the engine's standard-error lines (progress lines left out)
  qint64 elapsedMs = 0;
  // The engine ended by itself and wrote a whole report (possibly one that names an error).
  bool reportComplete() const;
};
// The ending in plain words for the status bar and the log pane.
QString describeOutcome(const RunOutcome &outcome);

class EngineProcess;

// Runs the engine as a process whose pipes are read in a thread of their own; everything it
// hands on (console batches, error lines, progress, the ending) arrives in the owner's thread.
class EngineRunner : public QObject {
  Q_OBJECT

public:
  EngineRunner(const QString &program, const QString &workDir, QObject *parent = nullptr);
  ~EngineRunner() override;

  QString program() const { return program_; }
  bool isRunning() const;
  // Time since the start of the running engine, or the engine's time of the last run.
  qint64 elapsedMs() const;
  const RunOutcome &lastOutcome() const { return outcome_; }
  // Starts the engine in the working directory; ignored while a run is going on.
  void start(const QStringList &arguments);
  // Kills the running engine; the run ends as Stopped.
  void stop();
  // Standard output collected since the last batch is handed on this often while running.
  static constexpr int kBatchIntervalMs = 200;

signals:
  void stateChanged(QProcess::ProcessState state);
  void consoleText(const QString &text);  // standard output, in order, line ends as "\n"
  void progress(const EngineProgress &progress);
  void errorLine(const QString &line);
  void finished(const RunOutcome &outcome);

private:
  void collectErrors(bool flushPartialLine);
  void flushBatch();
  void processEnded(int exitCode, bool crashed, bool failedToStart, const QString &errorString,
                    qint64 elapsedMs);

  QString program_;
  QThread readerThread_;
  EngineProcess *process_;  // lives in readerThread_, reused for every run
  QTimer batchTimer_;
  QElapsedTimer clock_;
  QByteArray pendingOut_;
  QByteArray pendingErr_;
  QStringList errorLines_;
  RunOutcome outcome_;
  bool stopRequested_ = false;
  bool ended_ = true;
};

#endif
