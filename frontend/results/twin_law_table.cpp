// The twin-law table model and its filter.
#include "results/twin_law_table.h"

#include <limits>
#include <tuple>

// Serves twin-law rows to Qt's item views and filters and sorts them. The model replaces its rows
// inside a reset, so that views and proxies drop their old indexes, and answers by role: text for
// display, comparable values for SortRole. The filter is a proxy over that model; it reads whole
// rows directly to apply its limits and to break ties in the sorted column. It casts its source
// without a check, so the source must be a TwinLawTableModel.
void TwinLawTableModel::setRows(std::vector<TwinLawRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int TwinLawTableModel::rowCount(const QModelIndex &parent) const {
  // A valid parent is a cell, and the cells of a table have no children.
  return parent.isValid() ? 0 : int(rows_.size());
}

int TwinLawTableModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

namespace {

// Index triples sort by their components in order.
QVariant tripleKey(const IndexTriple &t) {
  // The offset makes negative indices positive and the padding gives equal widths, so comparing
  // texts orders them as numbers: -2 becomes 099998 and 1 becomes 100001. This holds for indices
  // from -100000 to 899999.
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
  // Decides the brackets of the element column: a direction for an axis, a plane for any other
  // kind.
  const bool axis = row.elementKind == QStringLiteral("axis");
  if (role == Qt::TextAlignmentRole)
    return index.column() == RecordColumn || index.column() == TwinIndexColumn ||
                   index.column() == ObliquityColumn || index.column() == EffectiveTwinIndexColumn
               ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  if (role == Qt::ToolTipRole) {
    // The text of a cell that may be cut, then where the pair is.
    const QString text = index.column() == FamilyColumn     ? row.family + QLatin1Char('\n')
                         : index.column() == TwinningColumn ? row.twinning + QLatin1Char('\n')
                                                            : QString();
    return text + QStringLiteral("Record %1, report line %2; double-click to show it in the report")
                      .arg(row.record)
                      .arg(row.reportLine);
  }
  if (role != Qt::DisplayRole && role != SortRole)
    return QVariant();
  const bool sort = role == SortRole;
  switch (index.column()) {
  case RecordColumn:
    return row.record;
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
    // Sorting uses the full value, so 0.12341 and 0.12344 both show as 0.1234 but are not a tie.
    return sort ? QVariant(row.obliquity) : QVariant(QString::number(row.obliquity, 'f', 4));
  case EffectiveTwinIndexColumn:
    // A missing value shows as an empty cell and sorts as -1, ahead of values from zero up in
    // ascending order.
    if (!row.effectiveTwinIndex)
      return sort ? QVariant(-1.0) : QVariant(QString());
    return sort ? QVariant(*row.effectiveTwinIndex)
                : QVariant(QString::number(*row.effectiveTwinIndex, 'f', 3));
  // The engine's capitals in small letters: narrower, so that every column shows.
  case FamilyColumn:
    return row.family.toLower();
  case CentringColumn:
    return row.centring;
  case TwinningColumn:
    return row.twinning.toLower();
  default:
    return QVariant();
  }
}

QVariant TwinLawTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical)
    return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  if (section < 0 || section >= ColumnCount)
    return QVariant();
  // Titles on two lines, so that every column shows at the window's first width; the tooltip
  // says what the column holds.
  static const char *const titles[ColumnCount] = {
      "Record", "Element", "Plane\n(hkl)", "Direction\n[uvw]", "Twin\nindex", "Obliquity\n(°)",
      "Effective\ntwin index", "Family", "Centring", "Twinning"};
  // Indexed by Column like the titles, so a new column needs an entry at the same place in both
  // arrays.
  static const char *const tips[ColumnCount] = {
      "The record of INPUT.IN", "The examined element",
      "The twin plane, or the plane of the pair", "The twin axis, or the direction of the pair",
      "Twin index of the pair", "Obliquity of the pair, in degrees",
      "Effective twin index of the element's hybrid twin", "Crystal family of the twin lattice",
      "Centring of the twin lattice", "Twinning type"};
  if (role == Qt::DisplayRole)
    return QString::fromUtf8(titles[section]);
  if (role == Qt::ToolTipRole)
    return QString::fromUtf8(tips[section]);
  return QVariant();
}

// The starting limits are the largest int and infinity, so rows are not cut by a limit before
// setLimits is called.
TwinLawFilter::TwinLawFilter(QObject *parent)
    : QSortFilterProxyModel(parent), maxTwinIndex_(std::numeric_limits<int>::max()),
      maxObliquity_(std::numeric_limits<double>::infinity()) {
  // Without this role the proxy would compare display texts and put an obliquity of "10.0000"
  // before "9.0000".
  setSortRole(TwinLawTableModel::SortRole);
}

void TwinLawFilter::setLimits(int maxTwinIndex, double maxObliquity) {
  maxTwinIndex_ = maxTwinIndex;
  maxObliquity_ = maxObliquity;
  invalidateFilter();
}

// Both limits are inclusive and both must hold: with limits 6 and 5.0, a row with 6 and 5.0 stays,
// and one with 7 and 0.1 goes.
bool TwinLawFilter::keeps(const TwinLawRow &row) const {
  return row.twinIndex <= maxTwinIndex_ && row.obliquity <= maxObliquity_;
}

bool TwinLawFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
  const auto *table = static_cast<const TwinLawTableModel *>(sourceModel());
  return keeps(table->rows().at(sourceRow));
}

bool TwinLawFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const {
  const QVariant a = left.data(sortRole());
  const QVariant b = right.data(sortRole());
  if (a != b)
    return QSortFilterProxyModel::lessThan(left, right);
  // A tie: by obliquity, then twin index, then the order of the report, smallest first whatever
  // the order of the column (a descending sort asks with the two swapped).
  const auto *table = static_cast<const TwinLawTableModel *>(sourceModel());
  const TwinLawRow &l = table->rows().at(left.row());
  const TwinLawRow &r = table->rows().at(right.row());
  const auto key = [](const TwinLawRow &row, int at) {
    return std::make_tuple(row.obliquity, row.twinIndex, at);
  };
  // A row must not be less than itself, which the negation below would claim in a descending sort.
  // Two different rows cannot have equal keys, since the row number is part of the key.
  if (left.row() == right.row())
    return false;
  const bool ascending = key(l, left.row()) < key(r, right.row());
  // Take tied rows A with obliquity 0.5 and B with 1.2. A descending sort calls lessThan(B, A) to
  // learn whether A goes first; ascending is false, the negation makes it true, and A stays ahead
  // of B.
  return sortOrder() == Qt::AscendingOrder ? ascending : !ascending;
}
