// Lattice geometry: reference tables, cell/metric/vector arithmetic, Niggli reduction, metric
// transformation and lattice analysis, lattice index arithmetic, index triple normalisation.
// No routine here keeps state between calls; all real arithmetic is single precision.
#pragma once

#include "dravolimetry.h"

namespace dravo {

// ---- Reference tables (tables.cpp) ---------------------------------------------------------

struct LatticeType {
  char letter;            // LATLET
  const char* setname;    // SETNAME, 25 characters
  float c2pfact;          // C2PFACT
  IMat3 conv2prim;        // CONV2PRIM, column by column
  float p2cfact;          // P2CFACT (1.0)
  IMat3 prim2conv;        // PRIM2CONV, column by column
};

struct PointGroup {
  const char* sym;        // PGSYM, 5 characters
  int holo;               // HOLO
  int naxes;              // NAXES
  int nplanes;            // NPLANES
  std::array<Triple, 9> axes;    // SYMAXES
  std::array<Triple, 9> planes;  // SYMPLANES
};

const LatticeType& latticeType(int latt);  // latt 1..8
const PointGroup& pointGroup(int group);    // group 1..53
const char* TWTYPE(int k);                  // 1..7, 42 characters
const char* FAMNAME(int k);                 // 1..6, 12 characters


// ---- Index triple normalisation (index_normalisation.cpp) ----------------------------------

void SIGNFIX(Triple& t);
void REDUCTION(Triple& t);

// ---- Cell, metric and vector arithmetic (cell_arithmetic.cpp, cellsym.cpp) -----------------

float SCALPR(const Mat3& g, const Vec3& x, const Vec3& y);        // x.G.y
float ANGCAL(const Mat3& g, const Vec3& x, const Vec3& y);        // radians, 0..PI
float DET3(const Mat3& m);
Mat3 INVMAT(Mat3& m);  // exchanges columns 1 and 3 of m in place when det(m) < 0
Vec3 NORMALS(const Mat3& m1, const Mat3& m2, const Triple& i, bool useM1);
void CELLSYM(float a, float b, float c, float alpha, float beta, float gamma, int& code,
             float atol, float ltol, float& dev, bool hexr);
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

// ---- Lattice index arithmetic (index_arithmetic.cpp, symmetry_elements.cpp, nodes.cpp) -----

void MULTCHK(const Triple& t, bool& flag);  // never clears flag
struct TwinIndex {
  int n;    // N = |hu + kv + lw|
  int idx;  // twin index: N when odd, N/2 when even
};
TwinIndex TWINDEX(const Triple& hkl, const Triple& uvw);
Triple VECADD(const Triple& a, const Triple& b, bool& odd);  // never clears odd
// Rational normal of a symmetry element of holohedry `hc`: `o` is written only where a rule
// applies. `isPlane` tells whether (i1 i2 i3) is a plane or a direction.
void SYMNORM(int hc, const Triple& i, Triple& o, bool isPlane);
// Kinds of lattice element: a direction [uvw] (an axis) or a plane (hkl).
enum class ElementKind { Axis = 1, Plane = 2 };
// Whether t is listed among the symmetry axes or planes of point group g (signs included).
bool SYMELEM(int g, const Triple& t, ElementKind kind);
void MESHNODES(NodeRow& row, int j, const InPlane& inplane);  // j counted from 1
void CELLNODES(NodeRow& row, int m, const Triple& c, const InPlane& inplane);
void CELLNODES2(NodeRow& row, int m, const Triple& c, const InPlane& inplane);

}  // namespace dravo
