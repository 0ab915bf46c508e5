// The results tabs.
#include "panels/results_panel.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>

#include <algorithm>

#include "results/twin_law_table.h"
#include "ui_dravolimetry_GUI.h"
#include "view/stereogram_view.h"
#include "view/twin_law_plot.h"

// Two row numberings meet here. The view and filter_ count the rows shown; table_, the plot, the
// stereogram and pairActivated count the rows of the table model, the source rows. Indexes cross
// between the two through mapToSource and mapFromSource.
ResultsPanel::ResultsPanel(Ui::dravolimetry_GUI *ui, QObject *parent)
    : QObject(parent), ui_(ui), table_(new TwinLawTableModel(this)),
      filter_(new TwinLawFilter(this)) {
  filter_->setSourceModel(table_);
  QTableView *view = ui_->twinLawTView;
  // Must come before the selection model is used below: setModel gives the view a new one, and a
  // connection to the old one would stay silent.
  view->setModel(filter_);
  view->horizontalHeader()->setStretchLastSection(true);
  view->setStyleSheet(QStringLiteral("font: 10pt;"));
  // The titles in the size of the figures, so that the ten columns show at the first width.
  view->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView { font: 10pt; }"));
  // The columns fit again when the view changes size (its tab shown, the window resized).
  view->viewport()->installEventFilter(this);
  partial_ = new QLabel(ui_->twinLawsTab);
  partial_->setObjectName(QStringLiteral("twinLawPartialLabel"));
  partial_->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
  partial_->setWordWrap(true);
  partial_->setVisible(false);
  ui_->twinLawsLayout->insertWidget(ui_->twinLawsLayout->indexOf(view), partial_);
  // The caption holds filter_->rowCount(), so it is rewritten when the filter's rows come or go,
  // as well as after a reset or a new layout.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(filter_, signal, this, &ResultsPanel::updateCaption);
  connect(filter_, &QAbstractItemModel::modelReset, this, &ResultsPanel::updateCaption);
  connect(filter_, &QAbstractItemModel::layoutChanged, this, &ResultsPanel::updateCaption);

  plot_ = new TwinLawPlot(ui_->plotTab);
  auto *resetZoom = new QPushButton(QStringLiteral("Reset zoom"), ui_->plotTab);
  resetZoom->setObjectName(QStringLiteral("plotResetZoomBtn"));
  resetZoom->setToolTip(QStringLiteral("Shows every point of the table's pairs again (Home)."));
  auto *plotBar = new QHBoxLayout;
  plotBar->addStretch(1);
  plotBar->addWidget(resetZoom);
  // The stereogram beside the plot.
  stereogram_ = new StereogramView(ui_->plotTab);
  auto *views = new QSplitter(Qt::Horizontal, ui_->plotTab);
  views->setObjectName(QStringLiteral("plotSplitter"));
  views->addWidget(plot_);
  views->addWidget(stereogram_);
  views->setStretchFactor(0, 3);
  views->setStretchFactor(1, 2);
  views->setSizes({3000, 2000});  // in proportion, whatever the first width
  ui_->plotLayout->addLayout(plotBar);
  ui_->plotLayout->addWidget(views);
  connect(resetZoom, &QPushButton::clicked, plot_, &TwinLawPlot::resetZoom);
  connect(stereogram_, &StereogramView::rowClicked, this, [this](int row) { selectRow(row); });

  connect(ui_->maxTwinIndexSBox, qOverload<int>(&QSpinBox::valueChanged), this,
          &ResultsPanel::applyLimits);
  connect(ui_->maxObliquityDSBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          &ResultsPanel::applyLimits);
  connect(view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
    emit pairActivated(filter_->mapToSource(index).row());
  });
  // A row made current by selectRow comes through here too, so a click on a point ends in its
  // highlight; -1 is sent when no row is current.
  connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &current) {
            plot_->highlightRow(current.isValid() ? filter_->mapToSource(current).row() : -1);
          });
  connect(ui_->copyMatrixBtn, &QPushButton::clicked, this, &ResultsPanel::copyMatrixRequested);
  connect(ui_->exportCsvBtn, &QPushButton::clicked, this, &ResultsPanel::exportCsvRequested);
  connect(plot_, &TwinLawPlot::rowClicked, this, [this](int row) {
    if (!selectRow(row))
      emit message(QStringLiteral("That pair is hidden by the table's filters."));
  });
}

// The rows the table's filters keep.
std::vector<bool> ResultsPanel::keptRows() const {
  // One flag for each source row, in source order, by the limits last given to filter_; setLimits
  // must therefore come first.
  std::vector<bool> kept;
  kept.reserve(table_->rows().size());
  for (const TwinLawRow &row : table_->rows())
    kept.push_back(filter_->keeps(row));
  return kept;
}

// The plot draws the pairs the table shows.
void ResultsPanel::applyLimits() {
  filter_->setLimits(ui_->maxTwinIndexSBox->value(), ui_->maxObliquityDSBox->value());
  const std::vector<bool> kept = keptRows();
  plot_->setKept(kept);
  stereogram_->setKept(kept);
}

