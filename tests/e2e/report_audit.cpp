// Independent audit of an engine report (see report_audit.h). Everything here is computed in
// double precision from the six cell parameters and the lattice type of INPUT.IN; the printed
// values are compared within their print precision plus a bound on the single-precision error
// of the engine (stated at each check).
#include "report_audit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <sstream>

namespace dravo::test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180.0 / kPi;

// ---------------------------------------------------------------------------------------------
// Layout of report lines: the field lists of the report-line notation, expanded into items.

struct LayoutItem {
  char kind;  // 'X' blanks, 'T' literal text, 'I', 'F', 'A'
  int width = 0, decimals = 0;
  std::string text;
};

// Splits a field list at its top-level commas (quotes and brackets respected).
std::vector<std::string> topLevelFields(const std::string& list) {
  std::vector<std::string> out;
  std::string cur;
  int depth = 0;
  bool quoted = false;
  for (char ch : list) {
    if (ch == '\'') quoted = !quoted;  // a doubled quote toggles twice: stays inside
    if (!quoted && ch == '(') ++depth;
    if (!quoted && ch == ')') --depth;
    if (!quoted && depth == 0 && ch == ',') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

void expandLayout(const std::string& list, std::vector<LayoutItem>& items) {
  for (const std::string& f : topLevelFields(list)) {
    if (f.empty()) continue;
    if (f.front() == '\'') {  // literal, '' stands for one quote
      std::string t;
      for (size_t i = 1; i + 1 < f.size(); ++i) {
        t += f[i];
        if (f[i] == '\'' && i + 2 < f.size() && f[i + 1] == '\'') ++i;
      }
      items.push_back({'T', 0, 0, t});
      continue;
    }
    size_t i = 0;
    int repeat = 0;
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])))
      repeat = repeat * 10 + (f[i++] - '0');
    const std::string rest = f.substr(i);
    if (rest.empty()) continue;
    if (rest.front() == '(') {
      for (int r = 0; r < std::max(repeat, 1); ++r)
        expandLayout(rest.substr(1, rest.size() - 2), items);
    } else if (rest == "X") {
      items.push_back({'X', repeat, 0, ""});
    } else {
      const char kind = rest.front();
      const int width = std::atoi(rest.c_str() + 1);
      const size_t dot = rest.find('.');
      const int decimals = dot == std::string::npos ? 0 : std::atoi(rest.c_str() + dot + 1);
      for (int r = 0; r < std::max(repeat, 1); ++r) items.push_back({kind, width, decimals, ""});
    }
  }
}

size_t layoutValueCount(const std::string& list) {
  std::vector<LayoutItem> items;
  expandLayout(list, items);
  return std::count_if(items.begin(), items.end(), [](const LayoutItem& i) {
    return i.kind == 'I' || i.kind == 'F' || i.kind == 'A';
  });
}

bool numericField(const std::string& s, char kind, int decimals, double& value) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return false;
  const std::string body = s.substr(i);
  size_t j = body[0] == '-' ? 1 : 0;
  size_t digitsBefore = 0;
  while (j < body.size() && std::isdigit(static_cast<unsigned char>(body[j]))) ++j, ++digitsBefore;
  if (kind == 'I') {
    if (digitsBefore == 0 || j != body.size()) return false;
  } else {
    if (j >= body.size() || body[j] != '.') return false;
    const size_t after = body.size() - j - 1;
    if (static_cast<int>(after) != decimals) return false;
    for (size_t k = j + 1; k < body.size(); ++k)
      if (!std::isdigit(static_cast<unsigned char>(body[k]))) return false;
    if (digitsBefore + after == 0) return false;
  }
  value = std::strtod(body.c_str(), nullptr);
  return true;
}

// ---------------------------------------------------------------------------------------------
// 3x3 matrices in double precision, m[row][column].

struct Mat {
  double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};
using Vec = std::array<double, 3>;
using IVec = std::array<long long, 3>;  // exact integer triples

Mat fromColumns(const Vec& c1, const Vec& c2, const Vec& c3) {
  Mat r;
  for (int i = 0; i < 3; ++i) r.m[i][0] = c1[i], r.m[i][1] = c2[i], r.m[i][2] = c3[i];
  return r;
}
Mat mul(const Mat& x, const Mat& y) {
  Mat r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.m[i][j] += x.m[i][k] * y.m[k][j];
  return r;
}
Mat transpose(const Mat& x) {
  Mat r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = x.m[j][i];
  return r;
}
Mat absolute(const Mat& x) {
  Mat r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = std::fabs(x.m[i][j]);
  return r;
}
double det(const Mat& x) {
  const auto& m = x.m;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}
// Sum of the absolute values of the six products of the determinant: scale of its rounding.
double detScale(const Mat& x) {
  const auto& m = x.m;
  const double p[6] = {m[0][0] * m[1][1] * m[2][2], m[0][1] * m[1][2] * m[2][0],
                       m[0][2] * m[1][0] * m[2][1], m[0][2] * m[1][1] * m[2][0],
                       m[0][0] * m[1][2] * m[2][1], m[0][1] * m[1][0] * m[2][2]};
  double s = 0;
  for (double v : p) s += std::fabs(v);
  return s;
}
Mat inverse(const Mat& x) {
  const auto& m = x.m;
  const double d = det(x);
  Mat r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r.m[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / d;
    }
  return r;
}
Vec times(const Mat& x, const Vec& v) {
  Vec r{0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i] += x.m[i][k] * v[k];
  return r;
}
double dot(const Vec& x, const Vec& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; }
double quad(const Mat& g, const Vec& x) { return dot(x, times(g, x)); }
Mat congruent(const Mat& g, const Mat& t) { return mul(transpose(t), mul(g, t)); }

Mat metricOf(double a, double b, double c, double al, double be, double ga) {
  const double ca = std::cos(al / kDeg), cb = std::cos(be / kDeg), cg = std::cos(ga / kDeg);
  Mat g;
  g.m[0][0] = a * a, g.m[1][1] = b * b, g.m[2][2] = c * c;
  g.m[0][1] = g.m[1][0] = a * b * cg;
  g.m[0][2] = g.m[2][0] = a * c * cb;
  g.m[1][2] = g.m[2][1] = b * c * ca;
  return g;
}

struct CellParams {
  double a, b, c, alpha, beta, gamma;  // degrees
};
CellParams paramsOf(const Mat& g) {
  CellParams p;
  p.a = std::sqrt(g.m[0][0]), p.b = std::sqrt(g.m[1][1]), p.c = std::sqrt(g.m[2][2]);
  p.alpha = std::acos(g.m[1][2] / (p.b * p.c)) * kDeg;
  p.beta = std::acos(g.m[0][2] / (p.a * p.c)) * kDeg;
  p.gamma = std::acos(g.m[0][1] / (p.a * p.b)) * kDeg;
  return p;
}

// ---------------------------------------------------------------------------------------------
// Lattices. The crystal lattice is described by a primitive basis chosen here (columns in
// conventional coordinates), built from the centring vectors of each lattice type; indices are
// basis-independent, so the twin index does not depend on that choice.

Vec v3(double x, double y, double z) { return Vec{x, y, z}; }

Mat primitiveBasis(int latt) {
  const Vec e1 = v3(1, 0, 0), e2 = v3(0, 1, 0), e3 = v3(0, 0, 1);
  switch (latt) {
    case 2:
      return fromColumns(e1, e2, v3(0.5, 0.5, 0.5));  // I
    case 3:
      return fromColumns(v3(2.0 / 3, 1.0 / 3, 1.0 / 3), e1, e2);  // R obverse
    case 4:
      return fromColumns(v3(0, 0.5, 0.5), v3(0.5, 0, 0.5), v3(0.5, 0.5, 0));  // F
    case 5:
      return fromColumns(e1, e2, v3(0, 0.5, 0.5));  // A
    case 6:
      return fromColumns(e1, e2, v3(0.5, 0, 0.5));  // B
    case 7:
      return fromColumns(e1, v3(0.5, 0.5, 0), e3);  // C
    case 8:
      return fromColumns(v3(1.0 / 3, 2.0 / 3, 1.0 / 3), e1, e2);  // R reverse
    default:
      return fromColumns(e1, e2, e3);  // P
  }
}

