// The twin-law CIF, built as a gemmi CIF document and written by gemmi's CIF writer.
#include "output/twin_cif.h"

#include <gemmi/cifdoc.hpp>  // for Document, Block, Loop, quote
#include <gemmi/to_cif.hpp>  // for write_cif_to_stream

#include <sstream>

#include "output/report.h"

namespace dravo {

namespace {

namespace cif = gemmi::cif;

// A real with the digits the report prints it with (F6.2 for an obliquity), without blanks.
std::string printed(const char* field, float value) {
  // The field is padded to its width, which would leave stray blanks inside a sentence: 1.5 under
  // F6.2 is "  1.50" and comes back as "1.50".
  std::string s = formatLines(field, {value});
  const auto first = s.find_first_not_of(" \n"), last = s.find_last_not_of(" \n");
  // A text of blanks alone is returned as it is, since substr would throw when given npos as its
  // start.
  return first == std::string::npos ? s : s.substr(first, last - first + 1);
}

std::string indices(const Triple& t) {
  return std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]);
}

std::string elementText(bool plane, const Triple& t) {
  return plane ? "(" + indices(t) + ")" : "[" + indices(t) + "]";
}

// What the pair is, in the words of the report.
std::string specialDetails(const TwinLawElement& el) {
  // The text is built line by line: the examined element, one entry per pair, the hybrid twin if
  // there is one, then the convention of the matrices.
  std::string s = "Record " + std::to_string(el.record) + ", " +
                  (el.planes ? "plane " : "axis ") + elementText(el.planes, el.element) +
                  " examined; " + (el.planes ? "reflection" : "two-fold rotation") +
                  " twins by the " + (el.planes ? "plane" : "axis") + " of each pair.\n";
  for (std::size_t k = 0; k < el.pairs.size(); ++k) {
    const TwinLawPair& p = el.pairs[k];
    // Individual 1 is the reference, so the first pair (k = 0) is individual 2. The ids of the
    // loop in writeTwinLawCif use the same offset, and the two must stay in step.
    s += "Individual " + std::to_string(k + 2) + ": pair " + std::to_string(k + 1) + ", " +
         elementText(true, p.plane) + " / " + elementText(false, p.direction) +
         ", twin index " + std::to_string(p.twinIndex) + ", obliquity " +
         printed("F6.2", p.obliquity) + " degrees";
    // The twinning name goes on an indented line of its own; a pair without one closes its
    // sentence after the obliquity.
    if (!p.twinning.empty()) s += ",\n  " + p.twinning;
    s += ".\n";
  }
  // twinLawElementOf sets this index when more than one pair was reported, so a single pair gets
  // no hybrid line.
  if (el.effectiveTwinIndex)
    s += "Hybrid twin of " + std::to_string(el.pairs.size()) + " sublattices, effective twin index " +
         printed("F5.1", *el.effectiveTwinIndex) + ".\n";
  s += "The twin matrices act on the fractional coordinates of the cell as given (x' = M x);\n"
       "Miller indices transform with the transposed matrix.";
  return s;
}

// Adds one row of the loop. Its 12 values (id, type, nine matrix entries row by row, mass
// fraction) must keep the order and number of the tags in writeTwinLawCif. An empty type or an
// absent operation is written as "?", the CIF mark for an unknown value.
void addIndividual(cif::Loop& loop, const std::string& id, const std::string& type,
                   const std::optional<TwinOperation>& op) {
  std::vector<std::string> row = {id, type.empty() ? "?" : type};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) row.push_back(op ? decimalEntry(*op, i, j, 6) : "?");
  row.push_back("?");  // mass_fraction_refined: for the refinement to fill in
  loop.add_row(row);
}

}  // namespace

// The record number keeps the names apart when two records examine the same element. A negative
// index keeps its sign, as in twin_1_plane_-1_0_2.
std::string twinLawBlockName(const TwinLawElement& el) {
  const Triple& t = el.element;
  return "twin_" + std::to_string(el.record) + (el.planes ? "_plane_" : "_axis_") +
         std::to_string(t[0]) + "_" + std::to_string(t[1]) + "_" + std::to_string(t[2]);
}

void writeTwinLawCif(std::ostream& os, const std::vector<TwinLawElement>& elements) {
  cif::Document doc;
  for (const TwinLawElement& el : elements) {
    // Without this, an element with no pairs would yield a block holding nothing but the reference
    // individual.
    if (el.pairs.empty()) continue;
    doc.blocks.emplace_back(twinLawBlockName(el));
    // The reference holds for this pass alone: adding the next block may move the earlier ones in
    // memory.
    cif::Block& block = doc.blocks.back();
    block.set_pair("_twin.dimensionality", "triperiodic");
    // The details span several lines, so quote() makes them a text field delimited by semicolons.
    block.set_pair("_twin.special_details", cif::quote(specialDetails(el)));

    std::vector<std::string> tags = {"id", "twin_lattice_type"};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        tags.push_back("twin_matrix_" + std::to_string(i) + std::to_string(j));
    tags.push_back("mass_fraction_refined");
    // The loop is filled through a reference into the block, so the single items are set before
    // it; adding an item to the block later could leave the reference dangling.
    cif::Loop& loop = block.init_loop("_twin_individual.", tags);

    TwinOperation identity;  // the reference individual
    // Both matrices are set, so the reference row is the identity whether direct or reciprocal
    // entries are read.
    identity.direct = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    identity.reciprocal = identity.direct;
    addIndividual(loop, "1", "ref", identity);
    for (std::size_t k = 0; k < el.pairs.size(); ++k)
      addIndividual(loop, std::to_string(k + 2), el.pairs[k].cifLatticeType,
                    el.pairs[k].operation);
  }
  // If no element has pairs, the document has no blocks and no data is written.
  cif::write_cif_to_stream(os, doc, cif::Style::Aligned);
}

std::string twinLawCif(const std::vector<TwinLawElement>& elements) {
  std::ostringstream text;
  writeTwinLawCif(text, elements);
  return text.str();
}

}  // namespace dravo
