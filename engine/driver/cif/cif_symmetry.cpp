// The symmetry of a CIF block: operations, Hall symbol, Hermann-Mauguin symbol or number, in
// this order of trust, each turned into the group's operations by gemmi.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <gemmi/numb.hpp>  // for cif::as_number

#include "driver/cif/cif_parts.h"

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

// The sources of the symmetry, in the order of trust.
enum class Source { Operations, Hall, HermannMauguin, Number };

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

// A rotation part that a crystallographic group can hold: determinant +-1 and order 1, 2, 3,
// 4 or 6, so that its twelfth power is the identity. gemmi's type test looks at the determinant
// and the trace alone, which a shear such as x+y,y,z passes.
bool isCrystallographicRotation(const gemmi::Op& op) {
  if (op.rot_type() == 0) return false;
  gemmi::Op power = gemmi::Op::identity();
  for (int k = 0; k < 12; ++k) power = power * op;
  return power.rot == gemmi::Op::identity().rot;
}

Candidate fromOperations(const Found& found) {
  Candidate c =
      candidate(Source::Operations, found.tag, std::to_string(found.values.size()) + " operations");
  std::vector<gemmi::Op> list;
  for (const std::string& triplet : found.values) {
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

Candidate fromHall(const Found& found) {
  Candidate c = candidate(Source::Hall, found.tag, found.values.front());
  try {
    c.ops = gemmi::symops_from_hall(c.text.c_str());
  } catch (const std::exception& e) {
    c.problem = "the Hall symbol '" + c.text + "' cannot be read (" + e.what() + ")";
  }
  return c;
}

Candidate fromHermannMauguin(const Found& found, double alpha, double gamma) {
  Candidate c = candidate(Source::HermannMauguin, found.tag, found.values.front());
  if (const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(c.text, alpha, gamma))
    c.ops = sg->operations();
  else
    c.problem = "the Hermann-Mauguin symbol '" + c.text + "' is not known";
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

std::variant<SymmetryRead, CifFailure> readSymmetry(gemmi::cif::Block& block, double alpha,
                                                    double gamma) {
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

  // The operations, when given, are the most trusted source: a list that cannot be used is an
  // error rather than a reason to fall back on a symbol that may describe another setting.
  if (candidates.front().source == Source::Operations && !candidates.front().ops)
    return CifFailure{candidates.front().problem};

  const auto used = std::find_if(candidates.begin(), candidates.end(),
                                 [](const Candidate& c) { return c.ops.has_value(); });
  if (used == candidates.end()) {
    std::string problems;
    for (const Candidate& c : candidates) problems += (problems.empty() ? "" : "; ") + c.problem;
    return CifFailure{"no usable symmetry: " + problems};
  }

  // A number names the space-group type only; a symbol names the operations too, but the
  // record depends on the rotations and the centring alone.
  SymmetryRead read{*used->ops, used->tag, {}};
  if (!used->completion.empty()) read.notes.push_back(used->completion);
  const gemmi::SpaceGroup* usedEntry = tableEntryOf(read.ops);
  for (const Candidate& c : candidates) {
    if (&c == &*used) continue;
    const std::string note = "note: " + describe(c) + " disagrees with " + describe(*used);
    const std::string verdict = "; the latter is used";
    if (!c.ops)
      read.notes.push_back("note: " + c.problem + "; the symmetry comes from " + describe(*used));
    else if (c.source == Source::Number) {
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