// The primitive cell the report prints: the conventional-to-primitive matrices of the lattice
// types (factor times integer matrix, rows), as the program's reference tables give them.
Mat printedPrimitiveBasis(int latt) {
  static const int q[9][9] = {
      {1, 0, 0, 0, 1, 0, 0, 0, 1},    {1, 0, 0, 0, 1, 0, 0, 0, 1},  {-1, 1, 1, 1, -1, 1, 1, 1, -1},
      {2, -1, -1, 1, 1, -2, 1, 1, 1}, {0, 1, 1, 1, 0, 1, 1, 1, 0},  {2, 0, 0, 0, 1, -1, 0, 1, 1},
      {1, 0, -1, 0, 2, 0, 1, 0, 1},   {1, 1, 0, -1, 1, 0, 0, 0, 2}, {-2, 1, 1, -1, -1, 2, 1, 1, 1}};
  const double f = latt == 1 ? 1.0 : (latt == 3 || latt == 8) ? 1.0 / 3 : 0.5;
  Mat t;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t.m[i][j] = f * q[latt][3 * i + j];
  return t;
}

long long gcdll(long long x, long long y) { return std::gcd(std::llabs(x), std::llabs(y)); }

bool nearInteger(double x, double tol = 1e-6) { return std::fabs(x - std::round(x)) < tol; }

// A rational vector (denominators 1, 2, 3, 6) made into the coprime integer triple along it.
std::array<long long, 3> primitiveTriple(const Vec& v) {
  std::array<long long, 3> r;
  for (int i = 0; i < 3; ++i) r[i] = std::llround(6.0 * v[i]);
  const long long g = gcdll(gcdll(r[0], r[1]), r[2]);
  if (g != 0)
    for (auto& x : r) x /= g;
  return r;
}

// Twin index of a plane and a direction given by conventional indices: N = |h'.u'| with h', u'
// the coprime primitive-cell indices, and N/2 when N is even.
struct TwinIndex {
  long long n = 0, index = 0;
};
TwinIndex twinIndexOf(int latt, const Vec& hkl, const Vec& uvw) {
  const Mat p = primitiveBasis(latt);
  const auto h = primitiveTriple(times(transpose(p), hkl));  // plane: h'_j = h . p_j
  const auto u = primitiveTriple(times(inverse(p), uvw));    // direction: u = P u'
  TwinIndex t;
  t.n = std::llabs(h[0] * u[0] + h[1] * u[1] + h[2] * u[2]);
  t.index = t.n % 2 == 0 ? t.n / 2 : t.n;
  return t;
}

// Lattice points per cell and the centring vectors of a letter.
std::vector<Vec> centringOf(char letter) {
  switch (letter) {
    case 'A':
      return {v3(0, 0.5, 0.5)};
    case 'B':
      return {v3(0.5, 0, 0.5)};
    case 'C':
      return {v3(0.5, 0.5, 0)};
    case 'I':
      return {v3(0.5, 0.5, 0.5)};
    case 'F':
      return {v3(0, 0.5, 0.5), v3(0.5, 0, 0.5), v3(0.5, 0.5, 0)};
    default:
      return {};
  }
}
int multOf(char letter) { return 1 + static_cast<int>(centringOf(letter).size()); }

// Basis of the two-dimensional lattice of crystal lattice vectors lying in the plane hkl
// (conventional indices), in conventional coordinates: the coprime primitive plane h', two
// integer vectors m1, m2 with h'.m = 0 and m1 x m2 = +-h' (a primitive mesh), by a bounded search.
// A basis of the plane's mesh: coprime integer vectors m1, m2 with h.m = 0 and m1 x m2 = +-h
// (h coprime), by a bounded search in primitive coordinates.
bool meshBasis(const IVec& h, IVec& m1, IVec& m2) {
  const long long lim = 2 * std::max({std::llabs(h[0]), std::llabs(h[1]), std::llabs(h[2])}) + 1;
  std::vector<IVec> in;
  for (long long x = -lim; x <= lim; ++x)
    for (long long y = -lim; y <= lim; ++y)
      for (long long z = -lim; z <= lim; ++z)
        if ((x || y || z) && h[0] * x + h[1] * y + h[2] * z == 0) in.push_back({x, y, z});
  for (size_t i = 0; i < in.size(); ++i)
    for (size_t j = i + 1; j < in.size(); ++j) {
      const IVec& a = in[i];
      const IVec& b = in[j];
      const IVec c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
      if (c == h || c == IVec{-h[0], -h[1], -h[2]}) {
        m1 = a, m2 = b;
        return true;
      }
    }
  return false;
}

bool planeMesh(int latt, const Vec& hkl, Vec& m1, Vec& m2) {
  const Mat p = primitiveBasis(latt);
  IVec a, b;
  if (!meshBasis(primitiveTriple(times(transpose(p), hkl)), a, b)) return false;
  m1 = times(p, v3(a[0], a[1], a[2]));
  m2 = times(p, v3(b[0], b[1], b[2]));
  return true;
}

// The shortest lattice vector along the direction uvw (conventional indices), conventional
// coordinates.
Vec latticeVectorAlong(int latt, const Vec& uvw) {
  const Mat p = primitiveBasis(latt);
  const auto u = primitiveTriple(times(inverse(p), uvw));
  return times(p, v3(u[0], u[1], u[2]));
}

// The three successive minima of the lattice with metric g (enumeration with coefficients up to
// 6 in that basis: enough for the nearly orthogonal twin-lattice cells of the report).
std::array<double, 3> successiveMinima(const Mat& g) {
  std::vector<std::pair<double, Vec>> v;
  for (int x = -6; x <= 6; ++x)
    for (int y = -6; y <= 6; ++y)
      for (int z = -6; z <= 6; ++z)
        if (x || y || z) v.push_back({quad(g, v3(x, y, z)), v3(x, y, z)});
  std::sort(v.begin(), v.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
  std::array<double, 3> out{0, 0, 0};
  std::vector<Vec> chosen;
  for (const auto& [len2, x] : v) {
    if (chosen.size() == 1) {
      const Vec& a = chosen[0];
      const Vec c{a[1] * x[2] - a[2] * x[1], a[2] * x[0] - a[0] * x[2], a[0] * x[1] - a[1] * x[0]};
      if (c[0] == 0 && c[1] == 0 && c[2] == 0) continue;
    } else if (chosen.size() == 2) {
      if (std::fabs(det(fromColumns(chosen[0], chosen[1], x))) < 0.5) continue;
    }
    out[chosen.size()] = std::sqrt(len2);
    chosen.push_back(x);
    if (chosen.size() == 3) break;
  }
  return out;
}

// The twin lattice of a pair: the primitive mesh of the plane and the lattice vector u along
// the direction; N = |h'.u'| layers of the plane lie between the origin and u, and for an even
// N the crystal point of layer N/2, (u + m)/2 with m a mesh vector, completes it (index N/2).
struct TwinLattice {
  Mat basis;  // columns in conventional coordinates
  long long index = 0;
};
bool twinLatticeOf(int latt, const Vec& hkl, const Vec& uvw, TwinLattice& tl) {
  Vec m1, m2;
  if (!planeMesh(latt, hkl, m1, m2)) return false;
  const Vec u = latticeVectorAlong(latt, uvw);
  const TwinIndex t = twinIndexOf(latt, hkl, uvw);
  Vec gen = u;
  if (t.n % 2 == 0) {
    const Mat pinv = inverse(primitiveBasis(latt));
    const Vec ms[3] = {m1, m2, v3(m1[0] + m2[0], m1[1] + m2[1], m1[2] + m2[2])};
    for (const Vec& m : ms) {
      const Vec half = v3((u[0] + m[0]) / 2, (u[1] + m[1]) / 2, (u[2] + m[2]) / 2);
      const Vec f = times(pinv, half);
      if (nearInteger(f[0]) && nearInteger(f[1]) && nearInteger(f[2])) {
        gen = half;
        break;
      }
    }
  }
  tl.basis = fromColumns(m1, m2, gen);
  tl.index = t.index;
  return true;
}

// The points of the twin lattice inside the cell whose vectors are the columns of `cell`, as
// fractional coordinates, and the centring letter they make: P, A, B, C, I, F, '?' for a set no
// letter names, '-' when a cell vector is not in the twin lattice.
char centringIn(const Mat& cell, const TwinLattice& tl, std::string& points) {
  const Mat inTl = mul(inverse(tl.basis), cell);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!nearInteger(inTl.m[i][j])) return '-';
  const long long count = std::llround(std::fabs(det(inTl)));
  const Mat toCell = inverse(cell);
  std::vector<Vec> residues;
  auto add = [&](const Vec& f) {
    Vec r;
    for (int i = 0; i < 3; ++i) {  // fractions with denominators up to 24, in [0, 1)
      r[i] = std::round(24 * (f[i] - std::floor(f[i] + 1e-9))) / 24;
      if (r[i] >= 1) r[i] = 0;
    }
    for (const Vec& q : residues)
      if (std::fabs(q[0] - r[0]) < 1e-6 && std::fabs(q[1] - r[1]) < 1e-6 &&
          std::fabs(q[2] - r[2]) < 1e-6)
        return;
    residues.push_back(r);
  };
  // Combinations k of the twin-lattice basis with 0 <= k_i < count cover every class.
  for (long long x = 0; x < count; ++x)
    for (long long y = 0; y < count; ++y)
      for (long long z = 0; z < count; ++z) add(times(toCell, times(tl.basis, v3(x, y, z))));
  std::sort(residues.begin(), residues.end());
  std::ostringstream s;
  for (const Vec& r : residues) s << "(" << r[0] << "," << r[1] << "," << r[2] << ")";
  points = s.str();
  for (char letter : std::string("PABCIF")) {
    std::vector<Vec> want{v3(0, 0, 0)};
    for (const Vec& c : centringOf(letter)) want.push_back(c);
    std::sort(want.begin(), want.end());
    if (want.size() != residues.size()) continue;
    bool same = true;
    for (size_t i = 0; i < want.size(); ++i)
      for (int k = 0; k < 3; ++k) same = same && std::fabs(want[i][k] - residues[i][k]) < 1e-6;
    if (same) return letter;
  }
  return '?';
}

