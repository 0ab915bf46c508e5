// The results of a run: the twin-law table (sorting, filters, Export CSV, the twin matrix to
// copy, a double-click that shows the pair in the report) and the plot, both from OUTPUT.json.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "dravolimetry_GUI.h"
#include "panels/report_panel.h"
#include "results/twin_law_table.h"
#include "ui_dravolimetry_GUI.h"
#include "view/twin_law_plot.h"

void dravolimetry_GUI::setUpResults() {
  twinLaws = new TwinLawTableModel(this);
  twinLawProxy = new TwinLawFilter(this);
  twinLawProxy->setSourceModel(twinLaws);
  ui->twinLawTView->setModel(twinLawProxy);
  ui->twinLawTView->horizontalHeader()->setStretchLastSection(true);
  partialLabel = new QLabel(ui->twinLawsTab);
  partialLabel->setObjectName(QStringLiteral("twinLawPartialLabel"));
  partialLabel->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
  partialLabel->setWordWrap(true);
  partialLabel->setVisible(false);
  ui->twinLawsLayout->insertWidget(ui->twinLawsLayout->indexOf(ui->twinLawTView), partialLabel);
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(twinLawProxy, signal, this, &dravolimetry_GUI::updateTwinLawCaption);
  connect(twinLawProxy, &QAbstractItemModel::modelReset, this,
          &dravolimetry_GUI::updateTwinLawCaption);
  connect(twinLawProxy, &QAbstractItemModel::layoutChanged, this,
          &dravolimetry_GUI::updateTwinLawCaption);
  ui->twinLawTView->setStyleSheet(QStringLiteral("font: 10pt;"));
  plot = new TwinLawPlot(ui->plotTab);
  auto *resetZoom = new QPushButton(QStringLiteral("Reset zoom"), ui->plotTab);
  resetZoom->setObjectName(QStringLiteral("plotResetZoomBtn"));
  resetZoom->setToolTip(QStringLiteral("Shows every point of the table's pairs again (Home)."));
  auto *plotBar = new QHBoxLayout;
  plotBar->addStretch(1);
  plotBar->addWidget(resetZoom);
  ui->plotLayout->addLayout(plotBar);
  ui->plotLayout->addWidget(plot);
  connect(resetZoom, &QPushButton::clicked, plot, &TwinLawPlot::resetZoom);

  // The plot draws the pairs the table shows.
  const auto applyLimits = [this]() {
    twinLawProxy->setLimits(ui->maxTwinIndexSBox->value(), ui->maxObliquityDSBox->value());
    keepPlotToTable();
  };
  connect(ui->maxTwinIndexSBox, qOverload<int>(&QSpinBox::valueChanged), this, applyLimits);
  connect(ui->maxObliquityDSBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          applyLimits);
  connect(ui->twinLawTView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
    showPairInReport(twinLawProxy->mapToSource(index).row());
  });
  connect(ui->twinLawTView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &current) {
            plot->highlightRow(current.isValid() ? twinLawProxy->mapToSource(current).row() : -1);
          });
  connect(ui->copyMatrixBtn, &QPushButton::clicked, this,
          &dravolimetry_GUI::copySelectedTwinMatrix);
  connect(ui->exportCsvBtn, &QPushButton::clicked, this, [this]() {
    const QString path = chooseFile(true, QStringLiteral("Export twin laws as CSV"),
                                    QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (!path.isEmpty())
      exportTwinLawsCsv(path);
  });
  connect(plot, &TwinLawPlot::rowClicked, this, &dravolimetry_GUI::selectTableRow);
  clearTwinLaws(QStringLiteral("The table is filled after a run that ends normally."));
}

// Every column as wide as its content; when they do not all fit the view, the texts of the
// twin lattice (family, twinning) give up room, cut with an ellipsis and whole in their tooltip.
void dravolimetry_GUI::fitTwinLawColumns() {
  QTableView *table = ui->twinLawTView;
  table->resizeColumnsToContents();
  QHeaderView *header = table->horizontalHeader();
  int excess = header->length() - table->viewport()->width();
  for (int column : {int(TwinLawTableModel::TwinningColumn), int(TwinLawTableModel::FamilyColumn)}) {
    if (excess <= 0)
      break;
    const int least = std::min(header->sectionSize(column),
                               table->fontMetrics().horizontalAdvance(QStringLiteral("Twinning..")));
    const int give = std::min(excess, header->sectionSize(column) - least);
    header->resizeSection(column, header->sectionSize(column) - give);
    excess -= give;
  }
}

void dravolimetry_GUI::clearTwinLaws(const QString &why) {
  noResultsWhy = why;
  partialLabel->setVisible(false);
  report->setPairs({});
  twinLaws->setRows({});
  plot->setRows({});
  ui->twinLawTView->resizeColumnsToContents();
  updateTwinLawCaption();
  updateResultActions();
}

void dravolimetry_GUI::keepPlotToTable() {
  std::vector<bool> kept;
  kept.reserve(twinLaws->rows().size());
  for (const TwinLawRow &row : twinLaws->rows())
    kept.push_back(twinLawProxy->keeps(row));
  plot->setKept(kept);
}

// "6 of 1017 pairs": the rows the filters keep, of all the run located.
void dravolimetry_GUI::updateTwinLawCaption() {
  const int total = int(twinLaws->rows().size());
  if (total == 0) {
    ui->twinLawInfoLabel->setText(noResultsWhy);
    return;
  }
  ui->twinLawInfoLabel->setText(
      QStringLiteral("%1 of %2 pairs of \"%3\". Double-click a pair to see it in the report.")
          .arg(twinLawProxy->rowCount())
          .arg(total)
          .arg(resultsTitle));
}

