// The located twin pairs of a run, read from the engine's OUTPUT.json: one row per pair with the
// values of the twin-law table and the plot.
#ifndef DRAVO_FRONTEND_RESULTS_TWIN_LAWS_H
#define DRAVO_FRONTEND_RESULTS_TWIN_LAWS_H

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

using IndexTriple = std::array<int, 3>;

// The twin operation of a pair: x' = M x on fractional coordinates, M = direct / denominator.
struct TwinOperation {
  QString type;  // "reflection" or "twofold rotation"
  std::array<std::array<double, 3>, 3> direct{};
  std::array<std::array<double, 3>, 3> reciprocal{};
  int denominator = 1;
};

struct TwinLawRow {
  int record = 0;  // 1-based record of the input
  IndexTriple element{};
  QString elementKind;  // "plane" or "axis"
  IndexTriple plane{};
  IndexTriple direction{};
  int twinIndex = 0;
  double obliquity = 0;  // degrees
  std::optional<double> effectiveTwinIndex;  // of the element's hybrid twin
  QString family;    // crystal family of the twin lattice, empty when the pair has no block
  QString centring;  // centring letter of the twin lattice
  QString twinning;  // twinning type, empty when the report names none
  int reportLine = 0;  // 1-based line of OUTPUT.OUT: the pair's analysis block, else the element
  std::optional<TwinOperation> operation;
};

// The crystal of a record: its cell and the symmetry elements of its point group (as OUTPUT.json
// gives them, in the cell's indices), for the stereogram.
struct RecordCrystal {
  bool hasCell = false;
  std::array<double, 6> cell{};  // a, b, c (ångström), alpha, beta, gamma (degrees)
  std::vector<IndexTriple> mirrorPlanes;                  // (hkl)
  std::vector<std::pair<IndexTriple, int>> rotationAxes;  // [uvw] and order
};

struct TwinLawResults {
  bool ok = false;
  QString error;  // why the file could not be read, when !ok
  QString title;
  std::vector<TwinLawRow> rows;
  // The first record that ended with an error (its pairs found before the error are in rows).
  int errorRecord = 0;  // 1-based, 0 for none
  int errorNumber = 0;
  QString errorMessage;
  std::vector<RecordCrystal> crystals;  // by record: crystals[record - 1]
};

// Reads the text of an OUTPUT.json (format "dravolimetry-results", version 1).
TwinLawResults readTwinLaws(const QByteArray &json);

// "(h k l)" and "[u v w]".
QString planeText(const IndexTriple &hkl);
QString directionText(const IndexTriple &uvw);

// The rows as comma-separated values with a header line (RFC 4180 quoting).
QString twinLawsCsv(const std::vector<TwinLawRow> &rows);

// The twin matrix of a row as text to paste: the direct matrix by rows, as integers over the
// denominator, with its type; empty without an operation.
QString twinMatrixText(const TwinLawRow &row);

#endif
