// The front end's working directory, engine program and platform name.
#include "platform.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtGlobal>

// Answers where the front end works, which engine program it runs, which example inputs exist and
// what the platform is called. The paths are derived from the program's directory, except that a
// directory which is missing or not writable is replaced by the per-user data directory.
QString frontendWorkDirectory(const QString &programDir) {
  const QFileInfo dir(programDir);
  if (dir.isDir() && dir.isWritable()) {
    qInfo("dravolimetryGUI works in %s", qUtf8Printable(QDir::toNativeSeparators(programDir)));
    return programDir;
  }
  const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (!QDir().mkpath(dataDir))
    qWarning("dravolimetryGUI cannot create %s", qUtf8Printable(QDir::toNativeSeparators(dataDir)));
  qInfo("dravolimetryGUI: %s is not writable, works in %s",
        qUtf8Printable(QDir::toNativeSeparators(programDir)),
        qUtf8Printable(QDir::toNativeSeparators(dataDir)));
  return dataDir;
}

QString engineProgramPath(const QString &programDir) {
#ifdef Q_OS_WIN
  return programDir + QStringLiteral("/dravolimetry.exe");
#else
  return programDir + QStringLiteral("/dravolimetry");
#endif
}

QStringList exampleInputs(const QString &programDir) {
  const QDir examples(programDir + QStringLiteral("/../share/dravolimetry/examples"));
  QStringList inputs;
  // A missing examples directory yields no entries, so the result is then an empty list.
  for (const QString &name : examples.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString input = examples.filePath(name + QStringLiteral("/INPUT.IN"));
    // A subdirectory without an INPUT.IN file is passed over. cleanPath resolves the "..", so
    // "/opt/bin/../share" becomes "/opt/share".
    if (QFileInfo(input).isFile())
      inputs.append(QDir::cleanPath(input));
  }
  return inputs;
}

QString platformName() {
#ifdef Q_OS_WIN
  return QStringLiteral("win32");
#else
  return QSysInfo::kernelType();
#endif
}
