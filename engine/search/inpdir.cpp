// In-plane directions (INPDIR): the two shortest lattice directions of a plane and, on request,
// the conventional form of the mesh they span (hexagonal at 120 degrees, or the
// orthogonal centred mesh of two equal directions).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "lattice/lattice.h"
#include "search/inplane_list.h"
#include "search/search.h"

namespace dravo {

namespace {

// The W of the box (0 .. top) at which [U V W] or one of its sign variants can lie in the
// plane (hkl): H U + K V + L W = 0 for [U V W], and L W = +-(H U + K V) or +-(H U - K V) for
// the variants. Returns false when every W qualifies alike (L = 0 and one of these sums is 0);
// otherwise fills `ws` in increasing order (at most four) and sets `count`.
bool candidateWs(const Triple& hkl, int u, int v, int top, int (&ws)[4], int& count) {
  const long long plus = static_cast<long long>(hkl[0]) * u + static_cast<long long>(hkl[1]) * v;
  const long long minus = static_cast<long long>(hkl[0]) * u - static_cast<long long>(hkl[1]) * v;
  const long long l = hkl[2];
  const long long target[4] = {-plus, plus, -minus, minus};
  count = 0;
  if (l == 0) {
    for (long long t : target)
      if (t == 0) return false;
    return true;  // no W at all
  }
  for (long long t : target) {
    if (t % l != 0) continue;
    const long long w = t / l;
    if (w < 0 || w > top) continue;
    // Insertion into the short sorted list, without repeats.
    int i = count;
    while (i > 0 && ws[i - 1] > w) --i;
    if (i > 0 && ws[i - 1] == w) continue;
    for (int j = count; j > i; --j) ws[j] = ws[j - 1];
    ws[i] = static_cast<int>(w);
    ++count;
  }
  return true;
}

}  // namespace

std::vector<InPlaneEntry> inPlaneList(const Mat3& m, const Triple& hkl) {
  std::vector<InPlaneEntry> list;
  // Step 1: the box 0 .. 2 MX in each index.
  const int mx = std::max({std::abs(hkl[0]), std::abs(hkl[1]), std::abs(hkl[2])});
  const int top = 2 * mx;
  auto inPlane = [&](const Triple& d) {
    return hkl[0] * d[0] + hkl[1] * d[1] + hkl[2] * d[2] == 0;
  };
  auto append = [&](const Triple& d) {
    const Vec3 r = toReal(d);
    list.push_back({d, std::sqrt(SCALPR(m, r, r))});
  };
  // Steps 2.2 to 2.5 for one box triple: false when the list is full (step 2.1).
  auto visit = [&](int u, int v, int w) {
    if (static_cast<int>(list.size()) > MAXINPLANELIST) return false;
    if (u == 0 && v == 0 && w == 0) return true;
    // Only coprime triples that are no multiples.
    const Triple d{u, v, w};
    Triple reduced = d;
    REDUCTION(reduced);
    if (reduced != d) return true;
    bool multiple = false;
    MULTCHK(d, multiple);
    if (multiple) return true;
    if (inPlane(d)) append(d);
    const int zeros = (u == 0) + (v == 0) + (w == 0);
    if (zeros == 1) {
      Triple s = w == 0 ? Triple{u, -v, 0} : v == 0 ? Triple{u, 0, -w} : Triple{0, v, -w};
      if (inPlane(s)) append(s);
    } else if (zeros == 0) {
      for (const Triple& s : {Triple{u, v, -w}, Triple{u, -v, w}, Triple{-u, v, w}})
        if (inPlane(s)) append(s);
    }
    return true;
  };
  // Step 2: U outer, W inner, never negative; sign variants added behind each triple. Only the
  // W where a triple can lie in the plane are visited: the others append nothing, and the
  // list, which grows only at the visited ones, stops at the same place.
  for (int u = 0; u <= top; ++u) {
    for (int v = 0; v <= top; ++v) {
      int ws[4];
      int count = 0;
      if (!candidateWs(hkl, u, v, top, ws, count)) {
        for (int w = 0; w <= top; ++w)
          if (!visit(u, v, w)) return list;
      } else {
        for (int i = 0; i < count; ++i)
          if (!visit(u, v, ws[i])) return list;
      }
    }
  }
  return list;
}

void INPDIR(const Mat3& m, float& ang, float& per1, float& per2, const Triple& hkl,
            bool shortOnly, InPlane& inplane) {
  std::vector<InPlaneEntry> list = inPlaneList(m, hkl);
  const int n = static_cast<int>(list.size());
  if (n < 2) {
    // Only the zero triple has no two in-plane lines: no mesh, nothing to measure.
    inplane.dir[0] = n == 1 ? list[0].dir : Triple{};
    inplane.dir[1] = Triple{};
    ang = 0.f;
    if (!shortOnly) per1 = per2 = 0.f;
    return;
  }
  auto dirOf = [&](int i) { return toReal(list[i].dir); };
  auto per = [&](int i) { return list[i].per; };

  // Step 3: strict comparisons, so the earlier of equal directions is kept.
  int s1 = 0, s2 = 1;
  if (per(0) > per(1)) std::swap(s1, s2);
  for (int i = 2; i < n; ++i) {
    if (per(i) < per(s1)) {
      s2 = s1;
      s1 = i;
    } else if (per(s1) < per(i) && per(i) < per(s2)) {
      s2 = i;
    }
  }

  // Step 4: two equal shortest directions at 60 degrees are turned to 120 degrees.
  float phi = ANGCAL(m, dirOf(s2), dirOf(s1));
  const bool equalShortest = std::abs(per(s1) - per(s2)) < EPS;
  if (std::abs(phi - PI / 3.f) < EPS && equalShortest) {
    for (int& c : list[s1].dir) c = -c;
    phi = ANGCAL(m, dirOf(s2), dirOf(s1));
  }

  // Step 5: the mesh area for the node analysis.
  if (shortOnly) {
    ang = std::sqrt(std::sin(phi) * per(s2) * per(s1));
    inplane.dir[0] = list[s1].dir;
    inplane.dir[1] = list[s2].dir;
    return;
  }

  // Step 6: another direction as long as the second one, unless the pair is already
  // rectangular or hexagonal; the last such direction of the list wins.
  bool found = false;
  int first = s1, second = s2;
  const bool rectangular = std::abs(phi - PI / 2.f) < EPS;
  const bool hexagonal = std::abs(phi - 2.f * PI / 3.f) < EPS && equalShortest;
  if (!rectangular && !hexagonal && per(s1) <= per(s2)) {
    for (int i = 0; i < n; ++i) {
      if (std::abs(per(i) - per(s2)) < EPS && i != s2) {
        found = true;
        first = s2;
        second = i;
      }
    }
    if (found) phi = ANGCAL(m, dirOf(second), dirOf(first));
  }

  // Step 7.
  inplane.dir[0] = list[first].dir;
  inplane.dir[1] = list[second].dir;
  per1 = per(first);
  per2 = per(second);
  ang = phi;

  // Step 8: sum and difference of two equal directions span the orthogonal centred mesh.
  if (found) {
    const Triple a = inplane.dir[0], b = inplane.dir[1];
    Triple sum{a[0] + b[0], a[1] + b[1], a[2] + b[2]};
    Triple diff{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    SIGNFIX(sum);
    SIGNFIX(diff);
    inplane.dir[0] = sum;
    inplane.dir[1] = diff;
    const Vec3 r1 = toReal(sum), r2 = toReal(diff);
    per1 = std::sqrt(SCALPR(m, r1, r1));
    per2 = std::sqrt(SCALPR(m, r2, r2));
    ang = ANGCAL(m, r2, r1);
  }
}

}  // namespace dravo
