// The report's line index, its window of lines read from the file, and the search.
#include "view/report_lines.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Lines read around a row the view asks for and that are not in the window yet.
constexpr int kCacheLines = 256;
// The search reads the report in blocks of whole lines of about this size.
constexpr qint64 kSearchBlockBytes = 4 * 1024 * 1024;

// Lowers ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale.
char fold(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }
// The searcher needs equal characters to have equal hashes. As FoldedEqual takes 'A' and 'a' for
// the same, the hash must be of the folded character too.
struct FoldedHash {
  std::size_t operator()(char c) const { return std::hash<char>()(fold(c)); }
};
struct FoldedEqual {
  bool operator()(char a, char b) const { return fold(a) == fold(b); }
};

}  // namespace

// starts_ begins with the single offset 0 and holds rows_ + 1 entries between slices. The interval
// of 0 runs one slice per turn of the event loop.
ReportLines::ReportLines(QObject *parent) : QAbstractListModel(parent), starts_(1, 0) {
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &ReportLines::indexSlice);
}

void ReportLines::clear() {
  beginResetModel();
  timer_.stop();
  file_.close();
  text_.clear();
  fromFile_ = false;
  size_ = scanned_ = 0;
  starts_.assign(1, 0);
  rows_ = longest_ = 0;
  complete_ = true;
  cacheFirst_ = cacheEnd_ = 0;
  cache_.clear();
  endResetModel();
}

void ReportLines::showText(const QString &text) {
  clear();
  beginResetModel();
  text_ = text.toLocal8Bit();
  size_ = text_.size();
  complete_ = false;
  endResetModel();
  // Indexed to the end before returning, without the timer, so complete() is emitted during this
  // call.
  while (!complete_)
    indexSlice();
}

bool ReportLines::openFile(const QString &path, QString *error) {
  clear();
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly)) {
    *error = file_.errorString();
    return false;
  }
  fromFile_ = true;
  size_ = file_.size();
  complete_ = false;
  // A file of at most kSliceBytes is finished here: complete() is then emitted before openFile
  // returns, and the timer is not started.
  indexSlice();
  if (!complete_)
    timer_.start();
  return true;
}

// Reads the half-open range [from, to). It seeks every time, so indexing, drawing and searching
// can share file_ without minding its position.
QByteArray ReportLines::bytes(qint64 from, qint64 to) const {
  if (to <= from)
    return QByteArray();
  if (!fromFile_)
    return text_.mid(int(from), int(to - from));
  if (!file_.seek(from))
    return QByteArray();
  return file_.read(to - from);
}

qint64 ReportLines::lineEnd(int row) const { return starts_[std::size_t(row) + 1] - 1; }

// A line becomes a row only once its end is found. One cut by the slice's edge waits, its start
// kept in starts_.back(), and the next slice completes it.
void ReportLines::indexSlice() {
  const qint64 end = std::min(size_, scanned_ + kSliceBytes);
  const QByteArray slice = bytes(scanned_, end);
  const int firstNew = rows_;
  const char *data = slice.constData();
  const char *stop = data + slice.size();
  for (const char *at = data; at < stop;) {
    const char *nl = static_cast<const char *>(std::memchr(at, '\n', std::size_t(stop - at)));
    if (!nl)
      break;
    const qint64 next = scanned_ + (nl - data) + 1;
    longest_ = std::max<qint64>(longest_, next - 1 - starts_.back());
    starts_.push_back(next);
    at = nl + 1;
  }
  // A file that shrank under the reader (a short read) ends where the read ended.
  if (slice.size() < end - scanned_)
    size_ = scanned_ + slice.size();
  scanned_ += slice.size();
  int rows = int(starts_.size()) - 1;
  const bool atEnd = scanned_ >= size_;
  if (atEnd && starts_.back() < size_) {
    // A last line without a line end.
    longest_ = std::max<qint64>(longest_, size_ - starts_.back());
    // The extra 1 stands for the missing line end, so that lineEnd holds for this row too. For
    // "ab\ncd" (5 bytes) starts_ becomes 0, 3, 6 and lineEnd(1) is 5.
    starts_.push_back(size_ + 1);
    ++rows;
  }
  if (rows > firstNew) {
    beginInsertRows(QModelIndex(), firstNew, rows - 1);
    // rows_ changes between the begin and end calls, as the model protocol requires of rowCount.
    rows_ = rows;
    endInsertRows();
  }
  if (atEnd)
    finishIndexing();
}

