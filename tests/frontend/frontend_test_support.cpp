// Helpers of the front-end tests.
#include "frontend_test_support.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

const char kDefaultInput[] =
    "Chrysoberyl\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n";

QByteArray readFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

ScratchWindow::ScratchWindow() { QVERIFY(dir.isValid()); }

ScratchWindow::~ScratchWindow() = default;

QString ScratchWindow::path(const QString &name) const { return dir.filePath(name); }

dravolimetry_GUI &ScratchWindow::open(const QString &enginePath) {
  const QString engine = enginePath.isEmpty() ? path(QStringLiteral("no-such-engine")) : enginePath;
  win = std::make_unique<dravolimetry_GUI>(dir.path(), engine);
  return *win;
}

QString ScratchWindow::installEngine(const QString &scriptName) const {
  const QString target = path(scriptName);
  QFile::copy(QStringLiteral(DRAVO_TEST_DATA "/") + scriptName, target);
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner);
  return target;
}

QStringList paragraphs(const QTextEdit *pane) {
  QStringList blocks;
  for (QTextBlock b = pane->document()->firstBlock(); b.isValid(); b = b.next())
    blocks.append(b.text());
  return blocks;
}

namespace {
// The message handler is a plain function: it reaches the live log through this pointer, which
// only MessageLog's constructor and destructor change.
MessageLog *activeLog = nullptr;
}  // namespace

MessageLog::MessageLog() : previous(nullptr) {
  activeLog = this;
  previous = qInstallMessageHandler(&MessageLog::handler);
}

MessageLog::~MessageLog() {
  qInstallMessageHandler(previous);
  activeLog = nullptr;
}

void MessageLog::handler(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  if (!activeLog)
    return;
  activeLog->messages.append(text);
  if (type != QtDebugMsg && type != QtInfoMsg && activeLog->previous)
    activeLog->previous(type, context, text);
}
