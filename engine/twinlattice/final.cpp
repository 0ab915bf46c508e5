// Twin lattice classification (FINAL): the cell of the twin lattice of one pair, its
// standardisation by a fixed cascade of cell transformations, the printed blocks, the crystal
// family of the twin lattice and the name of the twin type.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "lattice/lattice.h"
#include "twinlattice/centring.h"
#include "twinlattice/twinlattice.h"

namespace dravo {

namespace {

// Where the standardisation goes once a rule has matched.
enum class Next {
  Final,   // step 8 with the cell as it stands
  Select,  // step 7.7: one TWINCELL with the matrix last filled into TWTRAN
  Obtuse,  // step 7.6-b: make beta obtuse
};

// Working state of one FINAL call: the cell, the accumulated matrix and the pair's letter.
//
// The letter follows the transformation: the centring vectors of the letter are carried through
// every change of cell (a point x of the old cell is t^-1 x in the new one), and the letter is
// read from them after each. A fixed letter per rule, or the letter kept across an axis
// exchange, would name the wrong face for some cells: with unique axis c, matrix 6 makes a B
// cell A (and matrix 2 keeps an A cell A) where the rule names C; with unique axis a, matrix 4
// makes a B cell A where the rule names C (a path that the acute-angle step leaves closed); the
// obtuse-beta matrix 15 exchanges A and I; and the axis exchanges of the special metrics (codes
// 1, 3, 4, 6, 8) and of the orthogonal cell (codes 8, 1) move the centred face to another pair
// of axes. Every rule that reads the letter reads the carried one, so the a = b rule of the
// orthogonal cell halves only a face that is centred. A rule's own letter is taken only when
// the carried set is named by no letter (never met with the matrices of the cascade: all have
// integral inverses and are applied to cells whose centring they respect), or when the pair
// came with a letter outside P, A, B, C, I, F.
struct Cascade {
  const FinalContext& ctx;
  TwinCell& twcell;
  Mat3& cum;
  char& letter;
  FinalAnalysis& found;
  CentringSet centring;
  Mat3 twtran{};
  Mat3 gw{};
  float det = 0.0f;
  char ruleLetter = 0;  // letter a "select n, letter X" rule names for its 7.7 change, 0 if none

  TwinCell& tw() { return twcell; }

  // The centring after the change of cell t, and the letter it names.
  void follow(const Mat3& t) {
    centring = transformCentring(centring, t);
    if (const char l = letterOf(centring)) letter = l;
  }
  // A rule's fixed letter after its change of cell: the carried letter holds where there is one
  // (it agrees with the rule where the rule is sound).
  void setLetter(char l) {
    if (letterOf(centring) == 0) letter = l;
  }
  // One TWINCELL with the matrix in TWTRAN.
  void twincell() {
    TWINCELL(twtran, gw, cum, twcell, det);
    follow(twtran);
  }
  // Fill TWTRAN with matrix `code` of TRMAT and apply it.
  void apply(int code) {
    twtran = TRMAT(code);
    twincell();
  }
  // Fill TWTRAN for the single change of 7.7, with the letter the rule names for it.
  void select(int code, char l = 0) {
    twtran = TRMAT(code);
    ruleLetter = l;
  }

