// Screenshot tool: opens the front end in a scratch directory (so the default example is loaded,
// or the INPUT.IN put there beforehand), saves a picture of the form, presses Run, and once the
// engine has ended and the report is in its pane saves pictures of the report, the twin-law table
// (a row selected), the plot tab (the plot beside the stereogram) and the stereogram alone.
// Usage: dravolimetryGUI_screenshot <work dir> <engine program> <output directory>
// Pictures: form.png, report.png, twin-laws.png, plot.png, stereogram.png in the output
// directory.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <cstdio>

#include "dravolimetry_GUI.h"
#include "event_loop_wait.h"

namespace {

void settle(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool grab(QWidget &window, const QString &path) {
  settle(700);  // let the window repaint before the screen is read
  const QRect frame = window.frameGeometry();
  const QPixmap shot =
      window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  if (!shot.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

}  // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  // The window's diagnostic messages go to the debug log: keep them out of the tool's output.
  QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <work dir> <engine program> <output directory>\n", argv[0]);
    return 2;
  }
  const QString workDir = QString::fromLocal8Bit(argv[1]);
  const QDir out(QString::fromLocal8Bit(argv[3]));
  QDir().mkpath(workDir);
  QDir().mkpath(out.path());
  dravolimetry_GUI window(workDir, QString::fromLocal8Bit(argv[2]));
  window.move(0, 0);
  window.show();
  auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
  auto *table = window.findChild<QTableView *>(QStringLiteral("twinLawTView"));

  bool ok = grab(window, out.filePath(QStringLiteral("form.png")));
  window.requestRun();
  const int timeoutMs = 120000;  // the tool never hangs
  if (!waitFor([&]() { return !window.engineRunner().isRunning() && window.reportLoaded(); },
               timeoutMs)) {
    std::fprintf(stderr, "the engine did not end normally within %d s\n", timeoutMs / 1000);
    return 1;
  }
  tabs->setCurrentIndex(2);
  ok = grab(window, out.filePath(QStringLiteral("report.png"))) && ok;
  tabs->setCurrentIndex(3);
  if (table->model()->rowCount() > 0)
    table->selectionModel()->setCurrentIndex(
        table->model()->index(0, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ok = grab(window, out.filePath(QStringLiteral("twin-laws.png"))) && ok;
  tabs->setCurrentIndex(4);
  ok = grab(window, out.filePath(QStringLiteral("plot.png"))) && ok;
  auto *stereogram = window.findChild<QWidget *>(QStringLiteral("stereogramView"));
  const QString stereogramPath = out.filePath(QStringLiteral("stereogram.png"));
  if (!stereogram || !stereogram->grab().save(stereogramPath, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(stereogramPath));
    ok = false;
  } else {
    std::printf("%s\n", qPrintable(stereogramPath));
  }
  return ok ? 0 : 1;
}
