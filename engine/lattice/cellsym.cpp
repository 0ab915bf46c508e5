// Metric symmetry of a cell from its six parameters (CELLSYM): the holohedry-like code that the
// cell report and the twin-lattice classification compare with literal values.
#include "lattice/lattice.h"

#include <cmath>
#include <optional>

namespace dravo {

// Lengths in Angstrom within LTOL, angles in degrees within 1.05 ATOL; every comparison is
// |difference| <= tolerance. Each family's conditions are asked in full: a hexagonal cell has
// its two other angles at 90 degrees, and three equal lengths with three equal angles of 60
// or 109.47 degrees are the primitive cells of the cubic F and I lattices, not rhombohedral
// ones. Three equal lengths that are neither cubic nor rhombohedral go on to the rules of
// step 3, so every cell gets a code.
CellSymmetry CELLSYM(float a, float b, float c, float alpha, float beta, float gamma, float atol,
                     float ltol, bool hexr) {
  // Step 1: the angle tolerance, 0.001 degree when the product is exactly 0.
  float t = 1.05f * atol;
  if (t == 0.0f) t = 0.001f;
  auto near = [](float x, float y, float tol) { return std::abs(x - y) <= tol; };
  const bool al90 = near(alpha, 90.0f, t), be90 = near(beta, 90.0f, t), ga90 = near(gamma, 90.0f, t);

  // Step 2: three equal lengths, cubic or rhombohedral.
  if (near(a, b, ltol) && near(c, b, ltol)) {
    if (ga90 && be90 && al90) return {MET_CUBIC, std::nullopt};
    if (near(gamma, beta, t) && near(beta, alpha, t)) {
      // The angle between two of the shortest vectors of an F lattice, of an I lattice
      // (arccos(-1/3), the tetrahedral angle).
      const float fcc = 60.0f, bcc = std::acos(-1.0f / 3.0f) * RADDEG;
      for (float cubic : {fcc, bcc})
        if (near(alpha, cubic, t) && near(beta, cubic, t) && near(gamma, cubic, t))
          return {MET_CUBIC, std::nullopt};
      return {MET_RHOMBOHEDRAL, std::nullopt};
    }
  }

  // Step 3: the first rule that holds decides.
  if (near(a, b, ltol) && near(gamma, 120.0f, t) && al90 && be90)
    return {hexr ? MET_RHOMBOHEDRAL_HEX : MET_HEXAGONAL, std::abs(a - b)};
  if (near(a, c, ltol) && near(beta, 120.0f, t) && al90 && ga90)
    return {MET_HEXAGONAL, std::abs(a - c)};
  if (near(b, c, ltol) && near(alpha, 120.0f, t) && be90 && ga90)
    return {MET_HEXAGONAL, std::abs(b - c)};
  if (al90 && be90 && ga90) {
    if (near(a, b, ltol)) return {MET_TETRAGONAL, std::abs(a - b)};
    if (near(a, c, ltol)) return {MET_TETRAGONAL, std::abs(a - c)};
    if (near(b, c, ltol)) return {MET_TETRAGONAL, std::abs(b - c)};
    return {MET_ORTHORHOMBIC, std::nullopt};
  }
  if (al90 && ga90) return {MET_MONOCLINIC_B, std::nullopt};
  if (al90 && be90) return {MET_MONOCLINIC_C, std::nullopt};
  if (be90 && ga90) return {MET_MONOCLINIC_A, std::nullopt};
  return {MET_TRICLINIC, std::nullopt};
}

}  // namespace dravo
