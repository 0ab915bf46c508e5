// The twin-law table model and its filter.
#include "results/twin_law_table.h"

#include <limits>

// Keeps the twin-law rows as one flat table and lets a proxy sort and narrow them. setRows swaps
// in the whole vector between the two reset calls, so views and the proxy drop the indexes they
// held into the old rows. data() serves a cell in two forms, text to read and, under SortRole, a
// value that compares correctly; TwinLawFilter sorts by that second form. The filter tests rows
// through rows() rather than data(), and setLimits makes it test them again.
void TwinLawTableModel::setRows(std::vector<TwinLawRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// The table is flat: a valid parent is a cell, and cells have no children, hence 0.
int TwinLawTableModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TwinLawTableModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

namespace {

// Index triples sort by their components in order.
QVariant tripleKey(const IndexTriple &t) {
  // The offset and the zero padding make text order equal number order, negatives included: (-3 0
  // 12) becomes "099997 100000 100012" and sorts before (1 0 0), "100001 100000 100000". This
  // holds for components from -100000 to 899999.
  return QStringLiteral("%1 %2 %3")
      .arg(t[0] + 100000, 6, 10, QLatin1Char('0'))
      .arg(t[1] + 100000, 6, 10, QLatin1Char('0'))
      .arg(t[2] + 100000, 6, 10, QLatin1Char('0'));
}

}  // namespace

QVariant TwinLawTableModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size()))
    return QVariant();
  const TwinLawRow &row = rows_[index.row()];
  const bool axis = row.elementKind == QStringLiteral("axis");
  if (role == Qt::TextAlignmentRole)
    return index.column() == TwinIndexColumn || index.column() == ObliquityColumn ||
                   index.column() == EffectiveTwinIndexColumn
               ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  if (role == Qt::ToolTipRole)
    return QStringLiteral("Record %1, report line %2; double-click to show it in the report")
        .arg(row.record)
        .arg(row.reportLine);
  if (role != Qt::DisplayRole && role != SortRole)
    return QVariant();
  const bool sort = role == SortRole;
  switch (index.column()) {
  case ElementColumn:
    return sort ? tripleKey(row.element)
                : (axis ? directionText(row.element) : planeText(row.element));
  case PlaneColumn:
    return sort ? tripleKey(row.plane) : planeText(row.plane);
  case DirectionColumn:
    return sort ? tripleKey(row.direction) : directionText(row.direction);
  case TwinIndexColumn:
    return row.twinIndex;
  case ObliquityColumn:
    // Sorting uses the full value, so rows that look equal at four decimals still keep their true
    // order.
    return sort ? QVariant(row.obliquity) : QVariant(QString::number(row.obliquity, 'f', 4));
  case EffectiveTwinIndexColumn:
    // A row without the value shows an empty cell and sorts as -1, ahead of the nonnegative values
    // in ascending order.
    if (!row.effectiveTwinIndex)
      return sort ? QVariant(-1.0) : QVariant(QString());
    return sort ? QVariant(*row.effectiveTwinIndex)
                : QVariant(QString::number(*row.effectiveTwinIndex, 'f', 3));
  case FamilyColumn:
    return row.family;
  case CentringColumn:
    return row.centring;
  case TwinningColumn:
    return row.twinning;
  default:
    return QVariant();
  }
}

QVariant TwinLawTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return QVariant();
  if (orientation == Qt::Vertical)
    return section + 1;
  static const char *const titles[ColumnCount] = {
      "Element", "Plane (hkl)", "Direction [uvw]", "Twin index", "Obliquity (°)",
      "Effective twin index", "Twin-lattice family", "Centring", "Twinning"};
  return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

// Until setLimits is called, these limits let every finite value pass.
TwinLawFilter::TwinLawFilter(QObject *parent)
    : QSortFilterProxyModel(parent), maxTwinIndex_(std::numeric_limits<int>::max()),
      maxObliquity_(std::numeric_limits<double>::infinity()) {
  setSortRole(TwinLawTableModel::SortRole);
}

void TwinLawFilter::setLimits(int maxTwinIndex, double maxObliquity) {
  maxTwinIndex_ = maxTwinIndex;
  maxObliquity_ = maxObliquity;
  invalidateFilter();
}

bool TwinLawFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
  // The cast is unchecked: the source model must be a TwinLawTableModel. sourceRow counts
  // unsorted, unfiltered rows, so it indexes rows() directly.
  const auto *table = static_cast<const TwinLawTableModel *>(sourceModel());
  const TwinLawRow &row = table->rows().at(sourceRow);
  return row.twinIndex <= maxTwinIndex_ && row.obliquity <= maxObliquity_;
}
