// Program entry of the desktop front end.
#include <QApplication>

#include "dravolimetry_GUI.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  dravolimetry_GUI window;
  window.show();
  return app.exec();
}
