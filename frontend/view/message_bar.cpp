// The status bar's own drawing of its message, elided.
#include "view/message_bar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

MessageBar::MessageBar(QWidget *parent) : QStatusBar(parent) {
  connect(this, &QStatusBar::messageChanged, this, [this](const QString &text) {
    setToolTip(text);
    update();
  });
}

QRect MessageBar::messageRect() const {
  // From the left edge to the first permanent widget shown (they sit on the right).
  int right = width() - 4;
  for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
    if (child->isVisible() && !child->isWindow() && child->geometry().left() > width() / 3)
      right = std::min(right, child->geometry().left() - 6);
  return QRect(6, 0, std::max(0, right - 6), height());
}

QString MessageBar::shownMessage() const {
  return fontMetrics().elidedText(currentMessage(), Qt::ElideRight, messageRect().width());
}

void MessageBar::paintEvent(QPaintEvent *event) {
  if (currentMessage().isEmpty()) {
    QStatusBar::paintEvent(event);
    return;
  }
  // The base draws the message uncut: draw the ground and the frames of the permanent widgets,
  // then the message, elided.
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
  for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!child->isVisible() || child->isWindow())
      continue;
    QStyleOption frame;
    frame.rect = child->geometry().adjusted(-2, -1, 2, 1);
    frame.palette = palette();
    frame.state = QStyle::State_None;
    style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, child);
  }
  painter.setPen(palette().windowText().color());
  painter.drawText(messageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                   shownMessage());
}
