// The symmetry of a CIF block: operations, Hall symbol, Hermann-Mauguin symbol or number, in
// this order of trust, each turned into the group's operations by gemmi.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <gemmi/numb.hpp>  // for cif::as_number

#include "cif/cif_parts.h"

namespace dravo::cif {

namespace {

// CIF 1.1 tags, the older symmetry_ ones and the DDL2 (dotted) forms of both.
const std::vector<std::string> kOperationTags = {
    "_space_group_symop_operation_xyz", "_space_group_symop.operation_xyz",
    "_symmetry_equiv_pos_as_xyz", "_symmetry_equiv.pos_as_xyz"};
const std::vector<std::string> kHallTags = {"_space_group_name_Hall", "_space_group.name_Hall",
                                            "_symmetry_space_group_name_Hall",
                                            "_symmetry.space_group_name_Hall"};
const std::vector<std::string> kHermannMauguinTags = {
    "_space_group_name_H-M_alt", "_space_group.name_H-M_alt", "_symmetry_space_group_name_H-M",
    "_symmetry.space_group_name_H-M"};
const std::vector<std::string> kNumberTags = {"_space_group_IT_number", "_space_group.IT_number",
                                              "_symmetry_Int_Tables_number",
                                              "_symmetry.Int_Tables_number"};

// The values of the first tag of `tags` present in the block with a value that is not null.
struct Found {
  std::string tag;
  std::vector<std::string> values;  // unquoted
};

std::optional<Found> findValues(gemmi::cif::Block& block, const std::vector<std::string>& tags) {
  for (const std::string& tag : tags) {
    gemmi::cif::Column column = block.find_values(tag);
    if (!column.item()) continue;
    Found found{tag, {}};
    for (const std::string& v : column)
      if (!gemmi::cif::is_null(v)) found.values.push_back(gemmi::cif::as_string(v));
    if (!found.values.empty()) return found;
  }
  return std::nullopt;
}

using Source = SymmetrySource;

// One source of the symmetry turned into operations, or why it cannot be used.
struct Candidate {
  Source source = Source::Operations;
  std::string tag;
  std::string text;  // the value as given (the operations: how many)
  std::optional<gemmi::GroupOps> ops;
  std::string problem;
  int number = 0;          // for Source::Number: the number itself
  std::string completion;  // for operations that do not list the whole group: a note
};

Candidate candidate(Source source, const std::string& tag, const std::string& text) {
  Candidate c;
  c.source = source;
  c.tag = tag;
  c.text = text;
  return c;
}

// gemmi reads the numbers of a symmetry operation with strtol and sums them in int, so a hostile
// number overflows there. Operations and Hall symbols hold small numbers (coefficients 0 or 1,
// fractions such as 5/6): longer texts and numbers of more than three digits are refused first.
bool isPlausibleSymmetryText(const std::string& s) {
  if (s.size() > 128) return false;
  int digits = 0;
  for (char ch : s) {
    digits = (ch >= '0' && ch <= '9') ? digits + 1 : 0;
    if (digits > 3) return false;
  }
  return true;
}

// The rotation parts of a crystallographic group form a point group of at most 48 elements with
// small entries. gemmi's completion stops only at 1024 elements, and the products of a set that
// generates an infinite group (a shear such as x+y,y,z; a fourfold and a sixfold axis) overflow
// its integers long before that. This closure of the rotations stops at the first product beyond
// 48 elements or with an entry beyond 4 (then every product stays far inside int).
bool rotationsGenerateAPointGroup(const std::vector<gemmi::Op>& generators) {
  constexpr std::size_t kMaxOrder = 48;
  constexpr int kMaxEntry = 4 * gemmi::Op::DEN;
  auto bounded = [](const gemmi::Op::Rot& r) {
    for (const auto& row : r)
      for (int x : row)
        if (x > kMaxEntry || x < -kMaxEntry) return false;
    return true;
  };
  std::vector<gemmi::Op::Rot> group = {gemmi::Op::identity().rot};
  auto add = [&](const gemmi::Op::Rot& r) {
    if (std::find(group.begin(), group.end(), r) == group.end()) group.push_back(r);
  };
  for (const gemmi::Op& g : generators) {
    if (!bounded(g.rot)) return false;
    add(g.rot);
  }
  for (std::size_t i = 0; i < group.size(); ++i)
    for (std::size_t j = 0; j < group.size(); ++j) {  // the group grows inside the loops
      const gemmi::Op product = gemmi::Op{group[i], {0, 0, 0}}.combine({group[j], {0, 0, 0}});
      if (!bounded(product.rot)) return false;
      add(product.rot);
      if (group.size() > kMaxOrder) return false;
    }
  return true;
}

// A rotation part that a crystallographic group can hold: determinant +-1 (gemmi's type) and
// finite order (its powers close).
bool isCrystallographicRotation(const gemmi::Op& op) {
  return op.rot_type() != 0 && rotationsGenerateAPointGroup({op});
}

Candidate fromOperations(const Found& found) {
  Candidate c =
      candidate(Source::Operations, found.tag, std::to_string(found.values.size()) + " operations");
  std::vector<gemmi::Op> list;
  for (const std::string& triplet : found.values) {
    if (!isPlausibleSymmetryText(triplet)) {
      c.problem = "the operation '" + triplet.substr(0, 40) +
                  "' cannot be read (too long, or a number of more than three digits)";
      return c;
    }
    try {
      list.push_back(gemmi::parse_triplet(triplet));
    } catch (const std::exception& e) {
      c.problem = "the operation '" + triplet + "' cannot be read (" + e.what() + ")";
      return c;
    }
    if (!isCrystallographicRotation(list.back())) {
      c.problem = "the operation '" + triplet + "' is not a crystallographic symmetry operation";
      return c;
    }
  }
  gemmi::GroupOps ops = gemmi::split_centering_vectors(list);
  // The identity gives the zero centring vector, which gemmi keeps first; a list without the
  // identity still describes the group.
  const gemmi::Op::Tran zero = {0, 0, 0};
  ops.cen_ops.erase(std::remove(ops.cen_ops.begin(), ops.cen_ops.end(), zero), ops.cen_ops.end());
  ops.cen_ops.insert(ops.cen_ops.begin(), zero);
  const int listed = ops.order();
  if (!rotationsGenerateAPointGroup(ops.sym_ops)) {
    c.problem = "the operations do not form a finite group";
    return c;
  }
  try {
    ops.add_missing_elements();
  } catch (const std::exception&) {
    c.problem = "the operations do not form a finite group";
    return c;
  }
  if (ops.order() != listed)
    c.completion = "note: the " + c.text + " of " + c.tag +
                   " are completed to the group they generate, of " + std::to_string(ops.order()) +
                   " operations";
  c.ops = ops;
  return c;
}

// gemmi applies a change of basis "(...)" of a Hall symbol that shrinks the cell n times by
// repeating the centring vectors n^3 times: a hostile "(x/24,y/24,z/24)" would ask for 10^12.
// A change of basis that keeps or enlarges the cell is accepted.
bool shrinksTheCell(const std::string& hall) {
  const std::size_t open = hall.find('('), close = hall.find(')', open);
  if (open == std::string::npos || close == std::string::npos) return false;
  const std::string inner = hall.substr(open + 1, close - open - 1);
  if (inner.find(',') == std::string::npos) return false;  // "(0 0 1)": an origin shift
  const gemmi::Op cob = gemmi::parse_triplet(inner);          // throws when unreadable
  constexpr int kUnit = gemmi::Op::DEN * gemmi::Op::DEN * gemmi::Op::DEN;
  return std::abs(cob.det_rot()) < kUnit;
}

// gemmi adds a screw subscript of a Hall symbol's rotation (the 1 of "3*1") along the rotation's
// principal axis, x, y or z, and a diagonal axis (', ", * or one implied by the rotations before
// it) has none: the translation is then written before the start of its array. Such a symbol is
// not a Hall symbol, and it is refused before gemmi reads it. The walk is gemmi's own: words end
// at a blank, a tab or '_', the lattice symbol is one letter, a word "1" is skipped.
bool hasScrewOffAPrincipalAxis(const std::string& hall) {
  auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '_'; };
  const char* p = hall.c_str();
  while (blank(*p)) ++p;
  if (*p == '-') ++p;
  while (blank(*p)) ++p;
  if (*p == '\0') return false;  // no lattice symbol: gemmi says so
  ++p;
  int position = 0, previousOrder = 0;
  while (true) {
    while (blank(*p)) ++p;
    if (*p == '\0' || *p == '(') return false;
    const char* end = p;
    while (*end != '\0' && !blank(*end)) ++end;
    ++position;
    if (p[0] != '1' || (p[1] != ' ' && p[1] != '\0')) {
      const char* q = p + (*p == '-');
      const int order = *q - '0';
      bool screw = false, principal = false, diagonal = false;
      for (const char* r = q + 1; r < end; ++r) {
        screw = screw || (*r >= '1' && *r <= '5');
        principal = principal || *r == 'x' || *r == 'y' || *r == 'z';
        diagonal = diagonal || *r == '\'' || *r == '"' || *r == '*';
      }
      const bool impliedPrincipal =
          position == 1 || (position == 2 && order == 2 && (previousOrder == 2 || previousOrder == 4));
      if (screw && !principal && (diagonal || !impliedPrincipal)) return true;
      previousOrder = order;
    }
    p = end;
  }
}

Candidate fromHall(const Found& found) {
  Candidate c = candidate(Source::Hall, found.tag, found.values.front());
  if (!isPlausibleSymmetryText(c.text)) {
    c.problem = "the Hall symbol '" + c.text.substr(0, 40) +
                "' cannot be read (too long, or a number of more than three digits)";
    return c;
  }
  try {
    if (hasScrewOffAPrincipalAxis(c.text)) {
      c.problem = "the Hall symbol '" + c.text +
                  "' cannot be read (a screw subscript on an axis that is not x, y or z)";
      return c;
    }
    if (shrinksTheCell(c.text)) {
      c.problem = "the Hall symbol '" + c.text + "' has a change of basis to a smaller cell";
      return c;
    }
    gemmi::GroupOps ops = gemmi::generators_from_hall(c.text.c_str());
    if (!rotationsGenerateAPointGroup(ops.sym_ops)) {
      c.problem = "the Hall symbol '" + c.text + "' does not describe a crystallographic group";
      return c;
    }
    ops.add_missing_elements();
    c.ops = ops;
  } catch (const std::exception& e) {
    c.problem = "the Hall symbol '" + c.text + "' cannot be read (" + e.what() + ")";
  }
  return c;
}

// The symbol of a centrosymmetric cubic group as older files write it, without the bar of the
// threefold rotoinversion ("P m 3 m", "F d 3 m", "Ia3d" for P m -3 m, F d -3 m, I a -3 d): the
// symbol with the bar, or "" for any other symbol.
std::string withCubicBar(const std::string& symbol) {
  auto skipBlanks = [&](std::size_t i) {
    while (i < symbol.size() && (symbol[i] == ' ' || symbol[i] == '_')) ++i;
    return i;
  };
  std::size_t i = skipBlanks(0);
  if (i >= symbol.size() || std::string("PIFpif").find(symbol[i]) == std::string::npos) return "";
  i = skipBlanks(i + 1);
  if (i >= symbol.size() || std::string("mndaMNDA").find(symbol[i]) == std::string::npos)
    return "";
  i = skipBlanks(i + 1);
  if (i >= symbol.size() || symbol[i] != '3') return "";
  return symbol.substr(0, i) + "-" + symbol.substr(i);
}

Candidate fromHermannMauguin(const Found& found, double alpha, double gamma) {
  Candidate c = candidate(Source::HermannMauguin, found.tag, found.values.front());
  if (const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(c.text, alpha, gamma)) {
    c.ops = sg->operations();
    return c;
  }
  const std::string barred = withCubicBar(c.text);
  if (const gemmi::SpaceGroup* sg =
          barred.empty() ? nullptr : gemmi::find_spacegroup_by_name(barred, alpha, gamma)) {
    c.ops = sg->operations();
    c.completion = "note: the Hermann-Mauguin symbol '" + c.text + "' is read as '" + barred +
                   "' (the older symbol of the group)";
  } else {
    c.problem = "the Hermann-Mauguin symbol '" + c.text + "' is not known";
  }
  return c;
}

// The number names the standard setting; for an R group that is the hexagonal axes, unless the
// cell is given in rhombohedral axes (alpha = beta = gamma), as gemmi decides for an R symbol.
Candidate fromNumber(const Found& found, double alpha, double gamma) {
  Candidate c = candidate(Source::Number, found.tag, found.values.front());
  const double n = gemmi::cif::as_number(c.text);
  if (!(n >= 1 && n <= 230 && n == static_cast<int>(n))) {
    c.problem = "the space-group number '" + c.text + "' is not a number from 1 to 230";
    return c;
  }
  c.number = static_cast<int>(n);
  const gemmi::SpaceGroup& standard = gemmi::get_spacegroup_reference_setting(c.number);
  const gemmi::SpaceGroup* sg = &standard;
  if (standard.ext == 'H')
    if (const gemmi::SpaceGroup* named = gemmi::find_spacegroup_by_name(standard.hm, alpha, gamma))
      sg = named;
  c.ops = sg->operations();
  return c;
}

std::string describe(const Candidate& c) {
  if (c.source == Source::Operations) return "the " + c.text + " of " + c.tag;
  return c.tag + " '" + c.text + "'";
}

}  // namespace

