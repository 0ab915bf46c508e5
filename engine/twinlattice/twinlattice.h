// Twin lattice analysis: the centring of the twin lattice of one pair and its classification.
#pragma once

#include "dravolimetry.h"

namespace dravo {

// Sets flag to whether (a + b) / 2 is a lattice vector: the mesh spanned by a and b is centred.
void CENTER(const Triple& a, const Triple& b, bool& flag);

// Centring letter of pair `ipair` (letters[ipair - 1]) and the index-1 flag; reduces the two
// in-plane directions and uvw in place.
void TWINLAT(float oblDeg, int nidx, int ipair, const Triple& hkl, Triple& uvw, int holog,
             bool& flag, std::vector<char>& letters, InPlane& inplane, const Output& out);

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
  const RunParams& run;      // latt, ikind, tollin
  const CellMetrics& cell;   // insym
  const InPlane& inplane;    // both directions already in TRANSIDX mode-4 form
  TwinCell& twcell;
  const Output& out;
};

// Twin-lattice blocks of one pair: cell cascade, transformation, metric, family, twin type.
void FINAL(FinalContext& ctx, const Mat3& g0, Mat3& cum, float oblDeg, int ipair, int holg,
           int& holot, int nidx, const Triple& hkl, const Triple& uvw, bool flag,
           std::vector<char>& letters, bool rhomb, int& mult);

}  // namespace dravo
