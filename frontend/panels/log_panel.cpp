// The log pane: a plain-text document bounded by its block count, so that a flood of console
// lines costs the lines kept, and the view follows the end only when it was there.
#include "panels/log_panel.h"

#include <QColor>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Appends text at the end of the pane, following the end when the view was there.
void appendText(QPlainTextEdit *pane, const QString &text, const QTextCharFormat &format) {
  QScrollBar *bar = pane->verticalScrollBar();
  const bool atBottom = bar->value() >= bar->maximum();
  QTextCursor cursor(pane->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text, format);
  if (atBottom)
    bar->setValue(bar->maximum());
}

}  // namespace

LogPanel::LogPanel(QPlainTextEdit *pane, QObject *parent) : QObject(parent), pane_(pane) {
  // The console above, the message area below, in the log's tab.
  QWidget *tab = pane_->parentWidget();
  auto *split = new QSplitter(Qt::Vertical, tab);
  split->setObjectName(QStringLiteral("logSplitter"));
  if (QLayout *layout = tab->layout()) {
    layout->replaceWidget(pane_, split);
  }
  split->addWidget(pane_);
  messages_ = new QPlainTextEdit(split);
  messages_->setObjectName(QStringLiteral("messagesTEdit"));
  messages_->setReadOnly(true);
  messages_->setUndoRedoEnabled(false);
  messages_->setMaximumBlockCount(kMessages);
  messages_->setFocusPolicy(Qt::ClickFocus);
  messages_->setPlaceholderText(QStringLiteral("Messages of dravolimetryGUI: failures, endings, "
                                               "imports"));
  messages_->setToolTip(QStringLiteral("What dravolimetryGUI said, kept whatever the engine "
                                       "writes to the console above."));
  split->addWidget(messages_);
  split->setStretchFactor(0, 4);
  split->setStretchFactor(1, 1);
  split->setSizes({4000, 1000});
  pane_->setReadOnly(true);
  pane_->setUndoRedoEnabled(false);
  pane_->setMaximumBlockCount(kConsoleLines + 1);  // and the empty block after the last line end
  pane_->setFocusPolicy(Qt::ClickFocus);  // the log never takes the focus by itself
}

void LogPanel::clear() { pane_->clear(); }

void LogPanel::appendConsole(const QString &batch) {
  // A batch longer than the pane holds: only its last lines would stay, and laying out the rest
  // would take time from the window.
  if (batch.count(QLatin1Char('\n')) > kConsoleLines) {
    int at = batch.size() - 1;
    for (int lines = 0; lines < kConsoleLines && at > 0; ++lines)
      at = batch.lastIndexOf(QLatin1Char('\n'), at - 1);
    pane_->clear();
    appendText(pane_, batch.mid(at + 1), QTextCharFormat());
    return;
  }
  appendText(pane_, batch, QTextCharFormat());
}

void LogPanel::appendLine(const QString &text, const QColor &colour) {
  QTextCursor end(pane_->document());
  end.movePosition(QTextCursor::End);
  const QString start = end.block().length() > 1 ? QStringLiteral("\n") : QString();
  QTextCharFormat format;
  format.setForeground(colour);
  appendText(pane_, start + text + QLatin1Char('\n'), format);
}

void LogPanel::appendEngineLine(const QString &line) {
  appendLine(QStringLiteral("engine: ") + line, QColor(255, 170, 60));
}

void LogPanel::appendNote(const QString &text) {
  appendLine(QStringLiteral("dravolimetryGUI: ") + text, QColor(120, 200, 255));
  messages_->appendPlainText(text);
}

QStringList LogPanel::messages() const {
  QStringList notes;
  for (QTextBlock b = messages_->document()->firstBlock(); b.isValid(); b = b.next())
    if (!b.text().isEmpty())
      notes.append(b.text());
  return notes;
}