namespace {

// The sources with the option's word for each and the tags they are read from, in the order of
// the enumeration.
struct SourceName {
  const char* word;
  const std::vector<std::string>* tags;
};
const SourceName kSourceNames[] = {{"operations", &kOperationTags},
                                   {"hall", &kHallTags},
                                   {"hm", &kHermannMauguinTags},
                                   {"number", &kNumberTags}};

const SourceName& nameOf(Source s) { return kSourceNames[static_cast<int>(s)]; }
const char* sourceWord(Source s) { return nameOf(s).word; }
const std::vector<std::string>& tagsOf(Source s) { return *nameOf(s).tags; }

}  // namespace

std::optional<SymmetrySource> symmetrySourceNamed(const std::string& word) {
  for (int k = 0; k < 4; ++k)
    if (word == kSourceNames[k].word) return static_cast<Source>(k);
  return std::nullopt;
}

namespace {

std::string classText(const std::optional<Classification>& k) {
  return k ? "point group " + k->pointGroup + ", lattice " + k->lattice : "no known point group";
}

}  // namespace

std::variant<SymmetryRead, CifFailure> readSymmetry(gemmi::cif::Block& block, double alpha,
                                                    double gamma, std::optional<Source> trust) {
  std::vector<Candidate> candidates;  // in the order of trust
  if (auto f = findValues(block, kOperationTags)) candidates.push_back(fromOperations(*f));
  if (auto f = findValues(block, kHallTags)) candidates.push_back(fromHall(*f));
  if (auto f = findValues(block, kHermannMauguinTags))
    candidates.push_back(fromHermannMauguin(*f, alpha, gamma));
  if (auto f = findValues(block, kNumberTags)) candidates.push_back(fromNumber(*f, alpha, gamma));
  if (candidates.empty())
    return CifFailure{
        "no symmetry: the block gives neither symmetry operations "
        "(_space_group_symop_operation_xyz, _symmetry_equiv_pos_as_xyz), nor a Hall "
        "or Hermann-Mauguin symbol, nor a space-group number"};

  std::vector<Candidate>::const_iterator used;
  if (trust) {
    used = std::find_if(candidates.begin(), candidates.end(),
                        [&](const Candidate& c) { return c.source == *trust; });
    if (used == candidates.end()) {
      std::string tags;
      for (const std::string& t : tagsOf(*trust)) tags += (tags.empty() ? "" : ", ") + t;
      return CifFailure{std::string("--symmetry-from ") + sourceWord(*trust) +
                        ": the block gives none of " + tags};
    }
    if (!used->ops) return CifFailure{"--symmetry-from " + std::string(sourceWord(*trust)) + ": " +
                                      used->problem};
  } else {
    // The operations, when given, are the most trusted source: a list that cannot be used is
    // an error rather than a reason to fall back on a symbol that may describe another setting.
    if (candidates.front().source == Source::Operations && !candidates.front().ops)
      return CifFailure{candidates.front().problem};
    used = std::find_if(candidates.begin(), candidates.end(),
                        [](const Candidate& c) { return c.ops.has_value(); });
    if (used == candidates.end()) {
      std::string problems;
      for (const Candidate& c : candidates) problems += (problems.empty() ? "" : "; ") + c.problem;
      return CifFailure{"no usable symmetry: " + problems};
    }
  }

  // A number names the space-group type only; a symbol names the operations too, but the
  // record depends on the rotations and the centring alone. Sources that give another point
  // group or another type of lattice (a loop of operations cut short, a symbol of another
  // group) describe another crystal: without the user's word the block is refused.
  SymmetryRead read{*used->ops, used->tag, {}};
  if (!used->completion.empty()) read.notes.push_back(used->completion);
  const gemmi::SpaceGroup* usedEntry = tableEntryOf(read.ops);
  const std::optional<Classification> usedClass = classify(read.ops);
  for (const Candidate& c : candidates) {
    if (&c == &*used) continue;
    const std::string note = "note: " + describe(c) + " disagrees with " + describe(*used);
    const std::string verdict = "; the latter is used";
    if (!c.ops) {
      read.notes.push_back("note: " + c.problem + "; the symmetry comes from " + describe(*used));
      continue;
    }
    if (const std::optional<Classification> k = classify(*c.ops); !(k == usedClass)) {
      if (!trust)
        return CifFailure{"the symmetry sources disagree: " + describe(*used) + ": " +
                          classText(usedClass) + "; " + describe(c) + ": " + classText(k) +
                          "; --symmetry-from " + SYMMETRY_SOURCE_WORDS +
                          " says which to trust"};
      read.notes.push_back(note + " (" + classText(k) + " against " + classText(usedClass) + ")" +
                           "; the latter is used, as --symmetry-from " + sourceWord(*trust) +
                           " says");
      continue;
    }
    if (!c.completion.empty()) read.notes.push_back(c.completion);
    if (c.source == Source::Number) {
      if (usedEntry && usedEntry->number != c.number)
        read.notes.push_back(note + ", which gives No. " + std::to_string(usedEntry->number) +
                             verdict);
    } else if (!c.ops->has_same_rotations(read.ops) || !c.ops->has_same_centring(read.ops)) {
      read.notes.push_back(note + verdict);
    } else if (!c.ops->is_same_as(read.ops)) {
      read.notes.push_back(note +
                           " in the translations only (another origin, or another space "
                           "group of the same point group and lattice)" +
                           verdict);
    }
  }
  return read;
}

}  // namespace dravo::cif
