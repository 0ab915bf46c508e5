// Waiting for a condition of the window with its event loop running, for the programs that drive
// the window from outside (the screenshot tool, the front-end benchmark).
#ifndef DRAVO_FRONTEND_EVENT_LOOP_WAIT_H
#define DRAVO_FRONTEND_EVENT_LOOP_WAIT_H

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

// Turns the event loop until done() holds; false when timeoutMs passed first.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs)
      return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

#endif