// Only after the engine has ended by itself: OUTPUT.json is then whole and this run's.
void dravolimetry_GUI::loadTwinLaws() {
  QFile file(resultsPath);
  if (!file.open(QIODevice::ReadOnly)) {
    clearTwinLaws(QStringLiteral("No OUTPUT.json was written by this run (an engine without "
                                 "results as data?)."));
    return;
  }
  TwinLawResults results = readTwinLaws(file.readAll());
  if (!results.ok) {
    clearTwinLaws(results.error);
    logLine(results.error);
    return;
  }
  std::vector<std::pair<QString, int>> pairs;
  for (const TwinLawRow &row : results.rows)
    pairs.emplace_back(QStringLiteral("%1 %2, twin index %3")
                           .arg(planeText(row.plane), directionText(row.direction))
                           .arg(row.twinIndex),
                       row.reportLine);
  report->setPairs(std::move(pairs));
  plot->setRows(results.rows);
  resultsTitle = results.title.trimmed();
  twinLaws->setRows(std::move(results.rows));
  keepPlotToTable();
  // Each run's table from its first row and column, every column as wide as its content.
  fitTwinLawColumns();
  ui->twinLawTView->scrollToTop();
  ui->twinLawTView->horizontalScrollBar()->setValue(0);
  if (results.errorRecord > 0) {
    partialLabel->setText(QStringLiteral("partial: the run stopped with error %1 (record %2: %3)")
                              .arg(results.errorNumber)
                              .arg(results.errorRecord)
                              .arg(results.errorMessage));
    partialLabel->setVisible(true);
  }
  updateResultActions();
}

void dravolimetry_GUI::selectTableRow(int sourceRow) {
  const QModelIndex index = twinLawProxy->mapFromSource(twinLaws->index(sourceRow, 0));
  if (!index.isValid()) {
    statusBar()->showMessage(QStringLiteral("That pair is hidden by the table's filters."), 5000);
    return;
  }
  ui->twinLawTView->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ui->twinLawTView->scrollTo(index);
}

void dravolimetry_GUI::showPairInReport(int sourceRow) {
  if (sourceRow < 0 || sourceRow >= int(twinLaws->rows().size()))
    return;
  const int line = twinLaws->rows()[sourceRow].reportLine;
  if (line <= 0)
    return;
  ui->tabWidget->setCurrentIndex(2);
  report->goToLine(line);  // at once, or once the report is indexed that far
}

void dravolimetry_GUI::copySelectedTwinMatrix() {
  const QModelIndex current = ui->twinLawTView->selectionModel()->currentIndex();
  if (!current.isValid()) {
    statusBar()->showMessage(QStringLiteral("Select a pair of the table first."), 5000);
    return;
  }
  const TwinLawRow &row = twinLaws->rows().at(twinLawProxy->mapToSource(current).row());
  const QString text = twinMatrixText(row);
  if (text.isEmpty()) {
    tell(QStringLiteral("OUTPUT.json gives no twin operation for this pair "
                                            "(an engine without twin operations?)."),
                             5000);
    return;
  }
  QApplication::clipboard()->setText(text);
  statusBar()->showMessage(QStringLiteral("Copied the twin matrix of %1 %2.")
                               .arg(planeText(row.plane), directionText(row.direction)),
                           5000);
}

bool dravolimetry_GUI::exportTwinLawsCsv(const QString &chosen) {
  const QString path = withSuffix(chosen, QStringLiteral("csv"));
  // The rows shown, in the order shown.
  std::vector<TwinLawRow> shown;
  for (int r = 0; r < twinLawProxy->rowCount(); ++r)
    shown.push_back(twinLaws->rows().at(twinLawProxy->mapToSource(twinLawProxy->index(r, 0)).row()));
  QSaveFile file(path);
  const QByteArray bytes = twinLawsCsv(shown).toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    tell(QStringLiteral("%1 cannot be written (%2).")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
  }
  tell(QStringLiteral("Exported %1 pairs to %2.")
                               .arg(shown.size())
                               .arg(QDir::toNativeSeparators(path)),
                           5000);
  return true;
}

namespace {

bool copyFile(const QString &from, const QString &to, QString *error) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) {
    *error = source.errorString();
    return false;
  }
  QSaveFile target(to);
  const QByteArray bytes = source.readAll();
  if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() ||
      !target.commit()) {
    *error = target.errorString();
    return false;
  }
  return true;
}

}  // namespace

bool dravolimetry_GUI::exportTwinLawsCif(const QString &chosen) {
  const QString path = withSuffix(chosen, QStringLiteral("cif"));
  const QString written = appDirPath + QLatin1Char('/') + twinCifName();
  if (runner->isRunning() || !runReportShown || !QFile::exists(written)) {
    tell(QStringLiteral("No twin-law CIF to export: it is written by a run "
                                            "that ends normally (with an engine that writes "
                                            "it)."),
                             8000);
    return false;
  }
  QString error;
  if (!copyFile(written, path, &error)) {
    tell(QStringLiteral("%1 cannot be written (%2).")
                                 .arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  tell(
      QStringLiteral("Exported the twin laws to %1.").arg(QDir::toNativeSeparators(path)), 5000);
  return true;
}

bool dravolimetry_GUI::saveReportAs(const QString &chosen) {
  const QString path = withSuffix(chosen, QStringLiteral("OUT"));
  QString error;
  if (runner->isRunning() || !runReportShown || !QFile::exists(outputPath)) {
    tell(QStringLiteral("No whole report to save: run the engine first."),
                             5000);
    return false;
  }
  if (!copyFile(outputPath, path, &error)) {
    tell(QStringLiteral("%1 cannot be written (%2).")
                                 .arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  tell(QStringLiteral("Saved the report to %1.").arg(QDir::toNativeSeparators(path)),
                           5000);
  return true;
}
