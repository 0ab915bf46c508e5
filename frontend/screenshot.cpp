// Screenshot tool: opens the front end in a scratch directory (so the default example is loaded),
// presses Run, and once the report tab is shown grabs the window's area of the screen into a PNG.
// Usage: dravolimetryGUI_screenshot <work dir> <engine program> <output.png>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

#include "dravolimetry_GUI.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  // The engine's console lines go to the debug log: keep them out of the tool's output.
  QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <work dir> <engine program> <output.png>\n", argv[0]);
    return 2;
  }
  const QString workDir = QString::fromLocal8Bit(argv[1]);
  const QString output = QString::fromLocal8Bit(argv[3]);
  QDir().mkpath(workDir);
  dravolimetry_GUI window(workDir, QString::fromLocal8Bit(argv[2]));
  window.move(0, 0);
  window.show();

  auto *runBtn = window.findChild<QPushButton *>(QStringLiteral("runBtn"));
  auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
  QTimer::singleShot(500, runBtn, &QPushButton::click);

  // Poll for the report tab; give up after two minutes so the tool never hangs.
  const int timeoutMs = 120000;
  QElapsedTimer clock;
  clock.start();
  int status = 1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&]() {
    if (tabs->currentIndex() == 2) {
      poll.stop();
      // Let the window repaint before the screen is read.
      QTimer::singleShot(700, [&]() {
        const QRect frame = window.frameGeometry();
        const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                                          frame.height());
        status = shot.save(output, "PNG") ? 0 : 1;
        if (status != 0)
          std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        app.quit();
      });
    } else if (clock.elapsed() > timeoutMs) {
      std::fprintf(stderr, "the engine did not end normally within %d s\n", timeoutMs / 1000);
      app.quit();
    }
  });
  poll.start(100);
  app.exec();
  return status;
}
