// The lines of a report as an item model that holds only where each line starts: the text stays
// in the file and is read a window of lines at a time, so a report of a million lines costs its
// offsets (8 bytes a line) and the lines on screen, never a laid-out document.
#ifndef DRAVO_FRONTEND_VIEW_REPORT_LINES_H
#define DRAVO_FRONTEND_VIEW_REPORT_LINES_H

#include <QAbstractListModel>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTimer>

#include <vector>

class ReportLines : public QAbstractListModel {
  Q_OBJECT

public:
  explicit ReportLines(QObject *parent = nullptr);

  // Opens a report and indexes its lines, one slice per turn of the event loop; the rows appear
  // as they are indexed, the first slice at once. False (and the reason) when it cannot be read.
  bool openFile(const QString &path, QString *error);
  // A text of the window's own in place of a report (why none is shown, say).
  void showText(const QString &text);
  void clear();
  // Every line is indexed (complete() was emitted).
  bool isComplete() const { return complete_; }
  QString line(int row) const;
  // The longest line indexed so far, in characters, for the width of the view.
  int longestLine() const { return longest_; }

  // The lines holding needle (case-insensitive, ASCII letters), in order, and the number of
  // occurrences, over the lines indexed so far.
  struct Matches {
    qint64 count = 0;
    std::vector<int> lines;
  };
  Matches find(const QString &needle) const;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

  // Bytes indexed per turn of the event loop.
  static constexpr qint64 kSliceBytes = 2 * 1024 * 1024;

signals:
  void complete();

private:
  void indexSlice();
  QByteArray bytes(qint64 from, qint64 to) const;  // of the file or of the own text
  qint64 lineEnd(int row) const;                    // before its line end
  void finishIndexing();

  mutable QFile file_;
  QByteArray text_;  // the own text, when no file is shown
  bool fromFile_ = false;
  qint64 size_ = 0;
  qint64 scanned_ = 0;
  std::vector<qint64> starts_;  // where each line starts, and where the next one would
  int rows_ = 0;
  int longest_ = 0;
  bool complete_ = true;
  QTimer timer_;
  // The window of lines read last: the view asks for neighbouring rows in a row.
  mutable int cacheFirst_ = 0;
  mutable int cacheEnd_ = 0;
  mutable QByteArray cache_;
  mutable qint64 cacheStart_ = 0;
};

#endif
