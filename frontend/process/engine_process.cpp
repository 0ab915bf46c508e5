// The engine process in the reader thread.
#include "process/engine_process.h"

// Wraps one QProcess and turns its events into signals: output and error bytes as they arrive,
// then one ending with exit code and elapsed time. The QProcess is created inside start, so it
// belongs to the thread that start runs in, and kill and shutDown have to run there too.
EngineProcess::EngineProcess(const QString &program, const QString &workDir)
    : program_(program), workDir_(workDir) {}

void EngineProcess::start(const QStringList &arguments) {
  if (!process_) {
    process_ = new QProcess(this);
    process_->setWorkingDirectory(workDir_);
    connect(process_, &QProcess::stateChanged, this, &EngineProcess::stateChanged);
    connect(process_, &QProcess::started, this, [this]() { clock_.start(); });
    connect(process_, &QProcess::readyReadStandardOutput, this,
            [this]() { emit outputBytes(process_->readAllStandardOutput()); });
    connect(process_, &QProcess::readyReadStandardError, this,
            [this]() { emit errorBytes(process_->readAllStandardError()); });
    // A failed start brings no finished signal, so the ending is reported here. A crash does bring
    // one and is left to the handler below.
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart)
        emit ended(-1, false, true, process_->errorString(), 0);
    });
    connect(process_, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this](int exitCode, QProcess::ExitStatus status) {
              const qint64 elapsed = clock_.isValid() ? clock_.elapsed() : 0;
              // What is still in the pipes comes before the end.
              const QByteArray out = process_->readAllStandardOutput();
              const QByteArray err = process_->readAllStandardError();
              if (!out.isEmpty())
                emit outputBytes(out);
              if (!err.isEmpty())
                emit errorBytes(err);
              emit ended(exitCode, status == QProcess::CrashExit, false,
                         status == QProcess::CrashExit ? process_->errorString() : QString(),
                         elapsed);
            });
  }
  if (process_->state() != QProcess::NotRunning)
    return;
  // The process object is reused, so the time of an earlier run must not carry over. The clock
  // starts again once the engine has started.
  clock_.invalidate();
  process_->start(program_, arguments, QIODevice::ReadWrite);
}

void EngineProcess::kill() {
  if (process_ && process_->state() != QProcess::NotRunning)
    process_->kill();
}

void EngineProcess::shutDown() {
  if (!process_)
    return;
  // Disconnecting first keeps the kill below from sending out a last ending.
  process_->disconnect(this);
  if (process_->state() != QProcess::NotRunning) {
    process_->kill();
    process_->waitForFinished(5000);
  }
  delete process_;
  process_ = nullptr;
}
