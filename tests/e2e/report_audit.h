// Independent audit of an engine report: reads OUTPUT.OUT by the known layouts of its lines and
// re-derives its numbers in double precision from the cell of INPUT.IN alone (own linear algebra,
// no engine routine): the cell report, the obliquity and the twin index of every located pair,
// and for every twin-lattice block the metric tensor, volume, final cell, the lattice it
// describes and the volume invariant V = MULT x twin index x V(primitive cell).
#pragma once

#include <string>
#include <vector>

namespace dravo::test {

// One record of INPUT.IN: 19 values in list-directed form.
struct AuditRecord {
  int igroup = 0, latt = 0, ikind = 0;
  double a = 0, b = 0, c = 0, alpha = 0, beta = 0, gamma = 0;
  int idxmin[3] = {0, 0, 0}, idxmax[3] = {0, 0, 0};
  int nmax = 0;
  double omega1 = 0, omega2 = 0, tollin = 0;
};

// Title and records of an INPUT.IN text; a record with fewer than 19 values is not returned.
std::vector<AuditRecord> parseAuditInput(const std::string& inputText);

// One value of a matched report line: I, F or A field.
struct LayoutValue {
  char kind = ' ';
  std::string text;   // the field as printed
  double number = 0;  // I and F fields
};

// Matches one report line against a field list in the report-line notation without '/'
// (nX, Iw, rIw, Fw.d, Aw, 'text', r(...)). The line may stop before a value field (fewer
// values than fields). Returns false when the line does not have that layout.
bool matchLayout(const std::string& line, const std::string& fieldList,
                 std::vector<LayoutValue>* values = nullptr);

// What an audited report held, so that a test can see that an example still exercises what it
// was chosen for.
struct AuditSummary {
  std::vector<std::string> failures;  // every check that failed, with its report line
  // Twin-lattice blocks whose printed cell and letter do not describe the twin lattice of their
  // pair (the invariant V = MULT x twin index x V(primitive) or the centring fails): one key
  // each, "element E pair K: ...", and the same with the numbers in findingDetails.
  std::vector<std::string> findings, findingDetails;
  int records = 0;
  int elements = 0;         // analysed elements (banners, or the single element of a record)
  int noResult = 0;         // of those, elements with "NO RATIONAL ELEMENT ..."
  int pairs = 0;            // located pairs whose obliquity and twin index were re-derived
  int maxPairs = 0;         // most pairs located for one element
  int indexOneResults = 0;  // single pairs of twin index 1 classified without a twin lattice
  int latticeBlocks = 0;    // twin-lattice blocks whose numbers were re-derived
  int niggliCells = 0;      // Niggli cells checked
  int itls = 0;             // elements reported as i-TLS
  // Twin-lattice blocks of pairs whose plane has a rhombic (centred rectangular) mesh, by the
  // parity of N = |h.u| (primitive indices).
  int rhombicOddN = 0, rhombicEvenN = 0;
  std::string letters;      // final twin-lattice letters met, in order of first appearance
};

AuditSummary auditReport(const std::string& inputText, const std::string& reportText);

}  // namespace dravo::test
