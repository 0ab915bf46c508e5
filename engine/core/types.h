// Shared value types of the engine: constants, index and matrix types, the run parameters
// and cell metrics (values fixed once a record is set up), the tables of one element's
// exploration and the exit statuses.
//
// Conventions used everywhere in the engine:
// - every real is a float and all arithmetic on reals is single precision;
// - a 3x3 matrix is stored column by column: element (row i, column j), counted from 1 as in
//   crystallography texts, is at position (i - 1) + 3 (j - 1); a change-of-basis matrix holds
//   the new basis vectors as its columns and a metric tensor transforms as T' G T;
// - C++ arrays are indexed from 0, while the numbers a routine receives or returns for a
//   candidate, a pair or a table row (IMIN, IOBL, IPAIR, a point-group or lattice code) are
//   counted from 1, as they are printed: entry k lives at index k - 1.
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dravolimetry/errors.h"

namespace dravo {

// ---------------------------------------------------------------------------------------------
// Constants (single precision; the bit patterns are what the printed digits depend on)

inline constexpr float PI = 3.1415927f;        // 0x40490fdb
inline constexpr float RADDEG = 0x1.ca5dcp+5f;  // 0x42652ee0 = 57.2957763671875, 180 / PI in float
inline constexpr float EPS = 0.001f;           // 0x3a83126f

// ---------------------------------------------------------------------------------------------
// Index triples, real vectors, matrices

using Triple = std::array<int, 3>;   // a direction [uvw] or a plane (hkl)
using Vec3 = std::array<float, 3>;   // real components of a direction or of a plane normal
using Mat3 = std::array<float, 9>;   // real 3x3 matrix, column by column
using IMat3 = std::array<int, 9>;    // integer 3x3 matrix, column by column

// Storage position of element (row i, column j), both counted from 1.
constexpr int at(int i, int j) { return (i - 1) + 3 * (j - 1); }

inline Vec3 toReal(const Triple& t) {
  return {static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2])};
}

inline constexpr Mat3 IDENTITY3 = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};

// ---------------------------------------------------------------------------------------------
// A numbered error met while an element is explored (Error, errors.h): error 2 (a search
// outgrew its tables) or error 8 (a value of the exploration too large for the fixed fields of
// LAMBDA.OUT). Computing code deep in a search throws it; the exploration of the element
// catches it and returns it in the element's result, which ends the record's analysis there.

// Exit statuses of the engine.
namespace exit_status {
inline constexpr int DONE = 0;         // every record processed (also the table listing)
inline constexpr int FAILURE = 1;      // INPUT.IN missing, a file not writable, an internal failure
inline constexpr int INPUT_ERROR = 2;  // a record failed a numbered input check (errors 3 to 9)
inline constexpr int CAPACITY = 3;     // the search capacity was exceeded (error 2)
inline constexpr int USAGE = 64;       // a bad command line
// The exit status of a run ended by numbered error n.
constexpr int ofError(int n) { return n == 1 ? FAILURE : n == 2 ? CAPACITY : INPUT_ERROR; }
}  // namespace exit_status


// ---------------------------------------------------------------------------------------------
// Shared state records

// Kinds of lattice element: a direction [uvw] (an axis) or a plane (hkl).
enum class ElementKind { Axis = 1, Plane = 2 };
// The kind the third value of a record names: 0 planes, any other value axes.
constexpr ElementKind elementKindOf(int thirdValue) {
  return thirdValue != 0 ? ElementKind::Axis : ElementKind::Plane;
}

// Run parameters of a record, as read from INPUT.IN and adjusted by the run set-up; fixed from
// then on (every stage takes them by const reference).
struct RunParams {
  std::string title;  // 80 characters, padded with blanks
  int igroup = 0;     // point group 1..53
  int inputLatt = 0;  // lattice code 1..8 as read: P I R(obv) F A B C R(rev) (header, checks)
  int latt = 0;       // lattice code of the analysis: inputLatt, or 1 for a group given in
                      // rhombohedral axes (such a cell is already primitive)
  ElementKind kind = ElementKind::Plane;  // the elements analysed: third value 0 planes (hkl),
                                          // any other axes [uvw]
  bool listing = false;  // a negative third value: the reference tables are listed instead
  float a = 0, b = 0, c = 0;              // Angstrom
  float alpha = 0, beta = 0, gamma = 0;   // degrees
  Triple idxmin{}, idxmax{};
  int nmax = 0;       // twin-index limit as read (an i-TLS element may fix its own, see below)
  float omega1 = 0, omega2 = 0;  // obliquity bounds, degrees
  float tollin = 0;   // tolerance on the cell lengths, Angstrom
  bool oneelem = false;  // the record names one single element
  bool rhomb = false;    // rhombohedral lattice
  int holo = 0;          // the holohedry of the lattice: HOLO(IGROUP), -3m for 3 and -3 on R
  int capacity = 1;      // the search capacity of the run (1..MAXCAPACITY), not of the record
};

// Metric of the input cell and of its primitive cell (the cell derivation).
struct CellMetrics {
  Mat3 gconv{}, grconv{};  // direct and reciprocal metric tensor of the input cell
  Mat3 gprim{}, grprim{};  // the same of the primitive cell
  Mat3 tprim{};            // conventional -> primitive basis (columns: primitive vectors)
  float vconv = 0;         // volume of the input cell
  int insym = 0;           // CELLSYM code of the input cell
  int latt = 1;            // lattice code the metrics were derived for (RunParams::latt)
};

