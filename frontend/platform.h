// What the front end takes from the platform: the directory it works in, the engine program
// beside it, and the platform's name for the log.
#ifndef DRAVO_FRONTEND_PLATFORM_H
#define DRAVO_FRONTEND_PLATFORM_H

#include <QString>
#include <QStringList>

// programDir when it is writable, otherwise the per-user data directory (created if needed), so
// that the input file is never silently left unwritten for an installed copy.
QString frontendWorkDirectory(const QString &programDir);

// The engine program "dravolimetry" in programDir, with ".exe" on Windows.
QString engineProgramPath(const QString &programDir);

// The example directories the project ships, each holding an INPUT.IN: beside the build tree's
// programs (share/dravolimetry/examples one level up, as the build copies them) and in an
// installed copy (bin/../share/dravolimetry/examples). Sorted by name, the first place found wins.
QStringList exampleInputs(const QString &programDir);

// "win32" on Windows, else the kernel's name ("linux", "darwin", ...).
QString platformName();

#endif
