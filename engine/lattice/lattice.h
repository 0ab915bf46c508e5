// Lattice geometry: reference tables, cell/metric/vector arithmetic, Niggli reduction, metric
// transformation and lattice analysis, lattice index arithmetic, index triple normalisation.
// No routine here keeps state between calls; all real arithmetic is single precision.
#pragma once

#include <optional>
#include <vector>

#include "core/types.h"

namespace dravo {

// ---- Reference tables (tables.cpp) ---------------------------------------------------------

// Lattice codes of the input (LATT).
enum LatticeCode : int {
  LATT_P = 1,
  LATT_I = 2,
  LATT_R_OBVERSE = 3,
  LATT_F = 4,
  LATT_A = 5,
  LATT_B = 6,
  LATT_C = 7,
  LATT_R_REVERSE = 8,
};
inline bool isRhombohedral(int latt) { return latt == LATT_R_OBVERSE || latt == LATT_R_REVERSE; }

// Metric symmetry codes of CELLSYM: the holohedry a cell's lengths and angles show.
enum MetricCode : int {
  MET_TRICLINIC = 2,
  MET_MONOCLINIC_B = 9,    // unique axis b (the family code of every monoclinic setting)
  MET_MONOCLINIC_C = 10,
  MET_MONOCLINIC_A = 11,
  MET_ORTHORHOMBIC = 16,
  MET_TETRAGONAL = 24,
  MET_RHOMBOHEDRAL_HEX = 35,  // a = b, gamma = 120 of a rhombohedral lattice (hexagonal axes)
  MET_RHOMBOHEDRAL = 36,      // a = b = c, alpha = beta = gamma
  MET_HEXAGONAL = 46,
  MET_CUBIC = 51,
};
// Triclinic and monoclinic codes: every code below the orthorhombic one.
inline bool isTriclinicOrMonoclinic(int code) { return code < MET_ORTHORHOMBIC; }

// The changes of cell of the twin-lattice standardisation (TRMAT codes), named by the new basis
// in terms of the old one (a, b, c).
enum CellChange : int {
  TR_A_NC_B = 1,          // (a, -c, b)
  TR_A_C_NB = 2,          // (a, c, -b)
  TR_C_A_B = 3,           // (c, a, b)
  TR_NB_A_C = 4,          // (-b, a, c)
  TR_B_NA_C = 5,          // (b, -a, c)
  TR_B_C_A = 6,           // (b, c, a)
  TR_NA_NB_C = 7,         // (-a, -b, c)
  TR_NC_B_A = 8,          // (-c, b, a)
  TR_C_B_NA = 9,          // (c, b, -a)
  TR_NC_NB_NA = 10,       // (-c, -b, -a)
  TR_HALVE_C = 11,        // ((a - b) / 2, (a + b) / 2, c): halves a C-centred face
  TR_HALVE_B = 12,        // ((a + c) / 2, b, (c - a) / 2): halves a B-centred face
  TR_HALVE_C_TO_B = 13,   // ((a + b) / 2, c, (a - b) / 2): halves C, unique axis c to b
  TR_HALVE_A_TO_B = 14,   // ((c - b) / 2, a, (b + c) / 2): halves A, unique axis a to b
  TR_OBTUSE_BETA = 15,    // (-a, -b, a + c)
  TR_HALVE_A = 16,        // (a, (b - c) / 2, (b + c) / 2): halves an A-centred face
  TR_NA_B_NC = 17,        // (-a, b, -c)
  TR_NA_NB_C_2 = 18,      // (-a, -b, c), as 7
  TR_A_NB_NC = 19,        // (a, -b, -c)
};

// Modes of TRANSIDX: which indices go from which cell to which.
enum IndexMode : int {
  PLANE_PRIM_TO_CONV = 1,      // (hkl) of the primitive cell to the conventional one
  DIRECTION_CONV_TO_PRIM = 2,  // [uvw] of the conventional cell to the primitive one
  PLANE_CONV_TO_PRIM = 3,
  DIRECTION_PRIM_TO_CONV = 4,  // scaled by 1 / C2PFACT: integral ("mode-4 form")
};

struct LatticeType {
  char letter;            // LATLET
  const char* setname;    // SETNAME, 25 characters
  float c2pfact;          // C2PFACT
  IMat3 conv2prim;        // CONV2PRIM, column by column
  float p2cfact;          // P2CFACT (1.0)
  IMat3 prim2conv;        // PRIM2CONV, column by column
};

// The cell a point-group setting is given in: which angles are right, which lengths equal.
enum class CellSetting {
  Triclinic,
  MonoclinicB,       // unique axis b: alpha = gamma = 90
  MonoclinicC,       // unique axis c: alpha = beta = 90
  MonoclinicA,       // unique axis a: beta = gamma = 90
  Orthorhombic,      // all angles 90
  Tetragonal,        // all angles 90, a = b
  HexagonalAxes,     // a = b, alpha = beta = 90, gamma = 120
  RhombohedralAxes,  // a = b = c, alpha = beta = gamma
  Cubic,             // a = b = c, all angles 90
};

// The lattice a point-group setting names: most settings admit every lattice whose centring
// their operations keep; the trigonal settings tell the lattice they are given on.
enum class LatticeRule {
  Operations,  // the lattices whose centring every operation of the group keeps
  PorR,        // 3 and -3 in hexagonal axes: P or R (obverse, reverse)
  R,           // the settings of a rhombohedral lattice (hexagonal or rhombohedral axes)
  P,           // the trigonal settings of a hexagonal lattice (321, 312, 3m1, ...)
};

// Integer matrix written row by row, as crystallography texts print it, stored column by column.
constexpr IMat3 byRows(int m11, int m12, int m13, int m21, int m22, int m23, int m31, int m32,
                       int m33) {
  return {m11, m21, m31, m12, m22, m32, m13, m23, m33};
}

// The product x y of two integer matrices.
constexpr IMat3 product(const IMat3& x, const IMat3& y) {
  IMat3 r{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      int s = 0;
      for (int k = 1; k <= 3; ++k) s += x[at(i, k)] * y[at(k, j)];
      r[at(i, j)] = s;
    }
  return r;
}

// A point-group setting. Its symmetry elements are derived from its operations
// (group_operations.cpp, symmetry_elements.cpp); the two direction lists only say in which
// order the table listing and OUTPUT.json name them.
struct PointGroup {
  const char* sym;               // PGSYM, 5 characters
  int holo;                      // HOLO: the point-group number of the holohedry
  std::array<Triple, 9> axisOrder;    // rotation axes [uvw] in listing order, (0 0 0) after
  std::array<Triple, 9> mirrorOrder;  // directions normal to the mirrors, in listing order
  CellSetting setting;           // the cell the group is given in
  LatticeRule lattice;           // the lattice it names (admitsLattice says which it admits)
  bool rhombohedralLattice;      // the group itself describes a rhombohedral lattice (RHOMB)
};

const LatticeType& latticeType(int latt);  // latt 1..8
const PointGroup& pointGroup(int group);    // group 1..53
const char* TWTYPE(int k);                  // 1..7, 42 characters
const char* FAMNAME(int k);                 // 1..6, 12 characters

// ---- A point group and a lattice (lattice_compatibility.cpp) --------------------------------

// The group admits the lattice code: the code its setting names, with a centring that every
// operation of the group keeps (an R lattice has no monoclinic two-fold axis or mirror).
bool admitsLattice(int group, int latt);
// The holohedry of the crystal's lattice, as a point-group number: the holohedry of the metric
// of the group's cell setting, on a rhombohedral lattice in hexagonal axes -3m (37) also for 3
// and -3, whose HOLO (6/mmm) is that of a hexagonal lattice. 0 for a group outside 1..53.
int latticeHolohedry(int group, bool rhomb);

// ---- Point-group operations and symmetry elements (group_operations.cpp,
//      symmetry_elements.cpp) -----------------------------------------------------------------

// The operations of a point-group setting: integer matrices acting on the components [uvw] of
// lattice directions in the setting's basis (x' = M x; Miller indices go by M transposed).
inline constexpr int MAXORDER = 48;
struct GroupOperations {
  int order = 0;
  std::array<IMat3, MAXORDER> ops{};  // the first `order` entries, the identity first
};
const GroupOperations& groupOperations(int group);  // group 1..53
bool isGroupOperation(int group, const IMat3& m);

// A plane (hkl) is a symmetry element of a group when the reflection through it is an
// operation of the group; an axis [uvw] when the two-fold rotation about it is. Opposite and
// multiple indices name the same element; (0 0 0) names none.
bool isMirrorPlane(int group, const Triple& hkl);
bool isTwofoldAxis(int group, const Triple& uvw);
// SYMELEM: the question for an element of either kind.
bool SYMELEM(int g, const Triple& t, ElementKind kind);

// A rotation axis with its order: 2, 3, 4, 6, or -3, -4, -6 for a rotoinversion axis.
struct RotationAxis {
  Triple axis{};
  int order = 0;
};
// The symmetry elements of a group, each in its reduced form with its first non-zero index
// positive, in listing order (the group's direction lists first, the others after them).
struct SymmetryElements {
  std::vector<Triple> mirrorPlanes;  // Miller indices (hkl)
  std::vector<Triple> twofoldAxes;   // the axes of the two-fold rotations
  std::vector<RotationAxis> rotationAxes;  // every rotation and rotoinversion axis
};
SymmetryElements symmetryElements(int group);

// The reduced form of a triple with its first non-zero index positive: the one name of a line
// or a plane and its opposite.
Triple lineOf(const Triple& t);

// ---- Index triple normalisation (index_normalisation.cpp) ----------------------------------

void SIGNFIX(Triple& t);
void REDUCTION(Triple& t);

// ---- Cell, metric and vector arithmetic (cell_arithmetic.cpp, cellsym.cpp) -----------------

float SCALPR(const Mat3& g, const Vec3& x, const Vec3& y);        // x.G.y
float ANGCAL(const Mat3& g, const Vec3& x, const Vec3& y);        // radians, 0..PI
float DET3(const Mat3& m);
Mat3 INVMAT(Mat3& m);  // exchanges columns 1 and 3 of m in place when det(m) < 0
Vec3 NORMALS(const Mat3& m1, const Mat3& m2, const Triple& i, bool useM1);
// Metric symmetry of a cell: its code and, for the rules that compare two lengths, DEV, how far
// the two lengths are apart.
struct CellSymmetry {
  int code = 0;                    // a MetricCode
  std::optional<float> deviation;  // DEV, Angstrom; none for the rules without a length pair
};
CellSymmetry CELLSYM(float a, float b, float c, float alpha, float beta, float gamma, float atol,
                     float ltol, bool hexr);
Mat3 TRMAT(int k);
void TRANSIDX(const Triple& x, Triple& y, int latt, int mode);  // y untouched for mode not 1..4

// ---- Niggli reduction (niggli.cpp) ---------------------------------------------------------

// The Niggli-reduced cell: lengths in Angstrom, angles in degrees, and its CELLSYM code.
struct NiggliCell {
  float a = 0, b = 0, c = 0;
  float alpha = 0, beta = 0, gamma = 0;
  int code = 0;
};

// Reduces the metric of `cell` (only cell.g is read and written) and returns the reduced cell.
NiggliCell NIGGLI(TwinCell& cell, float tolang, float tollin);

// ---- Metric transformation and lattice analysis (metric_transformation.cpp) ----------------

Mat3 METTRAN(const Mat3& g, const Mat3& t);  // T' G T
void LATANAL(TwinCell& cell);                // a, b, c, alpha, beta, gamma from cell.g

// ---- Lattice index arithmetic (index_arithmetic.cpp, nodes.cpp) ---------------------------

void MULTCHK(const Triple& t, bool& flag);  // never clears flag
struct TwinIndex {
  int n;    // N = |hu + kv + lw|
  int idx;  // twin index: N when odd, N/2 when even
};
TwinIndex TWINDEX(const Triple& hkl, const Triple& uvw);
// The twin index of a plane and a direction given in the conventional cell of lattice `latt`:
// TWINDEX of their reduced primitive-cell indices (the product of the conventional indices
// counts the planes of a centred lattice wrongly).
TwinIndex primitiveTwinIndex(const Triple& plane, const Triple& direction, int latt);
Triple VECADD(const Triple& a, const Triple& b, bool& odd);  // never clears odd
// Rational normal of a symmetry element of holohedry `hc`: `o` is written only where a rule
// applies. `isPlane` tells whether (i1 i2 i3) is a plane or a direction.
void SYMNORM(int hc, const Triple& i, Triple& o, bool isPlane);
void MESHNODES(NodeRow& row, int j, const InPlane& inplane);  // j counted from 1
void CELLNODES(NodeRow& row, int m, const Triple& c, const InPlane& inplane);
void CELLNODES2(NodeRow& row, int m, const Triple& c, const InPlane& inplane);

}  // namespace dravo
