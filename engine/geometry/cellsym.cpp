// Metric symmetry of a cell from its six parameters (CELLSYM): the holohedry-like code that the
// cell report and the twin-lattice classification compare with literal values.
#include "geometry/geometry.h"

#include <cmath>

namespace dravo {

// Lengths in Angstrom within LTOL, angles in degrees within 1.05 ATOL; every comparison is
// |difference| <= tolerance. Three equal lengths that are neither cubic nor rhombohedral go on
// to the rules of step 3, so a code is always set for the cell given.
void CELLSYM(float a, float b, float c, float alpha, float beta, float gamma, int& code,
             float atol, float ltol, float& dev, bool hexr) {
  // Step 1: the angle tolerance, 0.001 degree when the product is exactly 0.
  float t = 1.05f * atol;
  if (t == 0.0f) t = 0.001f;
  auto near = [](float x, float y, float tol) { return std::abs(x - y) <= tol; };
  const bool al90 = near(alpha, 90.0f, t), be90 = near(beta, 90.0f, t), ga90 = near(gamma, 90.0f, t);

  // Step 2: three equal lengths, cubic or rhombohedral.
  if (near(a, b, ltol) && near(c, b, ltol)) {
    if (ga90 && be90 && al90) {
      code = MET_CUBIC;
      return;
    }
    if (near(gamma, beta, t) && near(beta, alpha, t)) {
      code = MET_RHOMBOHEDRAL;
      return;
    }
  }

  // Step 3: the first rule that holds decides.
  if (near(a, b, ltol) && near(gamma, 120.0f, t)) {
    code = hexr ? MET_RHOMBOHEDRAL_HEX : MET_HEXAGONAL;
    dev = std::abs(a - b);
  } else if (near(a, c, ltol) && near(beta, 120.0f, t)) {
    code = MET_HEXAGONAL;
    dev = std::abs(a - c);
  } else if (near(b, c, ltol) && near(alpha, 120.0f, t)) {
    code = MET_HEXAGONAL;
    dev = std::abs(b - c);
  } else if (al90 && be90 && ga90) {
    if (near(a, b, ltol)) {
      code = MET_TETRAGONAL;
      dev = std::abs(a - b);
    } else if (near(a, c, ltol)) {
      code = MET_TETRAGONAL;
      dev = std::abs(a - c);
    } else if (near(b, c, ltol)) {
      code = MET_TETRAGONAL;
      dev = std::abs(b - c);
    } else {
      code = MET_ORTHORHOMBIC;
    }
  } else if (al90 && ga90) {
    code = MET_MONOCLINIC_B;
  } else if (al90 && be90) {
    code = MET_MONOCLINIC_C;
  } else if (be90 && ga90) {
    code = MET_MONOCLINIC_A;
  } else {
    code = MET_TRICLINIC;
  }
}

}  // namespace dravo
