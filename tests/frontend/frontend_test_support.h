// Helpers of the front-end tests: a window in a scratch directory, files, stand-in engines and
// a capture of the message log.
#ifndef DRAVO_FRONTEND_TEST_SUPPORT_H
#define DRAVO_FRONTEND_TEST_SUPPORT_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

#include "dravolimetry_GUI.h"

class QAbstractItemModel;
class QPlainTextEdit;

// The suites run by main.cpp, one per subject.
std::unique_ptr<QObject> makeFormTest();
std::unique_ptr<QObject> makePlatformTest();
std::unique_ptr<QObject> makeInputFileTest();
std::unique_ptr<QObject> makeEngineControlTest();
std::unique_ptr<QObject> makeInputModelTest();
std::unique_ptr<QObject> makeEngineRunnerTest();
std::unique_ptr<QObject> makeEngineToolsTest();
std::unique_ptr<QObject> makeResultsTest();
std::unique_ptr<QObject> makeReportTest();
std::unique_ptr<QObject> makeTableTest();
std::unique_ptr<QObject> makePlotTest();
std::unique_ptr<QObject> makeMenusTest();
std::unique_ptr<QObject> makeStereogramTest();

// Waits at most this long for a run of the real engine on a small example.
constexpr int kEngineTimeoutMs = 120000;

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

// The default example exactly as the front end writes it on first start.
extern const char kDefaultInput[];

// A scratch directory with a window working in it. The window is made by open(), so that the
// test may first put an INPUT.IN or an OUTPUT.OUT into the directory.
class ScratchWindow {
public:
  ScratchWindow();
  ~ScratchWindow();
  QString path(const QString &name) const;
  // enginePath empty: a stand-in engine that knows no option and reads nothing, so Run only
  // writes the input file.
  dravolimetry_GUI &open(const QString &enginePath = QString());
  // Copies a stand-in engine script from the test data into the directory, made executable.
  QString installEngine(const QString &scriptName) const;
  // Copies a file or a directory of the test data into the scratch directory.
  void installData(const QString &name) const;
  // Answers the window's questions with the given answer indices in turn and keeps the questions.
  void answer(const QList<int> &answers);
  QStringList questions;
  // Opens the window with the stand-in engine that leaves the fixture of results/ (a report,
  // OUTPUT.json of three pairs, a twin-law CIF); runFixture also shows it, runs it and waits for
  // the end.
  dravolimetry_GUI &openFixture();
  bool runFixture();
  // Waits until a run of the window has ended (and its report, if any, is in the pane).
  bool waitForRunEnd(int timeoutMs = kEngineTimeoutMs);
  template <class T> T *widget(const char *name) const {
    return win->findChild<T *>(QString::fromLatin1(name));
  }
  dravolimetry_GUI &window() const { return *win; }
  void closeWindow() { win.reset(); }

private:
  QTemporaryDir dir;
  std::unique_ptr<dravolimetry_GUI> win;
  QList<int> answers_;
};

// The texts of a column of a model, row by row.
QStringList column(const QAbstractItemModel &model, int column);

// Copies a directory tree.
void copyTree(const QString &from, const QString &to);

// The plain text of a pane as a list of its paragraphs.
QStringList paragraphs(const QPlainTextEdit *pane);

// The lines the report tab shows, joined by line feeds.
QString reportText(dravolimetry_GUI &window);

// Captures debug and info messages while it lives; warnings also go on to the previous handler.
class MessageLog {
public:
  MessageLog();
  ~MessageLog();
  MessageLog(const MessageLog &) = delete;
  MessageLog &operator=(const MessageLog &) = delete;
  int count(const QString &message) const { return messages.count(message); }
  bool has(const QString &message) const { return messages.contains(message); }
  QStringList messages;

private:
  static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text);
  QtMessageHandler previous;
};

#endif
