// A record: the nineteen values of one analysis (the crystal's point group, lattice type and
// cell, the elements to explore and the limits of the exploration), as a program hands them to
// analyse(). The values are taken as given: analyse() checks them and names the first that is
// at fault (errors.h).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace dravo {

// The Bravais lattice type of the cell (value 2 of a record, codes 1 to 8). Any other code is
// refused by the checks (error 3).
enum class Lattice : int {
  Primitive = 1,            // P
  BodyCentred = 2,          // I
  RhombohedralObverse = 3,  // R, obverse setting
  FaceCentred = 4,          // F
  ACentred = 5,             // A
  BCentred = 6,             // B
  CCentred = 7,             // C
  RhombohedralReverse = 8,  // R, reverse setting
};

// What a record asks for (value 3): the lattice planes (hkl) of the index ranges as twin
// elements, the lattice directions [uvw] (twin axes), or, instead of an analysis, the listing
// of the point-group and lattice tables (whatever the other values are).
enum class RecordKind { Planes, Axes, TableListing };

// One of the 53 point-group settings of the program's table (value 1): the group with the
// setting of its cell, e.g. 2/m with the unique axis b ("12/m1"), -3m in hexagonal axes
// ("-3m1"). Any other code is refused by the checks (error 6).
struct PointGroupSetting {
  int code = 0;  // 1..53

  // The symbol of the table with its blanks trimmed ("12/m1", "-3m1", "3 (H)"); "" for a code
  // outside 1..53.
  std::string symbol() const;
  // The setting whose symbol() is `symbol`; none for a symbol the table does not hold.
  static std::optional<PointGroupSetting> fromSymbol(std::string_view symbol);
};

// The cell as given: lengths in Angstrom, angles in degrees.
struct Cell {
  float a = 0.f, b = 0.f, c = 0.f;
  float alpha = 0.f, beta = 0.f, gamma = 0.f;
};

// The range of one index (either order). A record names a single element when every range is
// one value.
struct IndexRange {
  int from = 0, to = 0;
};

inline constexpr int RECORD_VALUES = 19;

struct Record {
  std::string title;  // printed in the head of the report (its first 80 characters)
  PointGroupSetting pointGroup;          // value 1
  Lattice lattice = Lattice::Primitive;  // value 2
  RecordKind kind = RecordKind::Planes;  // value 3
  Cell cell;                             // values 4 to 9
  std::array<IndexRange, 3> indices{};   // values 10 to 15: h, k, l (or u, v, w)
  int maxTwinIndex = 20;                 // value 16: the twin-index limit of the exploration
  float minObliquity = 0.f;              // value 17: degrees (its sign is dropped)
  float maxObliquity = 6.f;              // value 18: degrees
  float lengthTolerance = 0.5f;          // value 19: tolerance on the cell lengths, Angstrom
  // How each value was written where it was read from, for the messages of the checks; an
  // empty text stands for the value as the program writes it.
  std::array<std::string, RECORD_VALUES> written{};
};

// The name of value `position` (1..19) of a record ("A", "IDXMIN(2)", ...); "" outside 1..19.
const char* recordValueName(int position);
// Whether value `position` of a record is a real (otherwise an integer).
bool recordValueIsReal(int position);
// Value `position` as the messages show it: as written, or as the program writes it.
std::string recordValueText(const Record& record, int position);

}  // namespace dravo
