// The twin-law table: the rows of OUTPUT.json as a sortable item model, and a filter on the twin
// index and the obliquity.
#ifndef DRAVO_FRONTEND_RESULTS_TWIN_LAW_TABLE_H
#define DRAVO_FRONTEND_RESULTS_TWIN_LAW_TABLE_H

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <vector>

#include "results/twin_laws.h"

class TwinLawTableModel : public QAbstractTableModel {
  Q_OBJECT

public:
  enum Column {
    RecordColumn,
    ElementColumn,
    PlaneColumn,
    DirectionColumn,
    TwinIndexColumn,
    ObliquityColumn,
    EffectiveTwinIndexColumn,
    FamilyColumn,
    CentringColumn,
    TwinningColumn,
    ColumnCount
  };
  // Sorting reads this role: numbers as numbers, index triples by their components.
  static constexpr int SortRole = Qt::UserRole + 1;

  using QAbstractTableModel::QAbstractTableModel;
  void setRows(std::vector<TwinLawRow> rows);
  const std::vector<TwinLawRow> &rows() const { return rows_; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::vector<TwinLawRow> rows_;
};

// Keeps the rows with twin index <= maxTwinIndex and obliquity <= maxObliquity (degrees). Rows
// equal in the sorted column come by obliquity, then twin index, smallest first in either order.
class TwinLawFilter : public QSortFilterProxyModel {
  Q_OBJECT

public:
  explicit TwinLawFilter(QObject *parent = nullptr);
  void setLimits(int maxTwinIndex, double maxObliquity);
  // Whether the filter keeps a row of the table.
  bool keeps(const TwinLawRow &row) const;

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
  bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
  int maxTwinIndex_;
  double maxObliquity_;
};

#endif