// Nearest fraction p/q with q <= 24 within 6e-5 of a value printed with four decimals.
bool simpleFraction(double printed, long long& num, long long& den) {
  for (int q = 1; q <= 24; ++q) {
    const double p = std::round(printed * q);
    if (std::fabs(printed - p / q) <= 6e-5) {
      num = static_cast<long long>(p), den = q;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The exact check of a printed twin-lattice cell, in integers only. The printed matrix M (exact
// fractions K / D) and the letter describe the lattice M (Z^3 + centring vectors). It is the twin
// lattice of the pair exactly when
//   (a) the cell vectors and the centring vectors M t of the letter are crystal lattice vectors,
//   (b) the primitive mesh of the plane and the lattice vector along the row lie in it, and
//   (c) det(M) x (nodes of the crystal cell) / MULT = n, the twin index:
// (a) puts it inside the crystal lattice, (b) makes it contain the lattice of index N spanned by
// the mesh and the row, and between these two the only lattice of index n is the twin lattice
// (for an even N, the one lattice of index 2 over the mesh and the row inside the crystal
// lattice is the one that adds the nodes of layer N/2).

struct IMat {
  long long m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};

IMat imul(const IMat& x, const IMat& y) {
  IMat r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.m[i][j] += x.m[i][k] * y.m[k][j];
  return r;
}
IVec itimes(const IMat& x, const IVec& v) {
  IVec r{0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i] += x.m[i][k] * v[k];
  return r;
}
long long idet(const IMat& x) {
  const auto& m = x.m;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}
IMat adjugate(const IMat& x) {
  const auto& m = x.m;
  IMat r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r.m[i][j] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
    }
  return r;
}
long long floorMod(long long x, long long m) { return ((x % m) + m) % m; }
IVec coprime(IVec v) {
  const long long g = gcdll(gcdll(v[0], v[1]), v[2]);
  if (g != 0)
    for (auto& x : v) x /= g;
  return v;
}

// Six times the primitive basis of primitiveBasis (columns, conventional coordinates).
IMat primitiveBasis6(int latt) {
  const Mat p = primitiveBasis(latt);
  IMat r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = std::llround(6 * p.m[i][j]);  // k/6 exactly
  return r;
}

// Primitive coordinates of the crystal lattice in integers: the inverse of the primitive basis
// is integral (the conventional basis vectors are lattice vectors), and a conventional cell
// holds 1 / |det P| nodes.
struct ExactLattice {
  IMat p6, pinv;
  long long nodesPerCell = 1;
  bool ok = false;
};
ExactLattice exactLattice(int latt) {
  ExactLattice e;
  e.p6 = primitiveBasis6(latt);
  const long long d6 = idet(e.p6);  // 216 det P
  if (d6 == 0 || 216 % std::llabs(d6) != 0) return e;
  e.nodesPerCell = 216 / std::llabs(d6);
  const IMat adj = adjugate(e.p6);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if ((6 * adj.m[i][j]) % d6 != 0) return e;
      e.pinv.m[i][j] = 6 * adj.m[i][j] / d6;
    }
  e.ok = true;
  return e;
}


// The coprime primitive-cell indices of a plane and a direction given by conventional indices.
IVec primitivePlane(const ExactLattice& e, const Vec& hkl) {
  IVec h6{0, 0, 0};  // h'_j = h . p_j, times 6
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) h6[j] += std::llround(hkl[i]) * e.p6.m[i][j];
  return coprime(h6);
}
IVec primitiveDirection(const ExactLattice& e, const Vec& uvw) {
  return coprime(
      itimes(e.pinv, IVec{std::llround(uvw[0]), std::llround(uvw[1]), std::llround(uvw[2])}));
}

// The exact check (a) to (c) above; an empty text when it holds, otherwise what fails. `num` and
// `den` are the printed matrix as fractions.
std::string exactTwinLatticeCheck(int latt, const Vec& hkl, const Vec& uvw,
                                  const long long num[3][3], const long long den[3][3],
                                  char letter) {
  const ExactLattice e = exactLattice(latt);
  if (!e.ok) return "no integral primitive basis";
  const IVec h = primitivePlane(e, hkl), u = primitiveDirection(e, uvw);
  const long long bigN = std::llabs(h[0] * u[0] + h[1] * u[1] + h[2] * u[2]);
  const long long n = bigN % 2 == 0 ? bigN / 2 : bigN;
  IVec m1, m2;
  if (n == 0 || !meshBasis(h, m1, m2)) return "no mesh or no twin index";
  // M = K / D with one denominator, and R = P^-1 K: the cell in primitive coordinates times D.
  long long d = 1;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) d = std::lcm(d, den[i][j]);
  IMat k;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) k.m[i][j] = num[i][j] * (d / den[i][j]);
  const IMat r = imul(e.pinv, k);
  // Centring vectors t as doubled integer coordinates 2t; the origin stands for the cell.
  std::vector<IVec> twice{{0, 0, 0}};
  for (const Vec& t : centringOf(letter))
    twice.push_back({std::llround(2 * t[0]), std::llround(2 * t[1]), std::llround(2 * t[2])});
  const long long mult = static_cast<long long>(twice.size());
  // (a): R e_j = 0 mod D, and R (2t) = 0 mod 2D.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (floorMod(r.m[i][j], d) != 0) return "a cell vector is no crystal lattice vector";
  for (size_t c = 1; c < twice.size(); ++c) {
    const IVec x = itimes(r, twice[c]);
    for (long long xi : x)
      if (floorMod(xi, 2 * d) != 0) return "a centring vector is no crystal lattice vector";
  }
  // (c): |det R| / D^3 = |det M| x nodes per crystal cell = MULT x n.
  const long long dr = idet(r);
  if (std::llabs(dr) != mult * n * d * d * d)
    return "det(M) x nodes of the crystal cell / MULT is " + std::to_string(std::llabs(dr)) + "/" +
           std::to_string(mult * d * d * d) + ", not the twin index " + std::to_string(n);
  // (b): y = (R / D)^-1 z = D adj(R) z / det R lies in Z^3 + t for one of the centring vectors:
  // 2 D adj(R) z - (2t) det R = 0 mod 2 det R.
  const IMat adj = adjugate(r);
  const IVec rowAndMesh[3] = {u, m1, m2};
  for (const IVec& z : rowAndMesh) {
    const IVec w = itimes(adj, z);
    bool inside = false;
    for (const IVec& t2 : twice) {
      bool all = true;
      for (int i = 0; i < 3; ++i)
        all = all && floorMod(2 * d * w[i] - t2[i] * dr, 2 * dr) == 0;
      inside = inside || all;
    }
    if (!inside) return "the mesh or the row is not in the printed lattice";
  }
  return "";
}

