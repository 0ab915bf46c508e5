// Twin lattice analysis: the centring of the twin lattice of one pair and its classification.
// Every routine returns what it found; the report module prints it.
#pragma once

#include <optional>
#include <vector>

#include "core/types.h"
#include "lattice/lattice.h"

namespace dravo {

// Sets flag to whether (a + b) / 2 is a lattice vector: the mesh spanned by a and b is centred.
void CENTER(const Triple& a, const Triple& b, bool& flag);

// What TWINLAT finds for one pair.
struct TwinLatticeCentring {
  char letter = 'P';          // centring letter of the cell (D1, [uvw], D2)
  bool inconsistent = false;  // the centred faces and body form no lattice (letter kept)
  bool flag = false;          // index 1 at zero obliquity, plane no mirror of the holohedry
};

// Centring letter of a pair (starting from `letter`) and the index-1 flag; reduces the two
// in-plane directions and uvw (primitive-cell indices) in place. `hkl` is the plane of the
// pair in the conventional cell, where the point group `holog` (the holohedry) acts.
TwinLatticeCentring TWINLAT(float oblDeg, int nidx, const Triple& hkl, Triple& uvw, int holog,
                            char letter, InPlane& inplane);

// The twin lattice of the plane hkl and the direction uvw (primitive-cell indices) is the set of
// crystal nodes x with h.x a multiple of the twin index n. True when the cell with the columns
// a, b, c (primitive-cell components) and the centring points of `letter` generates exactly that
// lattice; decided in integers.
bool generatesTwinLattice(const Triple& hkl, const Triple& uvw, const Triple& a, const Triple& b,
                          const Triple& c, char letter);

// The start cell of FINAL. Where the cell (D1, uvw, D2) of the reduced in-plane directions with
// the letter of TWINLAT does not generate the twin lattice (a rhombic mesh taken by its
// rectangular cell, with an even N: the nodes of layer N/2 then lie at quarter positions of that
// cell), D1 and D2 are replaced by the primitive basis (D1 + D2) / 2, (D2 - D1) / 2 of the mesh
// and `letter` by the centring of the twin lattice in the new cell; returns true then. Returns
// false, changing nothing, where the cell already generates the twin lattice (or, never met, no
// such mend applies).
bool mendTwinLatticeStart(const Triple& hkl, const Triple& uvw, InPlane& inplane, char& letter);

// Applies the cell transformation t to the twin-lattice cell; cum := cum x t; det := det(cum).
void TWINCELL(const Mat3& t, Mat3& gw, Mat3& cum, TwinCell& tw, float& det);
void KEEP(Mat3& a, const Mat3& t);  // a := a x t

// Everything FINAL reads besides its arguments.
struct FinalContext {
  const RunParams& run;      // latt, kind, tollin
  const CellMetrics& cell;   // insym
  const InPlane& inplane;    // both directions already in TRANSIDX mode-4 form
};

// The cell of the twin lattice at one stage of its standardisation: lengths (Angstrom), angles
// (degrees, as printed) and the centring letter.
struct CellStage {
  float a = 0, b = 0, c = 0;
  float alpha = 0, beta = 0, gamma = 0;
  char letter = 'P';
};

// Crystal families of the twin lattice, by the HOLOT code that names them.
struct Family {
  const char* name;  // 12 characters, as printed
  bool linear;       // the tolerance on the lengths applies (families with equal lengths)
};
// The family of code `holot`, or nullopt for a code without family line.
std::optional<Family> familyOf(int holot);

// Everything FINAL finds for one pair, in the order of its printed blocks.
struct FinalAnalysis {
  int twinIndex = 0;
  float obliquity = 0;       // degrees
  Triple plane{};            // (hkl) of the pair, conventional cell
  Triple direction{};        // [uvw] as printed (integral conventional indices where possible)
  CellStage initial;         // the cell as obtained from the pair
  std::vector<CellStage> acuteSteps;  // after each intermediate transformation for acute angles
  CellStage final;           // after the final transformation
  Mat3 transformation{};     // crystal basis -> final cell (column by column)
  bool conventionalMetric = false;  // metric given in terms of the conventional cell (flag)
  Mat3 metric{};             // metric tensor of the final cell
  float volume = 0;
  int family = 0;            // HOLOT code of the family line (after step 11)
  std::optional<NiggliCell> niggli;  // the reduced cell, when step 12 computed it
  int twinType = 0;          // 1..7: TWTYPE(twinType)
  char letter = 'P';         // final centring letter
  int holot = 0;             // HOLOT after step 12
  int cellCode = 0;          // HOLOTW: CELLSYM code of the final cell (step 9)
};

// Twin-lattice blocks of one pair: cell cascade, transformation, metric, family, twin type.
// `holg` is the holohedry whose operations tell syngonic from metric merohedry.
FinalAnalysis FINAL(const FinalContext& ctx, const Mat3& g0, float oblDeg, int holg, int holot,
                    int nidx, const Triple& hkl, const Triple& uvw, bool flag, char letter,
                    bool rhomb);

}  // namespace dravo
