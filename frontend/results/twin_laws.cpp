// OUTPUT.json into twin-law rows; the CSV and matrix texts of rows.
#include "results/twin_laws.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <cmath>

namespace {

// Turns the engine's JSON results into flat rows, one per pair, and writes such rows as CSV or as
// a matrix text. readTwinLaws checks the syntax, the format name and the version, then walks
// records, elements and pairs in file order, adding one crystal per record and one row per pair.
// Past those checks reading is lenient: a missing or wrongly typed field becomes zero, an empty
// text or an absent value instead of an error. The two writers need only the finished rows.
IndexTriple triple(const QJsonValue &value) {
  const QJsonArray array = value.toArray();
  IndexTriple t{};
  for (int k = 0; k < 3 && k < array.size(); ++k)
    t[k] = array.at(k).toInt();
  return t;
}

// Reads the outer array as rows and the inner ones as columns; entries beyond 3 by 3 are ignored
// and missing ones stay 0.
std::array<std::array<double, 3>, 3> matrix(const QJsonValue &value) {
  std::array<std::array<double, 3>, 3> m{};
  const QJsonArray rows = value.toArray();
  for (int i = 0; i < 3 && i < rows.size(); ++i) {
    const QJsonArray row = rows.at(i).toArray();
    for (int j = 0; j < 3 && j < row.size(); ++j)
      m[i][j] = row.at(j).toDouble();
  }
  return m;
}

std::optional<TwinOperation> operation(const QJsonValue &value) {
  // A null or absent operation stays distinct from one filled with zeros, and twinMatrixText gives
  // an empty text for it.
  if (!value.isObject())
    return std::nullopt;
  const QJsonObject object = value.toObject();
  TwinOperation op;
  op.type = object.value(QStringLiteral("type")).toString();
  op.direct = matrix(object.value(QStringLiteral("direct")));
  op.reciprocal = matrix(object.value(QStringLiteral("reciprocal")));
  op.denominator = object.value(QStringLiteral("denominator")).toInt(1);
  // Keeps the denominator at 1 or more, since twinMatrixText multiplies the entries by it and
  // prints it as a divisor.
  if (op.denominator < 1)
    op.denominator = 1;
  return op;
}

// Null and missing both give an empty text, which addElement takes as the sign to use the
// lattice's twinning type.
QString nullableText(const QJsonValue &value) {
  return value.isString() ? value.toString() : QString();
}

// The rows of one element: its pairs, each with its analysis block when the report has one.
void addElement(int record, const QJsonObject &element, std::vector<TwinLawRow> &rows) {
  const QJsonArray pairs = element.value(QStringLiteral("pairs")).toArray();
  const QJsonArray lattices = element.value(QStringLiteral("twin_lattices")).toArray();
  const QJsonValue eti = element.value(QStringLiteral("effective_twin_index"));
  // The element's own values are repeated in the row of each of its pairs; an element without
  // pairs adds no row.
  for (int p = 0; p < pairs.size(); ++p) {
    const QJsonObject pair = pairs.at(p).toObject();
    TwinLawRow row;
    row.record = record;
    row.element = triple(element.value(QStringLiteral("element")));
    row.elementKind = element.value(QStringLiteral("kind")).toString();
    row.plane = triple(pair.value(QStringLiteral("plane")));
    row.direction = triple(pair.value(QStringLiteral("direction")));
    row.twinIndex = pair.value(QStringLiteral("twin_index")).toInt();
    row.obliquity = pair.value(QStringLiteral("obliquity")).toDouble();
    if (eti.isDouble())
      row.effectiveTwinIndex = eti.toDouble();
    row.twinning = nullableText(pair.value(QStringLiteral("twinning")));
    row.reportLine = element.value(QStringLiteral("report_line")).toInt();
    row.operation = operation(pair.value(QStringLiteral("twin_operation")));
    // "pair" numbers the pairs of the element from 1.
    for (const QJsonValue &value : lattices) {
      const QJsonObject lattice = value.toObject();
      // The first pair, p = 0, takes the lattices whose "pair" is 1. A lattice without that number
      // reads as 0 and matches none. If several match, the last one sets family and centring.
      if (lattice.value(QStringLiteral("pair")).toInt() != p + 1)
        continue;
      row.family = lattice.value(QStringLiteral("family")).toString();
      row.centring = lattice.value(QStringLiteral("centring")).toString();
      // The pair's own twinning type comes first; the lattice only fills a gap.
      if (row.twinning.isEmpty())
        row.twinning = nullableText(lattice.value(QStringLiteral("twinning")));
      // The element's report line, set above, stays when the lattice gives none.
      row.reportLine = lattice.value(QStringLiteral("report_line")).toInt(row.reportLine);
    }
    rows.push_back(row);
  }
}

RecordCrystal readCrystal(const QJsonObject &input) {
  RecordCrystal crystal;
  const QJsonObject cell = input.value(QStringLiteral("cell")).toObject();
  const char *const names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
  // hasCell ends up true only when all six values are present as numbers; otherwise the missing
  // ones are 0 in cell, so hasCell must be tested before cell is used.
  crystal.hasCell = !cell.isEmpty();
  for (int k = 0; k < 6; ++k) {
    const QJsonValue v = cell.value(QLatin1String(names[k]));
    crystal.hasCell = crystal.hasCell && v.isDouble();
    crystal.cell[std::size_t(k)] = v.toDouble();
  }
  const QJsonObject symmetry = input.value(QStringLiteral("symmetry_elements")).toObject();
  // A mirror plane is a bare index triple, while a rotation axis is an object with its triple
  // under "axis" and its order beside it.
  for (const QJsonValue &plane : symmetry.value(QStringLiteral("mirror_planes")).toArray())
    crystal.mirrorPlanes.push_back(triple(plane));
  for (const QJsonValue &axis : symmetry.value(QStringLiteral("rotation_axes")).toArray())
    crystal.rotationAxes.emplace_back(triple(axis.toObject().value(QStringLiteral("axis"))),
                                      axis.toObject().value(QStringLiteral("order")).toInt());
  return crystal;
}

}  // namespace