void ReportLines::finishIndexing() {
  timer_.stop();
  complete_ = true;
  starts_.shrink_to_fit();
  // Emitted last, so that a listener already finds isComplete() true.
  emit complete();
}

int ReportLines::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

QString ReportLines::line(int row) const {
  if (row < 0 || row >= rows_)
    return QString();
  if (row < cacheFirst_ || row >= cacheEnd_) {
    // A quarter of the window lies before the row, for scrolling back: row 1000 loads rows 936 to
    // 1191.
    cacheFirst_ = std::max(0, row - kCacheLines / 4);
    cacheEnd_ = std::min(rows_, cacheFirst_ + kCacheLines);
    cacheStart_ = starts_[std::size_t(cacheFirst_)];
    cache_ = bytes(cacheStart_, lineEnd(cacheEnd_ - 1));
  }
  const qint64 from = starts_[std::size_t(row)] - cacheStart_;
  // Limited to what was really read, as the file may have shrunk since it was indexed. A row
  // wholly past the read gives a negative length and an empty string.
  qint64 length = std::min<qint64>(lineEnd(row) - starts_[std::size_t(row)], cache_.size() - from);
  if (from < 0 || length < 0)
    return QString();
  const char *text = cache_.constData() + from;
  if (length > 0 && text[length - 1] == '\r')
    --length;
  return QString::fromLocal8Bit(text, int(length));
}

QVariant ReportLines::data(const QModelIndex &index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid())
    return QVariant();
  return line(index.row());
}

ReportLines::Matches ReportLines::find(const QString &needle) const {
  Matches found;
  const QByteArray pattern = needle.toLocal8Bit();
  // An empty pattern would match without moving forward, and the loop below would not end.
  if (pattern.isEmpty() || rows_ == 0)
    return found;
  const std::boyer_moore_horspool_searcher<const char *, FoldedHash, FoldedEqual> searcher(
      pattern.constData(), pattern.constData() + pattern.size());
  // Blocks of whole lines, so that no match is cut at a block's edge.
  for (int first = 0; first < rows_;) {
    const qint64 blockStart = starts_[std::size_t(first)];
    const auto endAt = std::upper_bound(starts_.begin() + first + 1, starts_.begin() + rows_ + 1,
                                        blockStart + kSearchBlockBytes);
    // The block ends at the last line start within the limit. A single line longer than the limit
    // is still taken whole, so the loop always advances.
    const int end = std::max(first + 1, int(endAt - starts_.begin()) - 1);
    const QByteArray block = bytes(blockStart, lineEnd(end - 1));
    const char *begin = block.constData();
    const char *stop = begin + block.size();
    for (const char *at = begin;;) {
      at = std::search(at, stop, searcher);
      if (at == stop)
        break;
      const qint64 position = blockStart + (at - begin);
      // The last line start not beyond the match gives its row: with starts 0, 3, 6, position 4
      // falls in row 1.
      const int row =
          int(std::upper_bound(starts_.begin(), starts_.begin() + rows_ + 1, position) -
              starts_.begin()) - 1;
      // Matches come in ascending order, so comparing with the last row is enough to list each
      // line once.
      if (found.lines.empty() || found.lines.back() != row)
        found.lines.push_back(row);
      ++found.count;
      // Occurrences do not overlap: "aa" is counted twice in "aaaa".
      at += pattern.size();
    }
    first = end;
  }
  return found;
}
