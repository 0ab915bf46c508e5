// Metric symmetry of a cell from its six parameters (CELLSYM): the holohedry-like code that the
// cell report and the twin-lattice classification compare with literal values.
#include "lattice/lattice.h"

#include <cmath>
#include <optional>

namespace dravo {

// Lengths in Angstrom within LTOL, angles in degrees within 1.05 ATOL; every comparison is
// |difference| <= tolerance. Three equal lengths that are neither cubic nor rhombohedral go on
// to the rules of step 3, so every cell gets a code.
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
    if (near(gamma, beta, t) && near(beta, alpha, t)) return {MET_RHOMBOHEDRAL, std::nullopt};
  }

  // Step 3: the first rule that holds decides.
  if (near(a, b, ltol) && near(gamma, 120.0f, t))
    return {hexr ? MET_RHOMBOHEDRAL_HEX : MET_HEXAGONAL, std::abs(a - b)};
  if (near(a, c, ltol) && near(beta, 120.0f, t)) return {MET_HEXAGONAL, std::abs(a - c)};
  if (near(b, c, ltol) && near(alpha, 120.0f, t)) return {MET_HEXAGONAL, std::abs(b - c)};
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