// Whether the plane's mesh is rhombic (centred rectangular, neither square nor hexagonal), as
// the in-plane search sees it: after a Gauss reduction, two equal lengths among m1, m2, m2 - m1
// (m1.m2 >= 0). Relative tolerance 1e-6: the sweep's meshes are rhombic by symmetry.
bool rhombicMesh(const Mat& gprim, const IVec& h) {
  IVec i1, i2;
  if (!meshBasis(h, i1, i2)) return false;
  Vec a = v3(i1[0], i1[1], i1[2]), b = v3(i2[0], i2[1], i2[2]);
  for (int step = 0; step < 100; ++step) {
    if (quad(gprim, b) < quad(gprim, a)) std::swap(a, b);
    const double mu = std::round(dot(a, times(gprim, b)) / quad(gprim, a));
    if (mu == 0) break;
    for (int i = 0; i < 3; ++i) b[i] -= mu * a[i];
  }
  if (dot(a, times(gprim, b)) < 0)
    for (double& x : b) x = -x;
  const double la = quad(gprim, a), lb = quad(gprim, b);
  const Vec c = v3(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
  const double lc = quad(gprim, c);
  auto eq = [](double x, double y) { return std::fabs(x - y) <= 1e-6 * std::max(x, y); };
  const bool square = eq(la, lb) && std::fabs(dot(a, times(gprim, b))) <= 1e-6 * la;
  const bool hexagonal = eq(la, lb) && eq(lb, lc);
  return (eq(la, lb) || eq(lb, lc)) && !square && !hexagonal;
}

// Classification of the input cell the way the program names it (metric symmetry codes):
// angles compared within 1.05 x 0.001 degree, lengths exactly.
int inputSymmetryCode(const AuditRecord& r, bool rhomb) {
  const double t = 1.05e-3;
  auto eq = [](double x, double y) { return x == y; };
  auto right = [&](double x) { return std::fabs(x - 90) <= t; };
  if (eq(r.a, r.b) && eq(r.c, r.b)) {
    if (right(r.alpha) && right(r.beta) && right(r.gamma)) return 51;
    if (std::fabs(r.gamma - r.beta) <= t && std::fabs(r.beta - r.alpha) <= t) return 36;
  }  // otherwise the rules below (this program always sets a code)
  if (eq(r.a, r.b) && std::fabs(r.gamma - 120) <= t) return rhomb ? 35 : 46;
  if (eq(r.a, r.c) && std::fabs(r.beta - 120) <= t) return 46;
  if (eq(r.b, r.c) && std::fabs(r.alpha - 120) <= t) return 46;
  if (right(r.alpha) && right(r.beta) && right(r.gamma))
    return (eq(r.a, r.b) || eq(r.a, r.c) || eq(r.b, r.c)) ? 24 : 16;
  if (right(r.alpha) && right(r.gamma)) return 9;
  if (right(r.alpha) && right(r.beta)) return 10;
  if (right(r.beta) && right(r.gamma)) return 11;
  return 2;
}

// The printed transformation matrix as exact fractions num / den.
struct ExactMatrix {
  long long num[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  long long den[3][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
};

// ---------------------------------------------------------------------------------------------
// The audit proper: a cursor over the report lines of one record.

const std::string kFrame = "  /_/_/_/_/_/_/_/_/_/_/_/_/_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\";

struct Auditor {
  const std::vector<std::string>& lines;
  AuditSummary& sum;
  AuditRecord rec;
  size_t pos = 0, end = 0;
  int latt = 1;  // lattice type as the element loop sees it (1 for rhombohedral axes)
  bool rhombAxes = false, rhomb = false;
  Mat g, gr;  // direct and reciprocal metric of the input cell
  double vconv = 0, vprim = 0;

  Auditor(const std::vector<std::string>& l, AuditSummary& s) : lines(l), sum(s) {}

  void fail(size_t line, const std::string& what) {
    std::ostringstream s;
    s << "line " << line + 1 << ": " << what;
    if (line < lines.size()) s << "\n    [" << lines[line] << "]";
    sum.failures.push_back(s.str());
  }
  void skipBlank() {
    while (pos < end && lines[pos].empty()) ++pos;
  }
  // The next non-empty line must have the layout, with a value for every field unless
  // `fewer` allows less; its values are returned.
  bool take(const std::string& layout, std::vector<LayoutValue>& v, const std::string& what,
            bool fewer = false) {
    skipBlank();
    if (pos < end && matchLayout(lines[pos], layout, &v) &&
        (fewer ? !v.empty() || layoutValueCount(layout) == 0
               : v.size() == layoutValueCount(layout))) {
      ++pos;
      return true;
    }
    fail(pos, "expected " + what);
    return false;
  }
  bool peek(const std::string& layout, std::vector<LayoutValue>* v = nullptr) {
    size_t p = pos;
    while (p < end && lines[p].empty()) ++p;
    return p < end && matchLayout(lines[p], layout, v);
  }
  bool peekPrefix(const std::string& prefix) {
    size_t p = pos;
    while (p < end && lines[p].empty()) ++p;
    return p < end && lines[p].compare(0, prefix.size(), prefix) == 0;
  }

  // |printed - exact| within half a unit of the last printed digit plus `extra`.
  void near(size_t line, const std::string& what, double printed, double exact, int decimals,
            double extra) {
    const double tol = 0.5 * std::pow(10.0, -decimals) + extra + 1e-12;
    if (!(std::fabs(printed - exact) <= tol)) {
      std::ostringstream s;
      s.precision(10);
      s << what << ": printed " << printed << ", re-derived " << exact << " (tolerance " << tol
        << ")";
      fail(line, s.str());
    }
  }

  void header();
  void cellReport();
  void tensorBlock(const std::string& heading, const Mat& expect, const char* rowLayout, int dec,
                   const char* volLayout, double volume);
  void elements();
  void element(size_t stop, bool banner);
  void pairAnalysis(size_t stop, int k, const Vec& hkl, const Vec& uvw, int index, double obl);
  void finalBlock(int pairNo, const Vec& hkl, const Vec& uvw, int index, double obl);
  bool metricBlock(const Mat& cum, const std::vector<LayoutValue>& cell, size_t cellLine);
  void twinLatticeCheck(int pairNo, const Vec& hkl, const Vec& uvw, int index, const Mat& cum,
                        const ExactMatrix& exact, char letter, double vcell, size_t matLine);
  std::string familyLines(double obl);
  bool niggliCell(char letter, const Mat& gt, double vcell);
  void twinningType(int index, double obl, const std::string& family, bool niggli);
};

void Auditor::header() {
  std::vector<LayoutValue> v;
  if (lines[pos] != kFrame) fail(pos, "expected the frame line of the run header");
  ++pos;
  ++pos;  // title, free text
  take("2X,'Point Group: ',A5,' Bravais lattice type: ',A1,2X,A25", v, "point group line");
  if (take("2X,'a = ',F10.4,' b = ',F10.4,' c = ',F10.4", v, "cell lengths line")) {
    near(pos - 1, "a", v[0].number, rec.a, 4, 0);
    near(pos - 1, "b", v[1].number, rec.b, 4, 0);
    near(pos - 1, "c", v[2].number, rec.c, 4, 0);
  }
  if (take("2X,'alpha = ',F7.3,' beta = ',F7.3,' gamma = ',F7.3", v, "cell angles line")) {
    near(pos - 1, "alpha", v[0].number, rec.alpha, 3, 0);
    near(pos - 1, "beta", v[1].number, rec.beta, 3, 0);
    near(pos - 1, "gamma", v[2].number, rec.gamma, 3, 0);
  }
  const bool single = rec.idxmin[0] == rec.idxmax[0] && rec.idxmin[1] == rec.idxmax[1] &&
                      rec.idxmin[2] == rec.idxmax[2];
  if (single) {
    take(rec.ikind != 0 ? "2X,'TWIN AXIS analyzed: [',3I4,']'"
                        : "2X,'TWIN PLANE analyzed: (',3I4,')'",
         v, "element line");
  } else {
    take(rec.ikind != 0 ? "2X,'possible TWIN AXES explored'" : "2X,'possible TWIN PLANES explored'",
         v, "range line");
    if (take(rec.ikind != 0 ? "2X,'from [',3I4,'] to [',3I4,'] '"
                            : "2X,'from (',3I4,') to (',3I4,') '",
             v, "range bounds"))
      for (int k = 0; k < 3; ++k)
        if (v[k].number != rec.idxmin[k] || v[3 + k].number != rec.idxmax[k])
          fail(pos - 1, "range bounds as read");
    take("2X,'(most POSITIVE indices chosen)'", v, "range note");
  }
  if (take("2X,'in the region LAMBDA (',I3,',',F4.1,' -',F4.1,')'", v, "region line")) {
    if (v[0].number != rec.nmax) fail(pos - 1, "region limit as read");
    near(pos - 1, "omega1", v[1].number, std::fabs(rec.omega1), 1, 0);
    near(pos - 1, "omega2", v[2].number, rec.omega2, 1, 0);
  }
  if (pos >= end || lines[pos] != kFrame)
    fail(pos, "expected the closing frame line of the run header");
  ++pos;
}

void Auditor::tensorBlock(const std::string& heading, const Mat& expect, const char* rowLayout,
                          int dec, const char* volLayout, double volume) {
  std::vector<LayoutValue> v;
  if (!take("2X,'" + heading + "'", v, heading)) return;
  const double scale =
      std::max({std::fabs(expect.m[0][0]), std::fabs(expect.m[1][1]), std::fabs(expect.m[2][2])});
  for (int i = 0; i < 3; ++i) {
    if (!take(rowLayout, v, "tensor row")) return;
    // Single-precision products of the cell parameters: 2e-6 of the largest diagonal element.
    for (int j = 0; j < 3; ++j)
      near(pos - 1, heading, v[j].number, expect.m[i][j], dec, 2e-6 * scale);
  }
  if (take(volLayout, v, "volume line"))
    near(pos - 1, "volume", v[0].number, volume, dec, 4e-6 * volume);
}

void Auditor::cellReport() {
  tensorBlock("Direct metric tensor of the input cell", g, "2X,3(F10.3,3X)", 3,
              "2X,'Volume: ',F20.3", vconv);
  std::vector<LayoutValue> v;
  auto paramLines = [&](const std::string& title, const std::string& l1, const std::string& l2,
                        const CellParams& p, int dec) {
    if (!take("2X,'" + title + "'", v, title)) return;
    if (take(l1, v, "parameter lengths")) {
      // Lengths from square roots of single-precision metrics: 2e-6 relative.
      near(pos - 1, title, v[0].number, p.a, dec, 2e-6 * p.a);
      near(pos - 1, title, v[1].number, p.b, dec, 2e-6 * p.b);
      near(pos - 1, title, v[2].number, p.c, dec, 2e-6 * p.c);
    }
    if (take(l2, v, "parameter angles")) {
      // Arc cosines in single precision: 0.0005 degree.
      near(pos - 1, title, v[0].number, p.alpha, 3, 5e-4);
      near(pos - 1, title, v[1].number, p.beta, 3, 5e-4);
      near(pos - 1, title, v[2].number, p.gamma, 3, 5e-4);
    }
  };
  const bool centred = latt > 1;
  const Mat tp = printedPrimitiveBasis(latt);
  const Mat gp = congruent(g, tp), grp = inverse(gp);
  if (centred) {
    tensorBlock("Direct metric tensor of the primitive cell", gp, "2X,3(F10.3,3X)", 3,
                "2X,'Volume: ',F20.3", vprim);
    paramLines("Parameters of the primitive cell: ", "2X,'a = ',F10.4,' b = ',F10.4,' c = ',F10.4",
               "2X,'alpha = ',F7.3,' beta = ',F7.3,' gamma = ',F7.3", paramsOf(gp), 4);
  }
  tensorBlock("Reciprocal metric tensor of the input cell", gr, "2X,3(F10.6,3X)", 6,
              "2X,'Volume: ',F20.6", 1 / vconv);
  paramLines("Parameters of the reciprocal conventional cell: ",
             "2X,'a* = ',F10.7,' b* = ',F10.7,' c* = ',F10.7",
             "2X,'alpha* = ',F7.3,' beta* = ',F7.3,' gamma* = ',F7.3", paramsOf(gr), 7);
  if (centred) {
    tensorBlock("Reciprocal metric tensor of the primitive cell", grp, "2X,3(F10.6,3X)", 6,
                "2X,'Volume: ',F20.6", 1 / vprim);
    paramLines("Parameters of the reciprocal primitive cell: ",
               "2X,'a* = ',F10.7,' b* = ',F10.7,' c* = ',F10.7",
               "2X,'alpha* = ',F7.3,' beta* = ',F7.3,' gamma* = ',F7.3", paramsOf(grp), 7);
  }
}

bool isSymmetryMessage(const std::string& l) {
  return matchLayout(l, "2X,'THE PLANE (',3I3,') IS A SYMMETRY PLANE FOR THE GROUP ',A5") ||
         matchLayout(l, "2X,'THE AXIS [',3I3,'] IS A SYMMETRY AXIS FOR THE GROUP ',A5");
}

void Auditor::elements() {
  const bool single = rec.idxmin[0] == rec.idxmax[0] && rec.idxmin[1] == rec.idxmax[1] &&
                      rec.idxmin[2] == rec.idxmax[2];
  const std::string bannerLayout =
      rec.ikind != 0 ? "5X,'NOW ANALYZING AXIS [',3I4,']'" : "5X,'NOW ANALYZING PLANE (',3I4,')'";
  std::vector<size_t> banners;
  for (size_t i = pos; i < end; ++i)
    if (matchLayout(lines[i], bannerLayout)) banners.push_back(i);
  if (single) {
    if (!banners.empty()) fail(banners[0], "a single-element record writes no banner");
    skipBlank();
    if (pos < end && isSymmetryMessage(lines[pos])) {  // the element itself is a symmetry element
      ++pos;
      skipBlank();
      if (pos != end) fail(pos, "nothing follows the symmetry message of a single element");
      return;
    }
    element(end, false);
    return;
  }
  // Before the first banner only symmetry messages of dropped elements.
  for (; pos < (banners.empty() ? end : banners[0] - 1); ++pos)
    if (!lines[pos].empty() && !isSymmetryMessage(lines[pos]))
      fail(pos, "unexpected line before the first element");
  for (size_t b = 0; b < banners.size(); ++b) {
    pos = banners[b] - 1;
    element(b + 1 < banners.size() ? banners[b + 1] - 1 : end, true);
  }
}

void Auditor::element(size_t stop, bool banner) {
  std::vector<LayoutValue> v;
  const size_t saveEnd = end;
  end = stop;
  if (banner) {
    take("2X,'########################################'", v, "banner frame");
    ++pos;  // NOW ANALYZING line, found by the caller
    take("2X,'########################################'", v, "banner frame");
  }
  bool itls = false;
  if (peek("2X,'i-TLS (intrinsic TLS) TWINNING'")) {
    take("2X,'i-TLS (intrinsic TLS) TWINNING'", v, "i-TLS line");
    itls = true;
    ++sum.itls;
  }
  if (peekPrefix("  EXPLORATION REGION FIXED"))
    take("2X,'EXPLORATION REGION FIXED TO LAMBDA (',I3,',',F5.1,')'", v, "fixed region line");
  if (peekPrefix("  EXPLORATION STOPPED"))
    take(
        "2X,'EXPLORATION STOPPED BECAUSE A SUBLATTICE WITH OBLIQUITY LOWER THAN ',F5.2,' WAS "
        "FOUND'",
        v, "stop line");
  const char* kNone = rec.ikind != 0 ? "2X,'NO RATIONAL ELEMENT (QUASI)-NORMAL TO [',3I4,'] FOUND "
                                       "IN THE REGION LAMBDA(',I3,',',F4.1,')'"
                                     : "2X,'NO RATIONAL ELEMENT (QUASI)-NORMAL TO (',3I4,') FOUND "
                                       "IN THE REGION LAMBDA(',I3,',',F4.1,')'";
  ++sum.elements;
  if (peek(kNone)) {
    take(kNone, v, "no-result message");
    // The plane variant carries a doubled quote: it prints one apostrophe.
    take(rec.ikind != 0 ? "2X,'TRY ','TO INCREASE THOSE LIMITS IF YOU THINK THAT THIS IS A "
                          "POSSIBLE TWIN ELEMENT'"
                        : "2X,'TRY ''TO INCREASE THOSE LIMITS IF YOU THINK THAT THIS IS A POSSIBLE "
                          "TWIN ELEMENT'",
         v, "no-result advice");
    ++sum.noResult;
  } else {
    int npairs = 0;
    skipBlank();
    if (pos < end && lines[pos] == "  Pair of twin elements located")
      npairs = 1;
    else if (pos < end && lines[pos] == "  Pairs of twin elements located")
      npairs = 2;
    if (npairs == 0) {
      fail(pos, "an analysed element needs its pair list or the no-result message");
      end = saveEnd;
      pos = stop;
      return;
    }
    ++pos;
    struct Pair {
      Vec hkl, uvw;
      int index;
      double obl;
    };
    std::vector<Pair> pairs;
    while (peek("3X,'No. ',I3,' (hkl) = ',3I4")) {
      Pair p;
      take("3X,'No. ',I3,' (hkl) = ',3I4", v, "pair number");
      if (v[0].number != static_cast<double>(pairs.size() + 1))
        fail(pos - 1, "pairs are numbered from 1");
      p.hkl = v3(v[1].number, v[2].number, v[3].number);
      if (!take("10X,' [uvw] = ',3I4", v, "pair direction")) break;
      p.uvw = v3(v[0].number, v[1].number, v[2].number);
      if (!take("10X,' Twin index: ',I3,' Obliquity:',F6.2", v, "pair twin index")) break;
      p.index = static_cast<int>(v[0].number);
      p.obl = v[1].number;
      const size_t at = pos - 1;
      // Obliquity: the angle between [uvw] and the normal of (hkl), cos = |h.u| / (|u| |h*|).
      const double cosw =
          std::fabs(dot(p.hkl, p.uvw)) / std::sqrt(quad(g, p.uvw) * quad(gr, p.hkl));
      const double w = std::acos(std::min(1.0, cosw)) * kDeg;
      // Print precision 0.005 plus 0.006 for single-precision rounding, plus the angle error a
      // cosine off by 5e-7 (a few single-precision units) makes: large only near 0 degrees.
      const double dc = 5e-7;
      const double wFloat = std::max(std::acos(std::max(-1.0, cosw - dc)) * kDeg - w,
                                     w - std::acos(std::min(1.0, cosw + dc)) * kDeg);
      near(at, "obliquity", p.obl, w, 2, 0.006 + wFloat);
      if (itls && pairs.empty()) near(at, "i-TLS obliquity", p.obl, 0.0, 2, 0.0);
      const TwinIndex t = twinIndexOf(latt, p.hkl, p.uvw);
      if (t.index != p.index)
        fail(at, "twin index re-derived from the indices is " + std::to_string(t.index));
      pairs.push_back(p);
      ++sum.pairs;
    }
    if ((npairs == 1) != (pairs.size() == 1))
      fail(pos, "heading singular/plural does not match the pair count");
    sum.maxPairs = std::max(sum.maxPairs, static_cast<int>(pairs.size()));
    if (pairs.size() > 1) {
      take("2X,'Effective Twin Index: ',F5.1", v, "effective twin index");
      std::vector<LayoutValue> all;
      if (take("2X,'Components of the obliquity: ',10(F5.2,2X)", v, "obliquity components", true)) {
        all = v;
        while (all.size() < pairs.size() && pos < end &&
               matchLayout(lines[pos], "10(F5.2,2X)", &v)) {
          all.insert(all.end(), v.begin(), v.end());
          ++pos;
        }
        if (all.size() != pairs.size()) fail(pos - 1, "one obliquity component per pair");
        for (size_t k = 0; k < std::min(all.size(), pairs.size()); ++k)
          near(pos - 1, "obliquity component", all[k].number, pairs[k].obl, 2, 0);
      }
    }
    if (pairs.size() == 1 && pairs[0].index == 1) {
      ++sum.indexOneResults;
      skipBlank();
      const std::string& l = pos < end ? lines[pos] : std::string();
      const bool pseudo = l == "  TWINNING BY PSEUDO-MEROHEDRY";
      const bool mero =
          l == "  TWINNING BY SYNGONIC MEROHEDRY" || l == "  TWINNING BY METRIC MEROHEDRY";
      if (!pseudo && !mero)
        fail(pos, "a single pair of twin index 1 ends with its merohedry line");
      else if (mero && pairs[0].obl >= 0.01)
        fail(pos, "a positive obliquity gives pseudo-merohedry");
      ++pos;
    } else {
      for (size_t k = 0; k < pairs.size(); ++k) {
        skipBlank();
        size_t next = pos;
        const std::string heading =
            pairs.size() == 1
                ? "2X,' *** ANALYSIS OF THE TWIN LATTICE ***'"
                : "2X,' *** ANALYSIS OF THE SUBLATTICE No. ',I2,' OF THE HYBRID TWIN ***'";
        // This analysis runs up to the next heading.
        for (next = pos; next < end; ++next) {
          if (next > pos &&
              (matchLayout(
                   lines[next],
                   "2X,' *** ANALYSIS OF THE SUBLATTICE No. ',I2,' OF THE HYBRID TWIN ***'") ||
               matchLayout(lines[next], "2X,' *** ANALYSIS OF THE TWIN LATTICE ***'")))
            break;
        }
        if (!take(heading, v, "analysis heading")) break;
        if (pairs.size() > 1 && v[0].number != static_cast<double>(k + 1))
          fail(pos - 1, "sublattice number");
        pairAnalysis(next, static_cast<int>(k + 1), pairs[k].hkl, pairs[k].uvw, pairs[k].index,
                     pairs[k].obl);
        const bool last = k + 1 == pairs.size();
        for (; pos < next; ++pos)
          if (!lines[pos].empty() && !(last && isSymmetryMessage(lines[pos])))
            fail(pos, "unexpected line after the twinning type");
      }
    }
  }
  // What remains: symmetry messages of elements dropped before the next banner.
  for (; pos < end; ++pos)
    if (!lines[pos].empty() && !isSymmetryMessage(lines[pos]))
      fail(pos, "unexpected line after the element's result");
  end = saveEnd;
}

void Auditor::pairAnalysis(size_t stop, int pairNo, const Vec& hkl, const Vec& uvw, int index,
                           double obl) {
  std::vector<LayoutValue> v;
  const size_t saveEnd = end;
  end = stop;
  const bool axes = rec.ikind != 0;
  const std::string twinLine = axes ? "2X,'Twin axis: [',3I4,']'" : "2X,'Twin plane: (',3I4,')'";
  const Vec twinElem = axes ? uvw : hkl;
  int symmetry = 0, shown = 0;
  for (;;) {
    skipBlank();
    if (pos >= end) break;
    if (isSymmetryMessage(lines[pos])) {
      ++symmetry, ++pos;
    } else if (matchLayout(lines[pos], twinLine, &v)) {
      if (v3(v[0].number, v[1].number, v[2].number) != twinElem)
        fail(pos, "twin element differs from the pair");
      ++shown, ++pos;
    } else {
      break;
    }
  }
  if (symmetry + shown != 2)
    fail(pos, "the plane and the direction each give a twin-element line or a symmetry message");
  if (symmetry == 2) {  // both are symmetry elements: nothing else for this pair
    skipBlank();
    if (pos != end) fail(pos, "a pair of two symmetry elements has no twin-lattice analysis");
    end = saveEnd;
    return;
  }
  if (axes) {
    if (take("2X,'Lattice plane (quasi)-perpendicular to the twin axis: (',3I4,')'", v,
             "quasi-perpendicular plane") &&
        v3(v[0].number, v[1].number, v[2].number) != hkl)
      fail(pos - 1, "quasi-perpendicular plane differs from the pair");
  } else {
    if (take("2X,'Lattice direction (quasi)-perpendicular do the twin place: [',3I4,']'", v,
             "quasi-perpendicular direction") &&
        v3(v[0].number, v[1].number, v[2].number) != uvw)
      fail(pos - 1, "quasi-perpendicular direction differs from the pair");
  }
  if (peek("2X,'** INCONSISTENT CENTRING SCHEME!! **'"))
    take("2X,'** INCONSISTENT CENTRING SCHEME!! **'", v, "");
  finalBlock(pairNo, hkl, uvw, index, obl);
  end = saveEnd;  // what follows the twinning type is checked by the element
}

const char* const kParams =
    "2X,'Parameters:',' a = ',F8.3,' b = ',F8.3,' c = ',F8.3,' alpha = ',F6.2,' beta = ',F6.2,"
    "' gamma = ',F6.2";
const char* const kLetter = "2X,'Twin lattice-type: ',A1";
const char* const kNiggli =
    "2X,'NIGGLI CELL COMPUTED WITH THE ALGORTIHM BY KRIVI AND GRUBER - ACTA CRYSTALLOGR., A32 "
    "(1976) 297-298'";

void Auditor::finalBlock(int pairNo, const Vec& hkl, const Vec& uvw, int index, double obl) {
  std::vector<LayoutValue> v;
  if (!take("2X,'Index : ',I3,' Obliquity: ',F5.2", v, "index line")) return;
  if (v[0].number != index) fail(pos - 1, "index differs from the pair list");
  near(pos - 1, "obliquity of the index line", v[1].number, obl, 2, 0);
  if (take("2X,'* Twin lattice as obtained from the (',3I3,') / [',3I3,'] pair'", v,
           "obtained-from line") &&
      v3(v[0].number, v[1].number, v[2].number) != hkl)
    fail(pos - 1, "plane of the obtained-from line differs from the pair");
  take(kParams, v, "cell line");
  take(kLetter, v, "letter line");
  // Acute-angle steps: one per pass of the standardisation, which restarts at most once.
  const char* kAcute = "2X,'* Twin lattice after intermediate transformation for acute angles'";
  for (int steps = 0; peek(kAcute); ++steps) {
    if (steps == 2) fail(pos, "more acute-angle steps than the standardisation makes");
    take(kAcute, v, "");
    take(kParams, v, "cell line");
    take(kLetter, v, "letter line");
  }
  if (!take("2X,'* Twin lattice after final transformation (if any)'", v, "final cell heading"))
    return;
  std::vector<LayoutValue> cell;
  const size_t cellLine = pos;
  if (!take(kParams, cell, "final cell line") || !take(kLetter, v, "final letter line")) return;
  const char letter = v[0].text[0];
  if (std::string("PABCIF").find(letter) == std::string::npos) fail(pos - 1, "unknown letter");
  if (sum.letters.find(letter) == std::string::npos) sum.letters += letter;
  if (!take("2X,'Transformation matrix'", v, "transformation matrix heading")) return;
  Mat cum;
  ExactMatrix exact;
  for (int i = 0; i < 3; ++i) {
    if (!take("3(2X,F8.4)", v, "matrix row")) return;
    for (int j = 0; j < 3; ++j) {
      if (!simpleFraction(v[j].number, exact.num[i][j], exact.den[i][j]))
        fail(pos - 1, "matrix entry is no fraction");
      cum.m[i][j] = static_cast<double>(exact.num[i][j]) / static_cast<double>(exact.den[i][j]);
    }
  }
  const size_t matLine = pos - 1;
  // The conventional-cell heading belongs to a pair of index 1 and obliquity 0 only.
  skipBlank();
  if (pos < end && lines[pos] == "  Metric tensor in terms of the conventional cell") {
    if (index != 1 || obl >= 0.01) fail(pos, "metric heading of a pair of index 1 and obliquity 0");
    ++pos;
  } else if (!take("2X,'Metric tensor of the twin lattice'", v, "metric heading")) {
    return;
  }
  const double vcell = std::fabs(det(cum)) * vconv;
  if (!metricBlock(cum, cell, cellLine)) return;
  twinLatticeCheck(pairNo, hkl, uvw, index, cum, exact, letter, vcell, matLine);
  ++sum.latticeBlocks;
  const std::string family = familyLines(obl);
  if (family.empty()) return;
  const bool niggli = niggliCell(letter, congruent(g, cum), vcell);
  twinningType(index, obl, family, niggli);
}

// Metric rows, volume and final cell: those of CUM-transpose x G x CUM. Single-precision sums of
// products are allowed 1e-6 of the same expression in absolute values (about sixteen units of
// the last place), and what follows from them accordingly.
bool Auditor::metricBlock(const Mat& cum, const std::vector<LayoutValue>& cell, size_t cellLine) {
  std::vector<LayoutValue> v;
  const Mat gt = congruent(g, cum), bound = congruent(absolute(g), absolute(cum));
  for (int i = 0; i < 3; ++i) {
    if (!take("2X,3(2X,F10.3)", v, "metric row")) return false;
    for (int j = 0; j < 3; ++j)
      near(pos - 1, "twin-lattice metric", v[j].number, gt.m[i][j], 3, 1e-6 * bound.m[i][j]);
  }
  if (!take("2X,'Volume: ',F20.3", v, "volume line")) return false;
  // sqrt(det): the determinant's rounding (4e-6 of its products' scale) over 2V.
  const double vcell = std::sqrt(std::max(0.0, det(gt)));
  near(pos - 1, "twin-lattice volume", v[0].number, vcell, 3, 4e-6 * detScale(bound) / (2 * vcell));
  const CellParams p = paramsOf(gt);
  const double len[3] = {p.a, p.b, p.c}, ang[3] = {p.alpha, p.beta, p.gamma};
  const int axes[3][2] = {{1, 2}, {0, 2}, {0, 1}};
  for (int i = 0; i < 3; ++i) {
    near(cellLine, "final cell length", cell[i].number, len[i], 3, 4e-6 * len[i]);
    const int r = axes[i][0], c = axes[i][1];
    const double dcos = 1e-6 * bound.m[r][c] / (len[r] * len[c]) + 1e-6;
    const double sine = std::max(std::sin(ang[i] / kDeg), 1e-3);
    near(cellLine, "final cell angle", cell[3 + i].number, ang[i], 2, dcos / sine * kDeg);
  }
  return true;
}

// The twin lattice, built here from the pair alone, against the lattice the printed cell and
// letter describe: the same when the cell vectors and centring points lie in the twin lattice
// and the invariant volume = MULT x twin index x primitive volume holds. The exact check in
// integers (exactTwinLatticeCheck) decides and must agree with this one in double precision. A
// disagreement with the twin lattice is a finding: its key names the element, the pair and what
// the printed cell holds.
void Auditor::twinLatticeCheck(int pairNo, const Vec& hkl, const Vec& uvw, int index,
                               const Mat& cum, const ExactMatrix& exact, char letter,
                               double vcell, size_t matLine) {
  TwinLattice tl;
  if (!twinLatticeOf(latt, hkl, uvw, tl)) return fail(matLine, "no primitive mesh for the plane");
  if (tl.index != index) return fail(matLine, "twin lattice of index " + std::to_string(tl.index));
  const ExactLattice e = exactLattice(latt);
  const IVec hPrim = primitivePlane(e, hkl);
  if (rhombicMesh(congruent(g, primitiveBasis(latt)), hPrim)) {
    const TwinIndex t = twinIndexOf(latt, hkl, uvw);
    ++(t.n % 2 == 0 ? sum.rhombicEvenN : sum.rhombicOddN);
  }
  // The exact check decides; the check in double precision below names what the cell holds, and
  // the two must agree.
  const std::string exactFault =
      exactTwinLatticeCheck(latt, hkl, uvw, exact.num, exact.den, letter);
  const double ratio = vcell / (index * vprim);
  std::string centring;
  const char actual = centringIn(cum, tl, centring);
  const bool approxHolds = actual == letter && std::fabs(ratio - multOf(letter)) <= 1e-6;
  std::ostringstream key, detail;
  key << "element " << sum.elements << " pair " << pairNo << ": ";
  detail << "report line " << matLine + 1 << ", pair (" << hkl[0] << " " << hkl[1] << " " << hkl[2]
         << ") / [" << uvw[0] << " " << uvw[1] << " " << uvw[2] << "], volume " << vcell << " = "
         << ratio << " x twin index " << index << " x primitive volume " << vprim << "; ";
  if (approxHolds != exactFault.empty())
    fail(matLine, detail.str() + "the exact check says " +
                      (exactFault.empty() ? std::string("twin lattice") : exactFault));
  if (actual == letter && std::fabs(ratio - multOf(letter)) > 1e-6)
    return fail(matLine, detail.str() + "MULT differs");
  if (exactFault.empty()) return;
  detail << exactFault << "; ";
  if (actual == '-') {
    key << "cell vectors outside the twin lattice";
    detail << "the matrix columns are not all vectors of the twin lattice";
  } else if (actual == '?') {
    key << "letter " << letter << ", twin lattice holds " << std::llround(ratio)
        << " points per cell";
    detail << "its points in the printed cell are " << centring << ", which no letter names";
  } else {
    key << "letter " << letter << ", twin lattice " << actual;
    detail << "its points in the printed cell are " << centring;
  }
  sum.findings.push_back(key.str());
  sum.findingDetails.push_back(key.str() + " -- " + detail.str());
}

// Family line and its tolerance line(s); returns the family word ("" when the line is missing).
std::string Auditor::familyLines(double obl) {
  std::vector<LayoutValue> v;
  skipBlank();
  const std::string& fam = pos < end ? lines[pos] : std::string();
  const bool pseudo = fam.rfind("  The twin lattice is PSEUDO-", 0) == 0;
  if (!matchLayout(
          fam, pseudo ? "2X,'The twin lattice is PSEUDO-',A12" : "2X,'The twin lattice is ',A12",
          &v)) {
    fail(pos, "expected the family line");
    return "";
  }
  ++pos;
  std::string family = v[0].text;
  family.erase(family.find_last_not_of(' ') + 1);
  const std::vector<std::string> angleForm{"MONOCLINIC", "ORTHORHOMBIC", "TRICLINIC"},
      lengthForm{"TETRAGONAL", "RHOMBOHEDRAL", "HEXAGONAL", "CUBIC"};
  const bool angular = std::count(angleForm.begin(), angleForm.end(), family) > 0;
  if (!angular && std::count(lengthForm.begin(), lengthForm.end(), family) == 0)
    fail(pos - 1, "unknown family " + family);
  if (obl >= 0.01 && !pseudo) fail(pos - 1, "a positive obliquity makes the family PSEUDO-");
  // Angle tolerances: the obliquity (printed 0.005 apart), times 1.1 for the length families.
  if (angular) {
    if (pseudo &&
        take("2X,'(The tolerance on the angles is ',F4.2,' degrees)'", v, "angle tolerance"))
      near(pos - 1, "angle tolerance", v[0].number, obl, 2, 0.0051);
  } else if (!pseudo) {
    if (take("2X,'(The user-defined tolerance on the linear parameters is ',F4.2,' Angstroms)'", v,
             "length tolerance"))
      near(pos - 1, "length tolerance", v[0].number, rec.tollin, 2, 0);
  } else {
    if (take("2X,'(The user-defined tolerance on the linear parameters is ',F4.2,' Angstroms'", v,
             "length tolerance"))
      near(pos - 1, "length tolerance", v[0].number, rec.tollin, 2, 0);
    if (take("2X,'the tolerance on the angles is ',F4.2,' degrees )'", v, "angle tolerance"))
      near(pos - 1, "angle tolerance", v[0].number, obl * 1.1, 2, 0.0051 * 1.1);
  }
  return family;
}

// Niggli cell of a primitive twin lattice: the same volume, three acute or three non-acute
// angles, and lengths that are the successive minima of the lattice.
bool Auditor::niggliCell(char letter, const Mat& gt, double vcell) {
  std::vector<LayoutValue> v;
  if (!peek(kNiggli)) return false;
  take(kNiggli, v, "");
  if (letter != 'P') fail(pos - 1, "the Niggli cell is computed for a primitive twin lattice only");
  if (!take("2X,' A = ',F8.3,' B = ',F8.3,' C = ',F8.3,' ALPHA = ',F7.3,' BETA = ',F7.3,' GAMMA = "
            "',F7.3",
            v, "Niggli cell"))
    return true;
  const size_t nl = pos - 1;
  const Mat gn =
      metricOf(v[0].number, v[1].number, v[2].number, v[3].number, v[4].number, v[5].number);
  // Print precision of the six parameters propagated: 0.0005 / length and 0.0005 degree each.
  const double rel =
      5e-4 / v[0].number + 5e-4 / v[1].number + 5e-4 / v[2].number + 12 * 5e-4 / kDeg + 2e-5;
  const double vn = std::sqrt(det(gn));
  if (std::fabs(vn - vcell) > rel * vcell)
    fail(nl,
         "Niggli cell volume " + std::to_string(vn) + ", twin lattice " + std::to_string(vcell));
  const auto mins = successiveMinima(gt);
  for (int i = 0; i < 3; ++i)
    near(nl, "Niggli cell length", v[i].number, mins[i], 3, 4e-6 * mins[i]);
  const bool acute = v[3].number < 90.0005 && v[4].number < 90.0005 && v[5].number < 90.0005;
  const bool obtuse = v[3].number > 89.9995 && v[4].number > 89.9995 && v[5].number > 89.9995;
  if (!acute && !obtuse) fail(nl, "a Niggli cell has three acute or three non-acute angles");
  ++sum.niggliCells;
  return true;
}

// Twinning type: merohedry for index 1, reticular otherwise; PSEUDO- with a positive
// obliquity, as the family line; polyholohedry when the twin lattice has the metric symmetry of
// the crystal's cell (checked where the printed family is that symmetry: no Niggli cell raised
// it, and the family names one code).
void Auditor::twinningType(int index, double obl, const std::string& family, bool niggli) {
  std::vector<LayoutValue> v;
  skipBlank();
  const std::string& type = pos < end ? lines[pos] : std::string();
  if (type.rfind("  TWINNING BY ", 0) != 0 || !matchLayout(type, "2X,A42", &v))
    return fail(pos, "a twin-lattice analysis ends with its TWINNING BY line");
  ++pos;
  std::string t = v[0].text;
  t.erase(t.find_last_not_of(' ') + 1);
  if (index == 1) {
    if (t != "TWINNING BY SYNGONIC MEROHEDRY" && t != "TWINNING BY METRIC MEROHEDRY" &&
        t != "TWINNING BY PSEUDO-MEROHEDRY")
      fail(pos - 1, "twin index 1 is twinning by (pseudo-)merohedry");
    return;
  }
  if (t.rfind("TWINNING BY RETICULAR ", 0) != 0) fail(pos - 1, "index above 1: reticular twinning");
  const bool pseudo = t.find("PSEUDO-") != std::string::npos;
  if (obl >= 0.01 && !pseudo) fail(pos - 1, "a positive obliquity gives the PSEUDO- type");
  const std::map<std::string, int> codes{{"TRICLINIC", 2},     {"MONOCLINIC", 9},
                                         {"ORTHORHOMBIC", 16}, {"TETRAGONAL", 24},
                                         {"RHOMBOHEDRAL", 36}, {"CUBIC", 51}};
  const int insym = inputSymmetryCode(rec, rhomb);
  if (niggli || !codes.count(family)) return;
  const bool poly = t.find("POLYHOLOHEDRY") != std::string::npos;
  if (poly != (insym == codes.at(family)))
    fail(pos - 1,
         "polyholohedry exactly when the twin lattice has the metric symmetry of the "
         "input cell (code " +
             std::to_string(insym) + ")");
}

}  // namespace

std::vector<AuditRecord> parseAuditInput(const std::string& text) {
  std::vector<AuditRecord> out;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // title
  std::vector<std::string> tok;
  while (std::getline(in, line)) {
    for (char& ch : line)
      if (ch == ',' || ch == '\t' || ch == '\r') ch = ' ';
    std::istringstream ls(line);
    std::string t;
    while (tok.size() < 19 && ls >> t) tok.push_back(t);
    if (tok.size() == 19) {
      AuditRecord r;
      auto i = [&](int k) { return std::atoi(tok[k].c_str()); };
      auto d = [&](int k) { return std::strtod(tok[k].c_str(), nullptr); };
      r.igroup = i(0), r.latt = i(1), r.ikind = i(2);
      r.a = d(3), r.b = d(4), r.c = d(5), r.alpha = d(6), r.beta = d(7), r.gamma = d(8);
      for (int k = 0; k < 3; ++k) r.idxmin[k] = i(9 + 2 * k), r.idxmax[k] = i(10 + 2 * k);
      r.nmax = i(15), r.omega1 = d(16), r.omega2 = d(17), r.tollin = d(18);
      out.push_back(r);
      tok.clear();
    }
  }
  return out;
}

bool matchLayout(const std::string& line, const std::string& fieldList,
                 std::vector<LayoutValue>* values) {
  std::vector<LayoutItem> items;
  expandLayout(fieldList, items);
  std::vector<LayoutValue> got;
  size_t p = 0;
  for (const LayoutItem& it : items) {
    const bool data = it.kind == 'I' || it.kind == 'F' || it.kind == 'A';
    if (p == line.size()) {
      // Blanks of nX only move the position: at the end of the line they write nothing. Output
      // stops before a value field that has no value.
      if (it.kind == 'X') continue;
      if (data) break;
      return false;
    }
    if (it.kind == 'X') {
      if (line.compare(p, it.width, std::string(it.width, ' ')) != 0) return false;
      p += it.width;
    } else if (it.kind == 'T') {
      if (line.compare(p, it.text.size(), it.text) != 0) return false;
      p += it.text.size();
    } else {
      if (p + it.width > line.size() && it.kind != 'A') return false;
      LayoutValue v;
      v.kind = it.kind;
      v.text = line.substr(p, it.width);
      p += v.text.size();
      if (it.kind != 'A' && !numericField(v.text, it.kind, it.decimals, v.number)) return false;
      got.push_back(v);
    }
  }
  if (p != line.size()) return false;
  if (values) *values = got;
  return true;
}

AuditSummary auditReport(const std::string& inputText, const std::string& reportText) {
  AuditSummary sum;
  std::vector<std::string> lines;
  {
    std::istringstream in(reportText);
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
  }
  const std::vector<AuditRecord> records = parseAuditInput(inputText);
  // Each record's section starts with the frame line of its run header (the header holds the
  // frame twice: first and last line).
  std::vector<size_t> starts;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == kFrame) {
      starts.push_back(i);
      for (++i; i < lines.size() && lines[i] != kFrame; ++i) {
      }
    }
  if (starts.size() != records.size()) {
    sum.failures.push_back("report holds " + std::to_string(starts.size()) + " run headers for " +
                           std::to_string(records.size()) + " records");
  }
  for (size_t r = 0; r < std::min(starts.size(), records.size()); ++r) {
    Auditor a(lines, sum);
    a.rec = records[r];
    a.pos = starts[r];
    a.end = r + 1 < starts.size() ? starts[r + 1] : lines.size();
    const int gr = a.rec.igroup;
    a.rhombAxes = gr == 26 || gr == 28 || gr == 30 || gr == 34 || gr == 38;
    a.rhomb = a.rec.latt == 3 || a.rec.latt == 8 || gr == 29 || gr == 30 || gr == 33 || gr == 34 ||
              gr == 37 || gr == 38;
    a.latt = a.rhombAxes ? 1 : a.rec.latt;
    a.g = metricOf(a.rec.a, a.rec.b, a.rec.c, a.rec.alpha, a.rec.beta, a.rec.gamma);
    a.gr = inverse(a.g);
    a.vconv = std::sqrt(det(a.g));
    a.vprim = a.vconv * std::fabs(det(primitiveBasis(a.latt)));
    a.header();
    a.cellReport();
    a.elements();
    ++sum.records;
  }
  return sum;
}

}  // namespace dravo::test
