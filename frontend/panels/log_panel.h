// The log tab: the engine's console as it comes, its standard-error lines and the front end's
// own notes in order; it keeps the last kConsoleLines lines (the report holds everything). Below
// it the message area holds the notes alone (every failure, every ending, every import summary,
// in full), which no flood of console lines pushes out.
#ifndef DRAVO_FRONTEND_PANELS_LOG_PANEL_H
#define DRAVO_FRONTEND_PANELS_LOG_PANEL_H

#include <QObject>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

class LogPanel : public QObject {
  Q_OBJECT

public:
  // pane: the log of the form.
  explicit LogPanel(QPlainTextEdit *pane, QObject *parent = nullptr);

  void clear();
  // A batch of standard output, continuing the last line (a line may come in two batches).
  void appendConsole(const QString &batch);
  // A line the engine wrote on standard error.
  void appendEngineLine(const QString &line);
  // A note of the front end, on a line of its own.
  void appendNote(const QString &text);
  // The notes of the message area, in order.
  QStringList messages() const;

  static constexpr int kConsoleLines = 10000;
  static constexpr int kMessages = 2000;

private:
  void appendLine(const QString &text, const QColor &colour);

  QPlainTextEdit *pane_;
  QPlainTextEdit *messages_;
};

#endif
