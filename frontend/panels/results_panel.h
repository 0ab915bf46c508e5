// The twin-law and plot tabs: the pairs of OUTPUT.json in a sortable table with its filters and
// caption ("6 of 1017 pairs"), a line above it when the run stopped with an error, and the plot
// and the stereogram of the pairs the filters keep. What the user does with a pair (show it in the report, copy its
// matrix, export the rows) goes out as signals.
#ifndef DRAVO_FRONTEND_PANELS_RESULTS_PANEL_H
#define DRAVO_FRONTEND_PANELS_RESULTS_PANEL_H

#include <QObject>
#include <QString>

#include <vector>

#include "results/twin_laws.h"

class QLabel;
class StereogramView;
class TwinLawFilter;
class TwinLawPlot;
class TwinLawTableModel;

namespace Ui {
class dravolimetry_GUI;
}

class ResultsPanel : public QObject {
  Q_OBJECT

public:
  // ui: the form, whose twin-law and plot tabs the panel fills.
  explicit ResultsPanel(Ui::dravolimetry_GUI *ui, QObject *parent = nullptr);

  TwinLawTableModel &model() { return *table_; }
  TwinLawFilter &filter() { return *filter_; }
  TwinLawPlot &plot() { return *plot_; }
  StereogramView &stereogram() { return *stereogram_; }

  // No rows, the caption saying why.
  void clear(const QString &why);
  // The results of a run that ended by itself, from the first row and column.
  void show(TwinLawResults results);
  bool hasRows() const;
  const std::vector<TwinLawRow> &rows() const;
  // The rows the filters keep, in the order shown.
  std::vector<TwinLawRow> shownRows() const;
  // The pair of the table's current row, or none.
  const TwinLawRow *currentRow() const;
  // Selects the row of the table (a row of rows()); false when the filters hide it.
  bool selectRow(int sourceRow);

signals:
  void pairActivated(int sourceRow);  // double-clicked: show it in the report
  void copyMatrixRequested();
  void exportCsvRequested();
  void message(const QString &text);  // a passing word for the status bar

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void applyLimits();
  std::vector<bool> keptRows() const;
  void updateCaption();
  void fitColumns();

  Ui::dravolimetry_GUI *ui_;
  TwinLawTableModel *table_;
  TwinLawFilter *filter_;
  TwinLawPlot *plot_;
  StereogramView *stereogram_;
  QLabel *partial_;
  QString title_;  // of the rows shown
  QString why_;    // the caption without rows
};

#endif