  // The cell as it stands (angles in degrees, as printed) with its letter.
  CellStage stage() const {
    const TwinCell& t = twcell;
    return {t.a, t.b, t.c, t.alpha * RADDEG, t.beta * RADDEG, t.gamma * RADDEG, letter};
  }
};

constexpr float H = PI * 0.5f;  // a right angle in radians

// Lengths (Angstrom) and angles (radians) equal within EPS, strictly.
bool same(float x, float y) { return std::abs(x - y) < EPS; }

// Step 7.1: the code that removes acute angles, 0 when there is none to remove.
int acuteCode(const TwinCell& t) {
  const bool al = t.alpha < H, be = t.beta < H, ga = t.gamma < H;
  if (al) return ga ? TR_NA_B_NC : TR_NA_NB_C_2;
  if (be) return ga ? TR_A_NB_NC : TR_NA_NB_C_2;
  return 0;
}

// Step 7.2: the special metrics (a 120 or 60 degree angle between two equal lengths). Applies
// the matching code and returns true when the cascade ends here.
bool specialMetric(Cascade& s) {
  const TwinCell& t = s.tw();
  const float twoThirdsPi = PI * 0.6666667f, thirdPi = PI * 0.33333334f;
  if (same(t.a, t.b) && same(t.gamma, twoThirdsPi)) return true;
  if (same(t.a, t.b) && same(t.gamma, thirdPi)) return s.apply(TR_NB_A_C), true;
  if (same(t.a, t.c) && same(t.beta, twoThirdsPi)) return s.apply(TR_C_A_B), true;
  if (same(t.a, t.c) && same(t.beta, thirdPi)) return s.apply(TR_A_NC_B), true;
  if (same(t.b, t.c) && same(t.alpha, twoThirdsPi)) return s.apply(TR_B_C_A), true;
  if (same(t.b, t.c) && same(t.alpha, thirdPi)) return s.apply(TR_NC_B_A), true;
  return false;
}

// Step 7.4: an orthogonal cell. Returns true when an orthohexagonal cell was made hexagonal
// primitive and the standardisation must start again at 7.1.
bool orthogonal(Cascade& s, int& holot) {
  const TwinCell& t = s.tw();
  if (same(t.c, t.b))
    s.apply(TR_NC_B_A);
  else if (same(t.c, t.a))
    s.apply(TR_A_NC_B);
  // The tests below use the lengths and the letter after that exchange.
  if (same(t.a, t.b) && (s.letter == 'C' || s.letter == 'F')) {
    const char halved = s.letter == 'C' ? 'P' : 'I';
    s.apply(TR_HALVE_C);
    s.setLetter(halved);
    return false;
  }
  const float r3 = 1.7320508f;  // sqrt(3): b / a of an orthohexagonal cell
  // Each centred face is halved by the matrix that combines its own two axes: code 12
  // ((a + c) / 2, b, (c - a) / 2) for B and code 11 ((a - b) / 2, (a + b) / 2, c) for C, as in
  // the a = b rule above and the monoclinic rules. (Taking 11 for B and 12 for C would build
  // the cell on half-vectors that are no lattice vectors.)
  int code = 0;
  if (s.letter == 'B' && (same(t.a, t.c * r3) || same(t.c, t.a * r3)))
    code = TR_HALVE_B;
  else if (s.letter == 'C' && (same(t.a, t.b * r3) || same(t.b, t.a * r3)))
    code = TR_HALVE_C;
  else if (s.letter == 'A' && (same(t.b, t.c * r3) || same(t.c, t.b * r3)))
    code = TR_HALVE_A;
  if (code == 0) return false;
  s.apply(code);
  s.setLetter('P');
  holot = MET_HEXAGONAL;
  return true;
}

// One rule of a monoclinic setting for the letters in `letters`: either a centred face halved
// by `halve` (the cell then goes on to the obtuse-beta step, named `letter`) or the single
// change of step 7.7 selected by the setting's unique angle, `obtuse` or `acute`, with the
// letter the rule names for it (`letter`, 0 for none: the carried letter holds).
struct SettingRule {
  const char* letters;
  int halve;          // TRMAT code halving a centred face; 0: a selection
  int obtuse, acute;  // the selected TRMAT code
  char letter;
};

// Step 7.6: unique axis b. (P, C and I go on to the obtuse-beta step as they are.)
constexpr SettingRule UNIQUE_AXIS_B[] = {
    {"B", TR_HALVE_B, 0, 0, 'P'},
    {"A", 0, TR_NC_NB_NA, TR_C_B_NA, 'C'},
    {"F", TR_HALVE_B, 0, 0, 'I'},
};

// Step 7.5, unique axis c. For A and B the carried letter is C for A with matrix 6 and B with
// matrix 2, but A for B with matrix 6 and for A with matrix 2.
constexpr SettingRule UNIQUE_AXIS_C[] = {
    {"PI", 0, TR_B_C_A, TR_A_C_NB, 0},
    {"C", TR_HALVE_C_TO_B, 0, 0, 'P'},
    {"AB", 0, TR_B_C_A, TR_A_C_NB, 'C'},
    {"F", TR_HALVE_C_TO_B, 0, 0, 'I'},
};

// Step 7.5, unique axis a. For B: C with matrix 3; matrix 4 would make the cell A, but an
// acute alpha never gets here (the acute-angle step reverses it).
constexpr SettingRule UNIQUE_AXIS_A[] = {
    {"P", 0, TR_C_A_B, TR_NB_A_C, 0},
    {"A", TR_HALVE_A_TO_B, 0, 0, 'P'},
    {"B", 0, TR_C_A_B, TR_NB_A_C, 'C'},
    {"CI", 0, TR_B_NA_C, TR_NB_A_C, 0},
    {"F", TR_HALVE_A_TO_B, 0, 0, 'I'},
};

// The first rule of a setting for the cell's letter; a letter without a rule goes on to the
// obtuse-beta step as it is.
template <std::size_t N>
Next applySetting(Cascade& s, const SettingRule (&rules)[N], bool obtuse) {
  for (const SettingRule& r : rules) {
    if (std::string_view(r.letters).find(s.letter) == std::string_view::npos) continue;
    if (r.halve != 0) {
      s.apply(r.halve);
      s.setLetter(r.letter);
      return Next::Obtuse;
    }
    s.select(obtuse ? r.obtuse : r.acute, r.letter);
    return Next::Select;
  }
  return Next::Obtuse;
}

// Step 7.5: the monoclinic settings, chosen by the metric of the cell as it stands (HOLOTW)
// or by that of the idealised twin lattice (HOLOT).
Next monoclinic(Cascade& s, int holot, bool rhomb) {
  TwinCell& t = s.tw();
  t.holotw = CELLSYM(t.a, t.b, t.c, t.alpha * RADDEG, t.beta * RADDEG, t.gamma * RADDEG, EPS,
                     s.ctx.run.tollin, rhomb)
                 .code;
  // The unique angle decides the selected change: beta not acute, gamma or alpha obtuse.
  if (t.holotw == MET_MONOCLINIC_B || holot == MET_MONOCLINIC_B)
    return applySetting(s, UNIQUE_AXIS_B, !(t.beta < H));
  if (t.holotw == MET_MONOCLINIC_C || holot == MET_MONOCLINIC_C)
    return applySetting(s, UNIQUE_AXIS_C, t.gamma >= H);
  if (t.holotw == MET_MONOCLINIC_A || holot == MET_MONOCLINIC_A)
    return applySetting(s, UNIQUE_AXIS_A, t.alpha >= H);
  return Next::Final;
}

// Step 7.6-b: an obtuse beta. Code 15 is its own inverse, so a trial that makes beta larger
// is undone by applying it once more. Code 15 (-a, -b, a + c) exchanges the centrings A and I
// (keeps C): a kept trial changes the letter.
void obtuseBeta(Cascade& s) {
  float beta0 = s.tw().beta;
  if (beta0 < H) {
    s.apply(TR_NA_NB_C);
    beta0 = s.tw().beta;
  }
  s.apply(TR_OBTUSE_BETA);
  if (s.tw().beta > beta0) s.apply(TR_OBTUSE_BETA);
}

// Step 7: the standardisation cascade.
void standardise(Cascade& s, int& holot, bool rhomb) {
  // Only the orthohexagonal rule of 7.4 starts the cascade again at 7.1, and it sets the letter
  // to P, which that rule never matches (it needs A, B or C): one restart at most. The bound
  // guards the loop all the same; a cell still restarting there goes on to step 8 as it stands.
  constexpr int MAXPASSES = 10;
  for (int pass = 1; pass <= MAXPASSES; ++pass) {
    // 7.1: acute angles.
    const int code = acuteCode(s.tw());
    if (code != 0) {
      s.apply(code);
      s.found.acuteSteps.push_back(s.stage());
    }
    // 7.2: special metrics.
    if (specialMetric(s)) return;
    // 7.3: any angle 0.02 degree or more away from a right angle selects the monoclinic settings.
    const TwinCell& t = s.tw();
    const float tol = 0.02f / RADDEG;
    const bool rightAngles =
        std::abs(t.alpha - H) < tol && std::abs(t.beta - H) < tol && std::abs(t.gamma - H) < tol;
    if (rightAngles) {
      // 7.4: orthogonal and orthohexagonal cells.
      if (orthogonal(s, holot)) continue;
      return;
    }
    switch (monoclinic(s, holot, rhomb)) {
      case Next::Select:  // 7.7
        s.twincell();
        if (s.ruleLetter != 0) s.setLetter(s.ruleLetter);
        return;
      case Next::Obtuse:
        obtuseBeta(s);
        return;
      case Next::Final:
        return;
    }
  }
}

}  // namespace

std::optional<Family> familyOf(int holot) {
  // Codes 2 (triclinic), 35 (hexagonal axes of a rhombohedral lattice) and 51 (cubic) get the
  // words and tolerance forms of their neighbours; any other code has no family line.
  switch (holot) {
    case MET_TRICLINIC: return Family{"TRICLINIC   ", false};
    case MET_MONOCLINIC_B: return Family{FAMNAME(1), false};
    case MET_ORTHORHOMBIC: return Family{FAMNAME(2), false};
    case MET_TETRAGONAL: return Family{FAMNAME(3), true};
    case MET_RHOMBOHEDRAL: return Family{FAMNAME(4), true};
    case MET_RHOMBOHEDRAL_HEX:
    case MET_HEXAGONAL: return Family{FAMNAME(5), true};
    case MET_CUBIC: return Family{FAMNAME(6), true};
    default: return std::nullopt;
  }
}

FinalAnalysis FINAL(const FinalContext& ctx, const Mat3& g0, float oblDeg, int holg, int holot,
                    int nidx, const Triple& hkl, const Triple& uvw, bool flag, char letterIn,
                    bool rhomb) {
  const RunParams& run = ctx.run;
  FinalAnalysis found;
  TwinCell tw;
  Mat3 cum = IDENTITY3;
  char letter = letterIn;
  Cascade s{ctx, tw, cum, letter, found, centringOf(letter)};

  // Step 1.
  found.twinIndex = nidx;
  found.obliquity = oblDeg;
  // Step 2: initial basis (D1, [uvw], D2) in conventional components, right-handed.
  const float f = run.latt >= 1 && run.latt <= 8 ? latticeType(run.latt).c2pfact : 1.0f;
  const Triple& d1 = ctx.inplane.dir[0];
  const Triple& d2 = ctx.inplane.dir[1];
  auto basis = [f](const Triple& x, const Triple& y, const Triple& z) {
    Mat3 t{};
    for (int i = 0; i < 3; ++i) {
      t[at(i + 1, 1)] = static_cast<float>(x[i]) * f;
      t[at(i + 1, 2)] = static_cast<float>(y[i]) * f;
      t[at(i + 1, 3)] = static_cast<float>(z[i]) * f;
    }
    return t;
  };
  // The letter of TWINLAT refers to (D1, [uvw], D2); the rebuilt cell exchanges a and c, and
  // with them the centrings A and C. (The result report orients the directions first, so a run
  // never rebuilds it.)
  s.twtran = basis(d1, uvw, d2);
  if (DET3(s.twtran) < 0.0f) {
    s.twtran = basis(d2, uvw, d1);
    s.follow({0, 0, 1, 0, 1, 0, 1, 0, 0});  // (c, b, a)
  }
  cum = s.twtran;

  // Step 3.
  tw.g = METTRAN(g0, s.twtran);

  // Step 4: the printed [uvw], back to integral conventional indices when it is a multiple of
  // 1/f (remainders with the sign of the dividend, as fmod gives them).
  Triple pu = uvw;
  const float inv = 1.0f / f;
  if (std::fmod(static_cast<float>(pu[0]), inv) == 0.0f &&
      std::fmod(static_cast<float>(pu[1]), inv) == 0.0f &&
      std::fmod(static_cast<float>(pu[2]), inv) == 0.0f)
    for (int& x : pu) x = static_cast<int>(static_cast<float>(x) * f);  // truncation
  if (run.kind == ElementKind::Plane && run.latt >= 2) REDUCTION(pu);

  // Step 5.
  found.plane = hkl;
  found.direction = pu;

  // Step 6.
  LATANAL(tw);
  found.initial = s.stage();

  // Step 7.
  standardise(s, holot, rhomb);

  // Step 8: final cell and the matrix from the crystal basis to it.
  found.final = s.stage();
  found.transformation = cum;

  // Step 9: metric symmetry of the final cell; the angles stay in degrees from here on.
  LATANAL(tw);
  tw.alpha = tw.alpha * RADDEG;
  tw.beta = tw.beta * RADDEG;
  tw.gamma = tw.gamma * RADDEG;
  tw.holotw = CELLSYM(tw.a, tw.b, tw.c, tw.alpha, tw.beta, tw.gamma, EPS, run.tollin, rhomb).code;

  // Step 10: metric tensor and volume.
  found.conventionalMetric = flag;
  found.metric = tw.g;
  found.volume = std::sqrt(DET3(tw.g));

  // Step 11: family of the idealised twin lattice; the monoclinic settings share one family.
  if (holot == MET_MONOCLINIC_C || holot == MET_MONOCLINIC_A) holot = MET_MONOCLINIC_B;
  found.family = holot;

  // Step 12: a primitive twin lattice with a triclinic or monoclinic metric may hide a higher
  // symmetry that the Niggli-reduced cell shows; the obliquity is the angular tolerance.
  if (letter == 'P' && isTriclinicOrMonoclinic(tw.holotw)) {
    found.niggli = NIGGLI(tw, oblDeg, run.tollin);
    holot = std::max(holot, found.niggli->code);  // code 0 (none) raises nothing
    if (holot == MET_MONOCLINIC_C || holot == MET_MONOCLINIC_A) holot = MET_MONOCLINIC_B;
  }
  const int ht = holot;

  // Step 13: twin type. For index 1 at zero obliquity the twin operation of the element decides,
  // as in the result report of a single pair: the reflection through the plane (reflexion
  // twins) or the two-fold rotation about the direction (rotation twins) an operation of the
  // holohedry means syngonic merohedry.
  int k;
  if (nidx == 1) {
    if (oblDeg > 0.0f) {
      k = 3;
    } else {
      const Triple& elem = run.kind == ElementKind::Plane ? hkl : uvw;
      k = SYMELEM(holg, elem, run.kind) ? 1 : 2;
    }
  } else {
    // Polyholohedry: the twin lattice has the metric symmetry of the crystal. HT names every
    // monoclinic setting 9 (steps 11 and 12), so the code of the input cell is compared in the
    // same form: a crystal given with unique axis c or a (10, 11) is monoclinic like 9.
    k = 4;
    if (oblDeg > 0.0f) k += 1;
    const int in = ctx.cell.insym;
    const int insym = in == MET_MONOCLINIC_C || in == MET_MONOCLINIC_A ? MET_MONOCLINIC_B : in;
    if (insym == ht) k += 2;
  }
  found.twinType = k;
  found.letter = letter;
  found.holot = holot;
  found.cellCode = tw.holotw;
  return found;
}

}  // namespace dravo