// The reason is kept before the rows go, because emptying the table can run updateCaption through
// the filter's signals, and that writes why_ when there are no rows. The call at the end covers a
// table that was already empty, where a signal may not come.
void ResultsPanel::clear(const QString &why) {
  why_ = why;
  partial_->setVisible(false);
  table_->setRows({});
  plot_->setRows({});
  stereogram_->setRows({}, {});
  ui_->twinLawTView->resizeColumnsToContents();
  updateCaption();
}

// The title is set first, as filling the table can run updateCaption. The rows are moved into the
// table, so from there on they are read from table_->rows(); the crystals and the error fields of
// results are still whole.
void ResultsPanel::show(TwinLawResults results) {
  title_ = results.title.trimmed();
  table_->setRows(std::move(results.rows));
  // The plot and the stereogram drawn once, with the rows the filters keep.
  filter_->setLimits(ui_->maxTwinIndexSBox->value(), ui_->maxObliquityDSBox->value());
  const std::vector<bool> kept = keptRows();
  plot_->setRows(table_->rows(), kept);
  stereogram_->setRows(table_->rows(), results.crystals, kept);
  // Each run's table from its first row and column, every column as wide as its content.
  fitColumns();
  ui_->twinLawTView->scrollToTop();
  ui_->twinLawTView->horizontalScrollBar()->setValue(0);
  // A record number above 0 marks a run that stopped; at 0 a label left by the previous run is
  // hidden.
  partial_->setVisible(results.errorRecord > 0);
  if (results.errorRecord > 0)
    partial_->setText(QStringLiteral("partial: the run stopped with error %1 (record %2: %3)")
                          .arg(results.errorNumber)
                          .arg(results.errorRecord)
                          .arg(results.errorMessage));
}

// Only watches: the base class's answer lets the event go on to the view. An empty table keeps the
// widths clear() gave it.
bool ResultsPanel::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Resize && watched == ui_->twinLawTView->viewport() && hasRows())
    fitColumns();
  return QObject::eventFilter(watched, event);
}

bool ResultsPanel::hasRows() const { return !table_->rows().empty(); }

const std::vector<TwinLawRow> &ResultsPanel::rows() const { return table_->rows(); }

// In the order of the view: row 0 here may be source row 41, which mapToSource finds.
std::vector<TwinLawRow> ResultsPanel::shownRows() const {
  std::vector<TwinLawRow> shown;
  for (int r = 0; r < filter_->rowCount(); ++r)
    shown.push_back(table_->rows().at(filter_->mapToSource(filter_->index(r, 0)).row()));
  return shown;
}

// Points into the table's own rows, so it holds only until show() or clear() replaces them; null
// when no row is current.
const TwinLawRow *ResultsPanel::currentRow() const {
  const QModelIndex current = ui_->twinLawTView->selectionModel()->currentIndex();
  return current.isValid() ? &table_->rows().at(filter_->mapToSource(current).row()) : nullptr;
}

// False when the filters hide the row or the table has no such row, as both give an invalid index.
// Making the row current also highlights it in the plot, through currentRowChanged.
bool ResultsPanel::selectRow(int sourceRow) {
  const QModelIndex index = filter_->mapFromSource(table_->index(sourceRow, 0));
  if (!index.isValid())
    return false;
  ui_->twinLawTView->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ui_->twinLawTView->scrollTo(index);
  return true;
}

// "6 of 1017 pairs": the rows the filters keep, of all the run located.
void ResultsPanel::updateCaption() {
  const int total = int(table_->rows().size());
  if (total == 0) {
    ui_->twinLawInfoLabel->setText(why_);
    return;
  }
  ui_->twinLawInfoLabel->setText(
      QStringLiteral("%1 of %2 pairs of \"%3\". Double-click a pair to see it in the report.")
          .arg(filter_->rowCount())
          .arg(total)
          .arg(title_));
}

// Every column as wide as its content; when they do not all fit the view, the texts of the
// twin lattice (family, twinning) give up room, cut with an ellipsis and whole in their tooltip.
void ResultsPanel::fitColumns() {
  QTableView *view = ui_->twinLawTView;
  view->resizeColumnsToContents();
  QHeaderView *header = view->horizontalHeader();
  // How far the columns run past the view: 900 pixels in 780 leave 120 to take. Twinning gives
  // first, then family.
  int excess = header->length() - view->viewport()->width();
  for (int column : {int(TwinLawTableModel::TwinningColumn), int(TwinLawTableModel::FamilyColumn)}) {
    if (excess <= 0)
      break;
    // A column narrower than the sample text is left as it is, so give is never negative. With 120
    // to take, a twinning column of 150 and a sample of 80, it gives 70; the family column then
    // gives the other 50 if it has them. What is still left over stays as sideways scrolling.
    const int least = std::min(header->sectionSize(column),
                               view->fontMetrics().horizontalAdvance(QStringLiteral("Twinning..")));
    const int give = std::min(excess, header->sectionSize(column) - least);
    header->resizeSection(column, header->sectionSize(column) - give);
    excess -= give;
  }
}