// ok stays false until the last step, and each early return sets error and leaves the rows empty.
// An error that the engine reported for a record is not a reading failure: ok is still true, with
// errorRecord set.
TwinLawResults readTwinLaws(const QByteArray &json) {
  TwinLawResults results;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError) {
    results.error = QStringLiteral("OUTPUT.json is not valid JSON (%1 at byte %2)")
                        .arg(error.errorString())
                        .arg(error.offset);
    return results;
  }
  // A document that is not an object gives an empty one here and then fails the format test.
  const QJsonObject top = document.object();
  if (top.value(QStringLiteral("format")).toString() != QStringLiteral("dravolimetry-results")) {
    results.error = QStringLiteral("OUTPUT.json is not a dravolimetry results file");
    return results;
  }
  if (top.value(QStringLiteral("version")).toInt() != 1) {
    // Goes through a variant so that a version written as text still appears in the message: "2"
    // reads as 0 in the test but is shown as 2.
    results.error = QStringLiteral("OUTPUT.json has format version %1; this front end reads "
                                   "version 1")
                        .arg(top.value(QStringLiteral("version")).toVariant().toString());
    return results;
  }
  results.title = top.value(QStringLiteral("title")).toString();
  const QJsonArray records = top.value(QStringLiteral("records")).toArray();
  for (int r = 0; r < records.size(); ++r) {
    const QJsonObject record = records.at(r).toObject();
    const QJsonObject error = record.value(QStringLiteral("error")).toObject();
    // Only the first record with an error is noted, counted from 1, so 0 means none. Reading goes
    // on, and the elements of that record and of later ones still give rows.
    if (results.errorRecord == 0 && !error.isEmpty()) {
      results.errorRecord = r + 1;
      results.errorNumber = error.value(QStringLiteral("number")).toInt();
      results.errorMessage = error.value(QStringLiteral("message")).toString();
    }
    // Added for every record, failed or not, so that the crystal of a row is crystals[row.record -
    // 1].
    results.crystals.push_back(readCrystal(record.value(QStringLiteral("input")).toObject()));
    const QJsonArray elements = record.value(QStringLiteral("elements")).toArray();
    for (const QJsonValue &element : elements)
      addElement(r + 1, element.toObject(), results.rows);
  }
  results.ok = true;
  return results;
}

QString planeText(const IndexTriple &hkl) {
  return QStringLiteral("(%1 %2 %3)").arg(hkl[0]).arg(hkl[1]).arg(hkl[2]);
}

QString directionText(const IndexTriple &uvw) {
  return QStringLiteral("[%1 %2 %3]").arg(uvw[0]).arg(uvw[1]).arg(uvw[2]);
}

namespace {

// Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
// too: a "b", c becomes "a ""b"", c". Other texts pass unchanged.
QString csvField(QString text) {
  if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
      text.contains(QLatin1Char('\n'))) {
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
  }
  return text;
}

// Keeps up to 9 significant digits without trailing zeros. QString::number ignores the locale, so
// the decimal sign is a point and cannot be taken for a column separator.
QString number(double value) { return QString::number(value, 'g', 9); }

}  // namespace

// Writes the rows in the order given; with no rows the result is the header line alone. Family and
// twinning keep the capitals of the results file, unlike in the table.
QString twinLawsCsv(const std::vector<TwinLawRow> &rows) {
  QStringList lines{QStringLiteral("record,element,plane,direction,twin index,obliquity,"
                                   "effective twin index,family,centring,twinning")};
  for (const TwinLawRow &row : rows) {
    const QString element = row.elementKind == QStringLiteral("axis") ? directionText(row.element)
                                                                       : planeText(row.element);
    // The order must match the header line above, because nothing else ties a value to its column.
    const QStringList fields = {
        QString::number(row.record),
        element,
        planeText(row.plane),
        directionText(row.direction),
        QString::number(row.twinIndex),
        number(row.obliquity),
        row.effectiveTwinIndex ? number(*row.effectiveTwinIndex) : QString(),
        row.family,
        row.centring,
        row.twinning};
    QStringList quoted;
    for (const QString &field : fields)
      quoted.append(csvField(field));
    lines.append(quoted.join(QLatin1Char(',')));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Gives a heading that starts with # and three lines of integers. With denominator 3 the heading
// reads "M = (1/3) x (by rows)", and a row 0.3333 0.6667 -0.6667 is written as 1 2 -2.
QString twinMatrixText(const TwinLawRow &row) {
  if (!row.operation)
    return QString();
  const TwinOperation &op = *row.operation;
  QStringList lines;
  // The integer matrix d M by rows, with d named when it is not 1.
  const QString scale = op.denominator > 1 ? QStringLiteral(" (1/%1) x").arg(op.denominator)
                                           : QString();
  lines.append(QStringLiteral("# %1 %2, %3: x' = M x, M =%4 (by rows)")
                   .arg(planeText(row.plane), directionText(row.direction), op.type, scale));
  for (const auto &matrixRow : op.direct) {
    QStringList entries;
    // Rounds because the decimals are rarely exact: 0.3333 times 3 is 0.9999, which truncation
    // would turn into 0 instead of 1.
    for (double value : matrixRow)
      entries.append(QString::number(std::lround(value * op.denominator)));
    lines.append(entries.join(QLatin1Char(' ')));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
