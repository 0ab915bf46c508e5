// Import of a crystal from a small-molecule CIF: the cell, the lattice code and the point-group
// row of the space group's setting, made into the title line and one record of INPUT.IN.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/stages.h"  // for InputRecord

namespace dravo::cif {

// The values of the record that a structure file does not hold: the user's choices.
struct RecordChoices {
  int ikind = 0;                    // 0: planes (hkl) analysed, 1: axes [uvw]
  int idx[6] = {0, 1, 0, 1, 0, 1};  // H1 H2 K1 K2 L1 L2, as in the record
  int nmax = 20;
  float omega1 = 0.f, omega2 = 6.f;  // degrees
  float tollin = 0.5f;               // Angstrom
};

// The sources a block may give its symmetry by, in the order they are trusted.
enum class SymmetrySource { Operations, Hall, HermannMauguin, Number };
// "operations", "hall", "hm", "number": the option's words; nullopt for another word.
std::optional<SymmetrySource> symmetrySourceNamed(const std::string& word);
inline constexpr const char* SYMMETRY_SOURCE_WORDS = "operations|hall|hm|number";

struct ImportRequest {
  std::string block;                 // the data block to read; empty: the file's only one
  std::optional<std::string> title;  // replaces the title taken from the file
  RecordChoices choices;
  // The source to take the symmetry from. Without it the most trusted source given is used,
  // and sources that disagree with it on the point group or the lattice type refuse the block.
  std::optional<SymmetrySource> symmetryFrom;
};

// A crystal read from a CIF.
struct CifImport {
  std::string title;               // one line, at most 80 characters
  InputRecord record;              // passes the record checks
  std::vector<std::string> notes;  // what was adjusted or disagreed, one line each
  // What was read, e.g. "C 1 2/m 1 (No. 12), unique axis b -> point group 12 (12/m1),
  // lattice 7 (C)".
  std::string spaceGroup;
};

// Why a file gives no record: one message naming the missing or wrong value.
struct CifFailure {
  std::string message;
  // The user's choices, not the file, make the record fail its checks (an index range or
  // twin-index limit beyond what a run can handle).
  bool causedByChoices = false;
};

using ImportResult = std::variant<CifImport, CifFailure>;

// Reads the CIF text `text`; `sourceName` names it in messages (parse errors carry
// "name:line:column").
ImportResult importCif(const std::string& text, const std::string& sourceName,
                       const ImportRequest& request);
// The same for a file; a file that cannot be read is a failure naming the system's reason.
ImportResult importCifFile(const std::string& path, const ImportRequest& request);

// One data block of a file and its import.
struct CifBlock {
  std::string name;
  ImportResult result;
};

// Every data block of the CIF at `path` that holds a cell (or the first block, when none does),
// in file order, each imported with `choices` (a survey of many files). A file that cannot be
// read or parsed, or holds no block, is one failure.
std::variant<std::vector<CifBlock>, CifFailure> importCifFileBlocks(const std::string& path,
                                                                   const RecordChoices& choices);

// The same of the text of a CIF already read (`sourceName` names it in a parse error).
std::variant<std::vector<CifBlock>, CifFailure> importCifBlocks(
    const std::string& text, const std::string& sourceName, const RecordChoices& choices,
    std::optional<SymmetrySource> symmetryFrom = std::nullopt);

// The INPUT.IN text of an import: the title line and the 19 values on one line, written so
// that the engine's reader reads back exactly the record's values.
std::string inputText(const CifImport& imported);

}  // namespace dravo::cif
