// The platform choices: the engine program beside the front end, the working directory with its
// per-user fallback, and the platform's name in the Run message.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "frontend_test_support.h"
#include "platform.h"

class TestPlatform : public QObject {
  Q_OBJECT

private slots:
  void engineBesideTheFrontEnd() {
#ifdef Q_OS_WIN
    QCOMPARE(engineProgramPath(QStringLiteral("C:/apps")), QStringLiteral("C:/apps/dravolimetry.exe"));
    QCOMPARE(platformName(), QStringLiteral("win32"));
#else
    QCOMPARE(engineProgramPath(QStringLiteral("/opt/x")), QStringLiteral("/opt/x/dravolimetry"));
    QCOMPARE(platformName(), QSysInfo::kernelType());
#endif
#ifdef Q_OS_LINUX
    QCOMPARE(platformName(), QStringLiteral("linux"));
#endif
  }

  void writableProgramDirectoryIsUsed() {
    QTemporaryDir dir;
    MessageLog log;
    QCOMPARE(frontendWorkDirectory(dir.path()), dir.path());
    QCOMPARE(log.messages.size(), 1);
    QVERIFY(log.messages.at(0).contains(QDir::toNativeSeparators(dir.path())));
  }

  void unwritableProgramDirectoryFallsBackToUserData() {
    // Running as root makes every existing directory writable, so a missing one stands for an
    // unwritable installation directory here.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("not/there"));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!data.isEmpty());
    MessageLog log;
    QCOMPARE(frontendWorkDirectory(missing), data);
    QVERIFY(QFileInfo(data).isDir());
    QVERIFY(QFileInfo(data).isWritable());
    QCOMPARE(log.messages.size(), 1);
    QVERIFY(log.messages.at(0).contains(QDir::toNativeSeparators(data)));
  }
};

std::unique_ptr<QObject> makePlatformTest() { return std::make_unique<TestPlatform>(); }

#include "test_platform.moc"
