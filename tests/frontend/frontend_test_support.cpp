// Helpers of the front-end tests.
#include "frontend_test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QPlainTextEdit>

#include "panels/report_panel.h"
#include <QtTest>

// The helpers build a scratch directory holding copied test data and an engine script, open a
// window on it, start a run and wait for it, then turn models, report lines and text blocks into
// strings to compare. The window exists only after open(), so answer() and waitForRunEnd() have to
// come after it. MessageLog works separately, recording Qt messages for as long as it lives.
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
  // On failure the macro records it and returns from this helper only; the calling test carries
  // on.
  QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

ScratchWindow::ScratchWindow() { QVERIFY(dir.isValid()); }

ScratchWindow::~ScratchWindow() = default;

QString ScratchWindow::path(const QString &name) const { return dir.filePath(name); }

dravolimetry_GUI &ScratchWindow::open(const QString &enginePath) {
  const QString engine =
      enginePath.isEmpty() ? installEngine(QStringLiteral("idle-engine.sh")) : enginePath;
  // A second call replaces the window and destroys the earlier one, so references returned before
  // are then dangling.
  win = std::make_unique<dravolimetry_GUI>(dir.path(), engine);
  return *win;
}

QString ScratchWindow::installEngine(const QString &scriptName) const {
  const QString target = path(scriptName);
  // QFile::copy does not overwrite: a script already installed under this name stays as it is.
  QFile::copy(QStringLiteral(DRAVO_TEST_DATA "/") + scriptName, target);
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner);
  return target;
}

void ScratchWindow::installData(const QString &name) const {
  const QFileInfo source(QStringLiteral(DRAVO_TEST_DATA "/") + name);
  if (source.isDir())
    copyTree(source.filePath(), path(name));
  else
    QVERIFY(QFile::copy(source.filePath(), path(name)));
}

void ScratchWindow::answer(const QList<int> &answers) {
  answers_ = answers;
  // The callback captures this, so the window must not ask after the ScratchWindow is gone. With
  // answers {1, 0}, the first question gets 1, the second 0 and any later one -1; each question is
  // recorded.
  win->setAsker([this](const QString &question, const QStringList &) {
    questions.append(question);
    return answers_.isEmpty() ? -1 : answers_.takeFirst();
  });
}

// Returns true at once if nothing is running and the report is already loaded, so request the run
// first.
bool ScratchWindow::waitForRunEnd(int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  // A started run, then its end; the report being indexed and the results being read are waited
  // for as well.
  while (win->engineRunner().isRunning() || !win->reportLoaded()) {
    if (clock.elapsed() > timeoutMs)
      return false;
    // qWait keeps the event loop turning; a plain sleep would hold up the events that end the run
    // and load the report.
    QTest::qWait(20);
  }
  return true;
}

dravolimetry_GUI &ScratchWindow::openFixture() {
  installData(QStringLiteral("results"));
  return open(installEngine(QStringLiteral("results-engine.sh")));
}

bool ScratchWindow::runFixture() {
  openFixture();
  win->show();
  if (!QTest::qWaitForWindowExposed(win.get()))
    return false;
  win->requestRun();
  return waitForRunEnd();
}

QStringList column(const QAbstractItemModel &model, int column) {
  QStringList texts;
  for (int r = 0; r < model.rowCount(); ++r)
    texts.append(model.index(r, column).data().toString());
  return texts;
}

void copyTree(const QString &from, const QString &to) {
  QDir().mkpath(to);
  const QDir source(from);
  // Without NoDotAndDotDot the recursion would enter the directory itself and its parent.
  for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (entry.isDir())
      copyTree(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
    else
      QFile::copy(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
  }
}

QString reportText(dravolimetry_GUI &window) {
  const ReportLines &lines = window.reportPanel().lines();
  QStringList text;
  for (int row = 0; row < lines.rowCount(); ++row)
    text.append(lines.line(row));
  return text.join(QLatin1Char('\n'));
}

QStringList paragraphs(const QPlainTextEdit *pane) {
  QStringList blocks;
  // Empty blocks give empty strings, so list positions match block numbers.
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
  // Set before the handler is installed, so that a message arriving immediately is recorded.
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
  // Debug and info messages are only recorded; warnings and worse also reach the earlier handler.
  if (type != QtDebugMsg && type != QtInfoMsg && activeLog->previous)
    activeLog->previous(type, context, text);
}
