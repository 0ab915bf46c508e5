// The report tab's list, its search bar and its "go to pair".
#include "panels/report_panel.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {

// Every row as wide as the longest line, so that the view scrolls sideways over the columns of
// figures (the view takes one size for all rows).
class LineDelegate : public QStyledItemDelegate {
public:
  LineDelegate(const ReportLines *lines, QObject *parent)
      : QStyledItemDelegate(parent), lines_(lines) {}
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
    // Characters of a fixed-pitch font may be a fraction of a pixel wide.
    const QFontMetricsF metrics(option.font);
    // The longest line plus two spare characters, rounded up: at 7.2 pixels a character and 130
    // characters, 132 * 7.2 = 950.4 gives 951. Whole-pixel metrics would lose 0.2 on each
    // character and could cut the end of the line.
    return QSize(int(std::ceil(metrics.horizontalAdvance(QLatin1Char('M')) *
                               (lines_->longestLine() + 2))),
                 option.fontMetrics.height());
  }

private:
  const ReportLines *lines_;
};

}  // namespace

ReportPanel::ReportPanel(QListView *view, QObject *parent)
    : QObject(parent), view_(view), lines_(new ReportLines(this)) {
  view_->setModel(lines_);
  view_->setItemDelegate(new LineDelegate(lines_, this));
  view_->setUniformItemSizes(true);
  view_->setLayoutMode(QListView::SinglePass);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setToolTip(QStringLiteral("The report OUTPUT.OUT, read from the file. Ctrl+F searches "
                                   "it; Ctrl+C copies the selected lines."));
  // A line asked for before it is indexed is tried again whenever rows arrive and once more at the
  // end; showPendingLine does nothing when no line is waiting.
  connect(lines_, &ReportLines::complete, this, &ReportPanel::showPendingLine);
  connect(lines_, &QAbstractItemModel::rowsInserted, this, &ReportPanel::showPendingLine);

  auto *copy = new QAction(QStringLiteral("Copy lines"), view_);
  copy->setShortcut(QKeySequence::Copy);
  // Only while the list itself has the focus, so that Ctrl+C in the search field still copies the
  // field's own text.
  copy->setShortcutContext(Qt::WidgetShortcut);
  view_->addAction(copy);
  connect(copy, &QAction::triggered, this, [this]() {
    QModelIndexList rows = view_->selectionModel()->selectedRows();
    // The selection model promises no order; model indexes sort by row first, so the lines are
    // copied in report order.
    std::sort(rows.begin(), rows.end());
    QStringList text;
    for (const QModelIndex &row : rows)
      text.append(lines_->line(row.row()));
    if (!text.isEmpty())
      QApplication::clipboard()->setText(text.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  });

  // The bar above the report: search, then "go to pair".
  auto *bar = new QWidget(view_->parentWidget());
  bar->setObjectName(QStringLiteral("reportBar"));
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  searchEdit_ = new QLineEdit(bar);
  searchEdit_->setObjectName(QStringLiteral("reportSearchLineEdit"));
  searchEdit_->setPlaceholderText(QStringLiteral("Find in the report (Ctrl+F)"));
  searchEdit_->setClearButtonEnabled(true);
  searchEdit_->setMinimumWidth(
      searchEdit_->fontMetrics().horizontalAdvance(searchEdit_->placeholderText()) + 40);
  searchEdit_->setToolTip(QStringLiteral("Text to find, capitals or not; Enter or F3 goes to the "
                                         "next line holding it, Shift+F3 to the previous one."));
  auto *previous = new QPushButton(QStringLiteral("Previous"), bar);
  previous->setObjectName(QStringLiteral("reportFindPreviousBtn"));
  previous->setShortcut(QKeySequence(QStringLiteral("Shift+F3")));
  auto *next = new QPushButton(QStringLiteral("Next"), bar);
  next->setObjectName(QStringLiteral("reportFindNextBtn"));
  next->setShortcut(QKeySequence(QStringLiteral("F3")));
  matchLabel_ = new QLabel(bar);
  matchLabel_->setObjectName(QStringLiteral("reportMatchLabel"));
  matchLabel_->setMinimumWidth(matchLabel_->fontMetrics().horizontalAdvance(
      QStringLiteral("100000 of 100000 lines (1000000 matches)")));
  auto *pairText = new QLabel(QStringLiteral("Go to pair"), bar);
  pairBox_ = new QSpinBox(bar);
  pairBox_->setObjectName(QStringLiteral("reportPairSBox"));
  pairBox_->setToolTip(QStringLiteral("A pair of the twin-law table, by its number in the order "
                                      "of the report."));
  pairText->setBuddy(pairBox_);
  pairButton_ = new QPushButton(QStringLiteral("Go"), bar);
  pairButton_->setObjectName(QStringLiteral("reportGoToPairBtn"));
  pairLabel_ = new QLabel(bar);
  pairLabel_->setObjectName(QStringLiteral("reportPairLabel"));
  row->addWidget(searchEdit_, 2);
  row->addWidget(previous);
  row->addWidget(next);
  row->addWidget(matchLabel_, 1);
  row->addWidget(pairText);
  row->addWidget(pairBox_);
  row->addWidget(pairButton_);
  row->addWidget(pairLabel_, 1);
  if (auto *layout = qobject_cast<QBoxLayout *>(view_->parentWidget()->layout())) {
    layout->setDirection(QBoxLayout::TopToBottom);
    layout->insertWidget(0, bar);
  }
  connect(searchEdit_, &QLineEdit::returnPressed, this, &ReportPanel::findNext);
  connect(next, &QPushButton::clicked, this, &ReportPanel::findNext);
  connect(previous, &QPushButton::clicked, this, &ReportPanel::findPrevious);
  // The count on show belongs to the old text. The matches themselves stay until search() sees
  // that the text differs from searched_.
  connect(searchEdit_, &QLineEdit::textChanged, this, [this]() { matchLabel_->clear(); });
  connect(pairButton_, &QPushButton::clicked, this, &ReportPanel::goToPair);
  connect(pairBox_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int number) {
    pairLabel_->setText(number >= 1 && number <= int(pairs_.size()) ? pairs_[number - 1].first
                                                                   : QString());
  });
  // The signal comes on Enter and also when the box loses the focus. The focus still being there
  // tells the first from the second, so leaving the box does not move the report.
  connect(pairBox_, &QSpinBox::editingFinished, this, [this]() {
    if (pairBox_->hasFocus())
      goToPair();
  });
  // Last, since it writes to the pair box, button and label made above, and starts the box and
  // button disabled.
  setPairs({});
}

