// The report tab: OUTPUT.OUT shown from the file through its line index (any size, the window
// stays live), with search (Ctrl+F, next and previous, the number of matches) and "go to pair".
#ifndef DRAVO_FRONTEND_PANELS_REPORT_PANEL_H
#define DRAVO_FRONTEND_PANELS_REPORT_PANEL_H

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

#include "view/report_lines.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSpinBox;

class ReportPanel : public QObject {
  Q_OBJECT

public:
  // view: the list of the report tab (from the form); the search and pair bar goes above it.
  explicit ReportPanel(QListView *view, QObject *parent = nullptr);

  void clear();
  // A text of the window's own in place of a report.
  void showText(const QString &text);
  // The report file, from its first line; a file that cannot be read is said in the pane.
  void openReport(const QString &path);
  // The whole report is indexed.
  bool loaded() const { return lines_->isComplete(); }
  const ReportLines &lines() const { return *lines_; }
  // The 1-based line at the top of the view and current, once it is indexed.
  void goToLine(int line);
  // The line at the top of the view, 1-based.
  int topLine() const;
  // The pairs "go to pair" offers: their names and their 1-based report lines.
  void setPairs(std::vector<std::pair<QString, int>> pairs);

  // Ctrl+F: the search field takes the focus, its text selected.
  void startSearch();
  // The next or previous line holding the search text, from the current line; the search
  // starts afresh when the text changed.
  void findNext();
  void findPrevious();
  QString matchText() const;

private:
  void search(bool forward);
  void goToPair();
  void showPendingLine();

  QListView *view_;
  ReportLines *lines_;
  QLineEdit *searchEdit_;
  QLabel *matchLabel_;
  QSpinBox *pairBox_;
  QPushButton *pairButton_;
  QLabel *pairLabel_;
  std::vector<std::pair<QString, int>> pairs_;
  QString searched_;  // the text the matches are for
  ReportLines::Matches matches_;
  int pendingLine_ = 0;
};

#endif
