// The engine process itself, living in the runner's reader thread: its pipes are read there as
// soon as data arrives, so an engine that writes fast never waits for the window to draw.
#ifndef DRAVO_FRONTEND_PROCESS_ENGINE_PROCESS_H
#define DRAVO_FRONTEND_PROCESS_ENGINE_PROCESS_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class EngineProcess : public QObject {
  Q_OBJECT

public:
  EngineProcess(const QString &program, const QString &workDir);
  // Called in the reader thread (the runner invokes them there).
  void start(const QStringList &arguments);
  void kill();
  // Ends a running engine and waits for it: the reader thread is about to stop.
  void shutDown();

signals:
  void stateChanged(QProcess::ProcessState state);
  void outputBytes(const QByteArray &bytes);
  void errorBytes(const QByteArray &bytes);
  // exitCode and crashed when the engine ended; failedToStart when it never ran. elapsedMs: from
  // the engine's start to its end, as the reader thread saw them.
  void ended(int exitCode, bool crashed, bool failedToStart, const QString &errorString,
             qint64 elapsedMs);

private:
  QString program_;
  QString workDir_;
  QProcess *process_ = nullptr;  // made in the reader thread at the first start, reused after
  QElapsedTimer clock_;
};

#endif
