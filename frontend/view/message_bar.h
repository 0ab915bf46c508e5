// The status bar of the window: a message too long for it is cut with an ellipsis, and its full
// text is the bar's tooltip (the log holds it as well).
#ifndef DRAVO_FRONTEND_VIEW_MESSAGE_BAR_H
#define DRAVO_FRONTEND_VIEW_MESSAGE_BAR_H

#include <QStatusBar>

class MessageBar : public QStatusBar {
  Q_OBJECT

public:
  explicit MessageBar(QWidget *parent = nullptr);
  // The message as the bar draws it: whole, or cut to the room left of the permanent widgets.
  QString shownMessage() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QRect messageRect() const;
};

#endif