// The search capacity (--capacity N): the limits of the quasi-normal search (error 2), 500
// candidates, 10000 explored elements and 343 candidates stored by one enumeration, times N,
// and the tables they bound (candidates, pairs) grow with them. A run that never meets the
// limits is the same for every N.
inline constexpr int MAXCAPACITY = 100;

// Candidate table: the rational elements quasi-normal to the analysed element. Room for
// MAXCAND entries at first; the search makes room for more (up to its capacity) as it needs.
inline constexpr int MAXCAND = 500;
struct CandidateTable {
  int ncand = 0;
  std::vector<Triple> candp = std::vector<Triple>(MAXCAND);  // primitive-cell indices
  std::vector<Triple> candc = std::vector<Triple>(MAXCAND);  // conventional-cell indices
  // [0] N, [1] twin index (0: empty entry)
  std::vector<std::array<int, 2>> ind = std::vector<std::array<int, 2>>(MAXCAND);
  std::vector<float> obl = std::vector<float>(MAXCAND);  // obliquity, radians

  int size() const { return static_cast<int>(obl.size()); }
  // Room for n entries (new ones empty), at least doubling when it grows.
  void reserveEntries(int n) {
    if (n <= size()) return;
    const std::size_t m = static_cast<std::size_t>(std::max(n, 2 * size()));
    candp.resize(m);
    candc.resize(m);
    ind.resize(m);
    obl.resize(m);
  }
  // Every entry empty, as a new table.
  void clear() {
    std::fill(candp.begin(), candp.end(), Triple{});
    std::fill(candc.begin(), candc.end(), Triple{});
    std::fill(ind.begin(), ind.end(), std::array<int, 2>{});
    std::fill(obl.begin(), obl.end(), 0.f);
    ncand = 0;
  }
};

// Explored list of one quasi-normal search (EXPL; iend = explored.size()), at most 10000
// times the capacity.
inline constexpr int MAXEXPLORED = 10000;

// What the enumeration of the last quasi-normal search met, call by call: each reduced triple
// in the order first met, with its twin index. The enumeration depends only on the starting
// vector, its leading component and the element, not on the region limit, so the next region
// of the same element, which mostly starts from the same vector, filters this record instead
// of enumerating again.
struct MetTriple {
  Triple t{};
  int idx = 0;  // twin index with the element
};
struct EnumerationRecord {
  bool complete = false;  // the recorded search ran to its end
  Vec3 y{};               // its starting vector (after the refinement)
  int leading = 0;        // its leading component
  Triple e{};             // its element
  ElementKind kind = ElementKind::Plane;  // the kind of the analysed element
  std::vector<MetTriple> met;
  std::vector<std::size_t> callEnd;  // end of each NEARINT call's entries in `met`
};

struct SearchState {
  std::vector<Triple> explored;
  EnumerationRecord record;
};

// Pair table. A pair is always written plane first: (hkl), [uvw]. Room for MAXPAIRS pairs at
// first (the pairs of a region are candidates); a region that forms more makes room for them.
inline constexpr int MAXPAIRS = 500;
struct TwinPair {
  Triple planeP{};          // (hkl) in the primitive cell
  Triple directionP{};      // [uvw] in the primitive cell
  int n = 0;                // N = |hu + kv + lw|
  int twinIndex = 0;        // N when odd, N / 2 when even
  Triple plane{};           // (hkl) in the conventional cell
  Triple direction{};       // [uvw] in the conventional cell
  Vec3 directionNormalP{};  // real normal of [uvw] (NORMALS), primitive-cell components
  Vec3 planeNormalP{};      // real normal of (hkl), primitive-cell components
  float obliquity = 0;      // degrees
  Vec3 directionNormal{};   // the two normals in conventional-cell components
  Vec3 planeNormal{};
  float d = 0;              // PAIRD: length of the candidate lattice vector of the pair
};
struct PairTable {
  int npairs = 0;
  std::vector<TwinPair> pair = std::vector<TwinPair>(MAXPAIRS);
};

// Node table: per row, slot 1 (index 0) is the node, slots 2..26 nodes derived from it;
// a slot (0,0,0) is empty. Rows grow as needed. Every row from `used` on is empty, so that
// clearing the table clears only the rows written since it was last cleared.
using NodeRow = std::array<Triple, 26>;
struct NodeTable {
  std::vector<NodeRow> rows;
  int used = 0;
};

// The two shortest lattice directions in the plane of the current element or pair (INPDIR).
struct InPlane {
  std::array<Triple, 2> dir{};  // dir[0] = column 1 (A, D1), dir[1] = column 2 (B, D2)
};

// Cell of the twin lattice under analysis.
struct TwinCell {
  Mat3 g{};                              // metric tensor
  float a = 0, b = 0, c = 0;             // Angstrom
  float alpha = 0, beta = 0, gamma = 0;  // radians as LATANAL writes them (degrees late in FINAL)
  int holotw = 0;                        // HOLOTW: its last CELLSYM code
};

}  // namespace dravo