// Forgets what refers to the lines about to go: the waiting line, the search text and its row
// numbers. If the matches stayed, the same text searched in the next report would jump to rows of
// the old one. The pairs are left alone; setPairs replaces them.
void ReportPanel::clear() {
  pendingLine_ = 0;
  searched_.clear();
  matches_ = {};
  matchLabel_->clear();
  lines_->clear();
  view_->horizontalScrollBar()->setValue(0);
}

void ReportPanel::showText(const QString &text) {
  clear();
  lines_->showText(text);
}

// Clears first, which also drops a waiting line, so goToLine has its effect only when called after
// this. On failure the reason is shown as the text of the pane.
void ReportPanel::openReport(const QString &path) {
  clear();
  QString error;
  if (!lines_->openFile(path, &error)) {
    lines_->showText(QStringLiteral("The report %1 cannot be read: %2.")
                         .arg(QDir::toNativeSeparators(path), error));
    return;
  }
  if (lines_->rowCount() > 0)
    view_->setCurrentIndex(lines_->index(0));
  view_->scrollToTop();
}

// Looks up the row under a point just inside the view's corner; 0 when no row is there, as in an
// empty report.
int ReportPanel::topLine() const {
  const QModelIndex top = view_->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() + 1 : 0;
}

void ReportPanel::goToLine(int line) {
  if (line <= 0)
    return;
  pendingLine_ = line;
  showPendingLine();
}

void ReportPanel::showPendingLine() {
  if (pendingLine_ <= 0 || pendingLine_ > lines_->rowCount())
    return;
  const QModelIndex at = lines_->index(pendingLine_ - 1);
  // Dropped before the view moves, so that rows arriving later do not pull the reader back to it.
  pendingLine_ = 0;
  view_->setCurrentIndex(at);
  view_->scrollTo(at, QAbstractItemView::PositionAtTop);
}

void ReportPanel::setPairs(std::vector<std::pair<QString, int>> pairs) {
  // Stored before the box changes: setRange and setValue can emit valueChanged, whose handler
  // reads pairs_.
  pairs_ = std::move(pairs);
  const bool any = !pairs_.empty();
  pairBox_->setRange(any ? 1 : 0, int(pairs_.size()));
  pairBox_->setValue(any ? 1 : 0);
  pairBox_->setEnabled(any);
  pairButton_->setEnabled(any);
  // Set here as well, since a box that stays at 1 emits no signal while the name of pair 1 may
  // have changed.
  pairLabel_->setText(any ? pairs_.front().first : QStringLiteral("(no pairs)"));
}

void ReportPanel::goToPair() {
  const int number = pairBox_->value();
  if (number >= 1 && number <= int(pairs_.size()))
    goToLine(pairs_[number - 1].second);
}

void ReportPanel::startSearch() {
  searchEdit_->setFocus(Qt::ShortcutFocusReason);
  searchEdit_->selectAll();
}

void ReportPanel::findNext() { search(true); }
void ReportPanel::findPrevious() { search(false); }

QString ReportPanel::matchText() const { return matchLabel_->text(); }

void ReportPanel::search(bool forward) {
  const QString needle = searchEdit_->text();
  if (needle.isEmpty()) {
    matchLabel_->clear();
    return;
  }
  // The matches are reused while the text is the same, so stepping does not scan the report again.
  // An empty result is not reused: the same text is looked up afresh each time.
  if (needle != searched_ || matches_.lines.empty()) {
    searched_ = needle;
    matches_ = lines_->find(needle);
  }
  if (matches_.lines.empty()) {
    matchLabel_->setText(QStringLiteral("not found"));
    return;
  }
  // From the current line: the first match after it, or the last before it, round the end.
  const int current = view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
  const std::vector<int> &at = matches_.lines;
  std::size_t k;
  // Both binary searches need the rows in ascending order. With matches in rows 4, 9 and 20 and
  // the current row 9, forward takes upper_bound, index 2, row 20; backward takes lower_bound,
  // index 1, less one, row 4. Forward from row 20 gives index 3, past the end, so it wraps to row
  // 4; with no current row (-1), backward wraps to row 20.
  if (forward) {
    k = std::size_t(std::upper_bound(at.begin(), at.end(), current) - at.begin());
    if (k == at.size())
      k = 0;
  } else {
    const auto before = std::lower_bound(at.begin(), at.end(), current);
    k = before == at.begin() ? at.size() - 1 : std::size_t(before - at.begin()) - 1;
  }
  const QModelIndex index = lines_->index(at[k]);
  view_->setCurrentIndex(index);
  view_->scrollTo(index, QAbstractItemView::PositionAtCenter);
  matchLabel_->setText(QStringLiteral("%1 of %2 lines (%3 matches)")
                           .arg(k + 1)
                           .arg(at.size())
                           .arg(matches_.count));
}
