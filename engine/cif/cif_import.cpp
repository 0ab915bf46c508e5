// The CIF import as a whole: parse the file with gemmi, choose the block, read the symmetry,
// the setting and the cell, and make the title line and the record of INPUT.IN.
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gemmi/cif.hpp>  // for cif::read_memory (a PEGTL grammar)

#include "cif/cif_parts.h"

namespace dravo::cif {

namespace {

constexpr std::size_t kTitleWidth = 80;

const std::vector<std::string> kTitleTags = {"_chemical_name_mineral", "_chemical.name_mineral",
                                             "_chemical_name_common",  "_chemical.name_common",
                                             "_chemical_formula_sum",  "_chemical_formula.sum"};

// One line of at most 80 characters: line ends and runs of blanks become one blank, and a cut
// does not split a UTF-8 character.
std::string titleLine(const std::string& text) {
  std::string line;
  for (char ch : text) {
    const bool blank = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
    if (blank) {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += ch;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  if (line.size() > kTitleWidth) {
    std::size_t cut = kTitleWidth;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line.resize(cut);
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  return line;
}

std::string titleOf(gemmi::cif::Block& block) {
  for (const std::string& tag : kTitleTags)
    if (const std::string* v = block.find_value(tag))
      if (!gemmi::cif::is_null(*v)) {
        const std::string line = titleLine(gemmi::cif::as_string(*v));
        if (!line.empty()) return line;
      }
  return titleLine(block.name);
}

bool holdsCell(gemmi::cif::Block& block) {
  return block.find_value("_cell_length_a") || block.find_value("_cell.length_a");
}

// The block named by the user, or the file's one block with a cell (a file may carry a block
// for the publication besides the structure).
std::variant<gemmi::cif::Block*, CifFailure> chooseBlock(gemmi::cif::Document& doc,
                                                         const std::string& wanted) {
  std::string names;
  std::vector<gemmi::cif::Block*> withCell;
  for (gemmi::cif::Block& b : doc.blocks) {
    names += (names.empty() ? "" : ", ") + b.name;
    if (holdsCell(b)) withCell.push_back(&b);
  }
  if (!wanted.empty()) {
    if (gemmi::cif::Block* b = doc.find_block(wanted)) return b;
    return CifFailure{"no data block '" + wanted + "'; the blocks are: " + names};
  }
  if (doc.blocks.empty()) return CifFailure{"no data block"};
  if (doc.blocks.size() == 1 || withCell.empty()) return &doc.blocks.front();
  if (withCell.size() == 1) return withCell.front();
  std::string choices;
  for (gemmi::cif::Block* b : withCell) choices += (choices.empty() ? "" : ", ") + b->name;
  return CifFailure{"several data blocks hold a cell (" + choices +
                    "): choose one with --block NAME"};
}

// The shortest decimal text that reads back as the same float, with a decimal point.
std::string realText(float v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string s(buf, res.ptr);
  if (s.find('.') == std::string::npos) s += '.';
  return s;
}

void applyChoices(const RecordChoices& ch, InputRecord& r) {
  r.ikind = ch.ikind;
  for (int k = 0; k < 6; ++k) r.idx[k] = ch.idx[k];
  r.nmax = ch.nmax;
  r.omega1 = ch.omega1;
  r.omega2 = ch.omega2;
  r.tollin = ch.tollin;
}

// The 19 values as INPUT.IN gets them.
std::array<std::string, NRECORDVALUES> valueTexts(const InputRecord& r) {
  std::array<std::string, NRECORDVALUES> t;
  t[0] = std::to_string(r.igroup);
  t[1] = std::to_string(r.latt);
  t[2] = std::to_string(r.ikind);
  const float cell[6] = {r.a, r.b, r.c, r.alpha, r.beta, r.gamma};
  for (int k = 0; k < 6; ++k) t[3 + k] = realText(cell[k]);
  for (int k = 0; k < 6; ++k) t[9 + k] = std::to_string(r.idx[k]);
  t[15] = std::to_string(r.nmax);
  t[16] = realText(r.omega1);
  t[17] = realText(r.omega2);
  t[18] = realText(r.tollin);
  return t;
}

// The record checks of the engine (analysis/record_setup.cpp) on the record as it will be
// written: the fault's message, "" when it passes.
std::string recordFault(InputRecord& r) {
  r.text = valueTexts(r);
  RunParams run;
  setUpRecord(r, run);
  const std::optional<Error> f = checkRecord(r, run);
  return f ? f->message : "";
}

std::variant<gemmi::cif::Document, CifFailure> parseCif(const std::string& text,
                                                       const std::string& sourceName) {
  try {
    return gemmi::cif::read_memory(text.data(), text.size(), sourceName.c_str());
  } catch (const std::exception& e) {
    // PEGTL and gemmi name the place: "file:line:column: message" or "file:line in block".
    // The callers name the file: the message keeps the place within it.
    std::string what = e.what();
    if (!sourceName.empty() && what.rfind(sourceName + ":", 0) == 0) {
      what.erase(0, sourceName.size() + 1);
      // "9:1: parse error" -> "line 9, column 1: parse error"
      const std::size_t line = what.find_first_not_of("0123456789");
      if (line > 0 && line != std::string::npos && what[line] == ':') {
        const std::size_t column = what.find_first_not_of("0123456789", line + 1);
        if (column > line + 1 && column != std::string::npos && what[column] == ':')
          what = what.substr(0, line) + ", column " + what.substr(line + 1);
      }
      what = "line " + what;
    }
    return CifFailure{"cannot parse the CIF: " + what};
  }
}

// The messages leave the file's name to the callers, which name it once.
std::variant<std::string, CifFailure> readCifText(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    return CifFailure{"cannot be read: it is a directory"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return CifFailure{std::string("cannot be opened: ") + std::strerror(errno)};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return CifFailure{std::string("cannot be read: ") + std::strerror(errno)};
  return text.str();
}

// The import of one block of a parsed file.
ImportResult importBlock(gemmi::cif::Block& block, const ImportRequest& request) {
  const std::string where = "data block '" + block.name + "': ";

  auto cell = readCell(block);
  if (auto* f = std::get_if<CifFailure>(&cell)) return CifFailure{where + f->message};
  const CifCell& c = std::get<CifCell>(cell);

  auto symmetry = readSymmetry(block, c[3].value, c[5].value, request.symmetryFrom);
  if (auto* f = std::get_if<CifFailure>(&symmetry)) return CifFailure{where + f->message};
  SymmetryRead& sym = std::get<SymmetryRead>(symmetry);

  auto setting = settingOf(sym.ops);
  if (auto* f = std::get_if<CifFailure>(&setting)) return CifFailure{where + f->message};
  const Setting& s = std::get<Setting>(setting);

  auto constrained = constrainCell(c, s.igroup);
  if (auto* f = std::get_if<CifFailure>(&constrained)) return CifFailure{where + f->message};
  ConstrainedCell& cc = std::get<ConstrainedCell>(constrained);

  CifImport imp;
  imp.title = request.title ? titleLine(*request.title) : titleOf(block);
  imp.spaceGroup = s.description;
  for (const CellValue& v : c)
    if (!v.given)
      imp.notes.push_back("note: " + v.tag +
                          " is not given: 90 degrees, the CIF dictionary's default");
  imp.notes.insert(imp.notes.end(), sym.notes.begin(), sym.notes.end());
  imp.notes.insert(imp.notes.end(), cc.notes.begin(), cc.notes.end());

  InputRecord& r = imp.record;
  r.igroup = s.igroup;
  r.latt = s.latt;
  // Single precision, as the engine reads them; constrained values are equal as doubles and so
  // as floats.
  r.a = static_cast<float>(cc.values[0]);
  r.b = static_cast<float>(cc.values[1]);
  r.c = static_cast<float>(cc.values[2]);
  r.alpha = static_cast<float>(cc.values[3]);
  r.beta = static_cast<float>(cc.values[4]);
  r.gamma = static_cast<float>(cc.values[5]);

  // The crystal with the default choices first: a record that fails then is the file's fault
  // (a cell without volume); one that fails only with the user's choices is theirs.
  applyChoices(RecordChoices{}, r);
  if (const std::string fault = recordFault(r); !fault.empty())
    return CifFailure{where + "the cell cannot be used: " + fault};
  applyChoices(request.choices, r);
  if (const std::string fault = recordFault(r); !fault.empty())
    return CifFailure{"the options give a record the engine refuses: " + fault, true};
  return imp;
}

}  // namespace

ImportResult importCif(const std::string& text, const std::string& sourceName,
                       const ImportRequest& request) {
  auto doc = parseCif(text, sourceName);
  if (auto* f = std::get_if<CifFailure>(&doc)) return *f;
  auto chosen = chooseBlock(std::get<gemmi::cif::Document>(doc), request.block);
  if (auto* f = std::get_if<CifFailure>(&chosen)) return *f;
  return importBlock(*std::get<gemmi::cif::Block*>(chosen), request);
}

ImportResult importCifFile(const std::string& path, const ImportRequest& request) {
  auto text = readCifText(path);
  if (auto* f = std::get_if<CifFailure>(&text)) return *f;
  return importCif(std::get<std::string>(text), path, request);
}

std::variant<std::vector<CifBlock>, CifFailure> importCifFileBlocks(const std::string& path,
                                                                   const RecordChoices& choices) {
  auto text = readCifText(path);
  if (auto* f = std::get_if<CifFailure>(&text)) return *f;
  return importCifBlocks(std::get<std::string>(text), path, choices);
}

std::variant<std::vector<CifBlock>, CifFailure> importCifBlocks(
    const std::string& text, const std::string& sourceName, const RecordChoices& choices,
    std::optional<SymmetrySource> symmetryFrom) {
  auto parsed = parseCif(text, sourceName);
  if (auto* f = std::get_if<CifFailure>(&parsed)) return *f;
  gemmi::cif::Document& doc = std::get<gemmi::cif::Document>(parsed);
  if (doc.blocks.empty()) return CifFailure{"no data block"};
  ImportRequest request;
  request.choices = choices;
  request.symmetryFrom = symmetryFrom;
  std::vector<CifBlock> blocks;
  for (gemmi::cif::Block& b : doc.blocks)
    if (holdsCell(b)) blocks.push_back({b.name, importBlock(b, request)});
  // No block with a cell: the first block says what it lacks.
  if (blocks.empty())
    blocks.push_back({doc.blocks.front().name, importBlock(doc.blocks.front(), request)});
  return blocks;
}

std::string inputText(const CifImport& imp) {
  std::string line;
  for (const std::string& v : valueTexts(imp.record)) line += (line.empty() ? "" : " ") + v;
  return imp.title + '\n' + line + '\n';
}

}  // namespace dravo::cif
