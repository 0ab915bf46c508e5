// Node analysis and twin pairs: the lattice node of every candidate in the mesh of the twin
// element, the removal of candidates that describe the same lattice row, and the twin pairs
// formed from the candidate of smallest obliquity and those of no larger twin index.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis/exploration.h"
#include "lattice/lattice.h"
#include "search/search.h"

namespace dravo {

namespace {

bool isEmpty(const Triple& t) { return t[0] == 0 && t[1] == 0 && t[2] == 0; }

Triple plus(const Triple& a, const Triple& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

int signOf(int x) { return x < 0 ? -1 : 1; }  // 0 counts as positive

void removeCandidate(CandidateTable& c, NodeTable& nodes, int k) {
  c.candp[k] = {};
  c.candc[k] = {};
  c.ind[k] = {0, 0};
  c.obl[k] = 0.f;
  nodes.rows[k] = NodeRow{};
}

// A pair made of the analysed element of `base` and candidate k (0-based): the candidate part
// with its two normals, N, twin index and obliquity in degrees; PAIRD is left to the caller.
TwinPair pairFromCandidate(const RunParams& run, const CellMetrics& m, const CandidateTable& c,
                           const TwinPair& base, int k) {
  TwinPair pr = base;
  // Axes analysed: the candidate is the plane (hkl); planes analysed: the direction [uvw].
  const bool plane = run.kind == ElementKind::Axis;
  (plane ? pr.planeP : pr.directionP) = c.candp[k];
  (plane ? pr.plane : pr.direction) = c.candc[k];
  (plane ? pr.planeNormalP : pr.directionNormalP) = NORMALS(m.gprim, m.grprim, c.candp[k], !plane);
  (plane ? pr.planeNormal : pr.directionNormal) = NORMALS(m.gconv, m.grconv, c.candc[k], !plane);
  pr.n = c.ind[k][0];
  pr.twinIndex = c.ind[k][1];
  pr.obliquity = c.obl[k] * RADDEG;
  pr.d = 0.f;
  return pr;
}

bool sameCandidatePart(const TwinPair& a, const TwinPair& b, bool axes) {
  return axes ? a.planeP == b.planeP : a.directionP == b.directionP;
}

}  // namespace

Triple firstEvenSum(const Triple& v, const InPlane& inplane, bool& found) {
  const Triple& a = inplane.dir[0];
  const Triple& b = inplane.dir[1];
  const Triple trials[3] = {a, b, plus(a, b)};
  Triple s{};
  for (const Triple& t : trials) {
    bool odd = false;
    s = VECADD(v, t, odd);
    if (!odd) {
      found = true;
      return s;
    }
  }
  found = false;
  return s;
}

Triple halved(const Triple& s) {
  return {static_cast<int>(static_cast<float>(s[0]) * 0.5f),
          static_cast<int>(static_cast<float>(s[1]) * 0.5f),
          static_cast<int>(static_cast<float>(s[2]) * 0.5f)};
}

bool nodesCollinear(const Triple& p, const Triple& q) {
  // Component 1 decides the direction of the test: Q as a multiple of P when the quotient
  // P1/Q1 is below 1, otherwise P as a multiple of Q (also when both first components are 0).
  bool qMultipleOfP = false;
  int ratio[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c) {
    const int a = p[c], b = q[c];
    if ((a == 0) != (b == 0)) return false;  // exactly one zero
    if (a == 0) continue;                    // ratio 0, remainder 0
    const float quotient = static_cast<float>(a) / static_cast<float>(b);
    if (c == 0) qMultipleOfP = quotient < 1.0f;
    int remainder;
    if (qMultipleOfP) {
      ratio[c] = static_cast<int>(1.0f / quotient);
      remainder = b % a;
    } else {
      ratio[c] = static_cast<int>(quotient);
      remainder = a % b;
    }
    if (remainder != 0) return false;
  }
  const int zeros = (ratio[0] == 0) + (ratio[1] == 0) + (ratio[2] == 0);
  if (zeros >= 2) return true;
  if (zeros == 1) {
    if (ratio[0] == 0) return ratio[1] == ratio[2];
    if (ratio[1] == 0) return ratio[0] == ratio[2];
    return ratio[0] == ratio[1];
  }
  return ratio[0] == ratio[1] && ratio[1] == ratio[2];
}

void clearNodeRows(NodeTable& nodes) {
  const int n = std::min(nodes.used, static_cast<int>(nodes.rows.size()));
  for (int r = 0; r < n; ++r) nodes.rows[r] = NodeRow{};
  nodes.used = 0;
}

void buildCandidateNodes(const CandidateTable& c, const InPlane& inplane, NodeTable& nodes) {
  if (static_cast<int>(nodes.rows.size()) < c.ncand) nodes.rows.resize(c.ncand);
  nodes.used = std::max(nodes.used, c.ncand);
  for (int i = 0; i < c.ncand; ++i) {
    NodeRow& row = nodes.rows[i];
    if (c.ind[i][0] == c.ind[i][1]) {  // N odd: the candidate itself is the node
      row[0] = c.candp[i];
    } else {  // N even: the centred node halfway to the first all-even sum
      bool found = false;
      const Triple s = firstEvenSum(c.candp[i], inplane, found);
      if (!found) continue;  // no node: the row stays empty
      row[0] = halved(s);
    }
    MESHNODES(row, 1, inplane);
  }
}

int removeRepeatedCandidates(CandidateTable& c, NodeTable& nodes) {
  std::vector<NodeRow>& rows = nodes.rows;
  const int n = c.ncand;  // the count at entry; removed candidates keep their place
  int count = n;
  for (int i = 0; i + 1 < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      for (int m = 0; m < 26; ++m) {
        if (isEmpty(rows[i][m])) continue;
        for (int s = 0; s < 26; ++s) {
          const Triple& pn = rows[i][m];  // read afresh: a removal clears the row
          const Triple& qn = rows[j][s];
          if (isEmpty(pn) || isEmpty(qn)) continue;
          if (!(pn == qn || nodesCollinear(pn, qn))) continue;
          // The larger twin index goes; on equal indices the larger obliquity (j on a tie).
          int victim;
          if (c.ind[i][1] != c.ind[j][1])
            victim = c.ind[i][1] > c.ind[j][1] ? i : j;
          else
            victim = c.obl[i] > c.obl[j] ? i : j;
          if (c.ind[j][1] == 0) continue;
          // Same indices up to signs: the one with more negative signs goes.
          const Triple& ci = c.candc[i];
          const Triple& cj = c.candc[j];
          if (std::abs(ci[0]) == std::abs(cj[0]) && std::abs(ci[1]) == std::abs(cj[1]) &&
              std::abs(ci[2]) == std::abs(cj[2])) {
            const int si = signOf(ci[0]) + signOf(ci[1]) + signOf(ci[2]);
            const int sj = signOf(cj[0]) + signOf(cj[1]) + signOf(cj[2]);
            if (si < sj) victim = i;
          }
          removeCandidate(c, nodes, victim);
          --count;
        }
      }
    }
  }
  return count;
}

float pairLength(const RunParams& run, const CellMetrics& cell, const InPlane& inplane,
                 const TwinPair& pair) {
  if (run.kind == ElementKind::Axis) {
    const Vec3 hkl = toReal(pair.planeP);
    return std::sqrt(SCALPR(cell.grprim, hkl, hkl));
  }
  const Triple uvw = pair.directionP;
  Vec3 v = toReal(uvw);
  if (pair.n != pair.twinIndex) {
    // N even: the centred node; the last sum, A + B, when none is all even.
    bool found = false;
    const Triple s = firstEvenSum(uvw, inplane, found);
    v = {static_cast<float>(s[0]) * 0.5f, static_cast<float>(s[1]) * 0.5f,
         static_cast<float>(s[2]) * 0.5f};
  }
  return std::sqrt(SCALPR(cell.gprim, v, v));
}

FormedPairs formPairs(const RunParams& run, const CellMetrics& cell, int nlambda,
                      RegionCandidates&& found, const TwinPair& element, bool itls) {
  CandidateTable& c = found.cand;
  const InPlane& inplane = found.inplane;
  const bool axes = run.kind == ElementKind::Axis;

  // Steps 1 to 3: nodes, node analysis, compaction of the candidate table.
  NodeTable nodes;
  nodes.rows.assign(static_cast<std::size_t>(std::max(c.ncand, 0)), NodeRow{});
  buildCandidateNodes(c, inplane, nodes);
  const int count = removeRepeatedCandidates(c, nodes);
  if (count != c.ncand) ELIMIN(c, count);

  // Step 4: a first candidate of larger obliquity than the second is dropped.
  if (c.ncand >= 2 && c.obl[0] > c.obl[1]) {
    for (int k = 1; k < c.ncand; ++k) {
      c.candp[k - 1] = c.candp[k];
      c.candc[k - 1] = c.candc[k];
      c.ind[k - 1] = c.ind[k];
      c.obl[k - 1] = c.obl[k];
    }
    --c.ncand;
    c.candp[c.ncand] = {};
    c.candc[c.ncand] = {};
    c.ind[c.ncand] = {0, 0};
    c.obl[c.ncand] = 0.f;
  }
  FormedPairs formed;
  formed.leadingCandidateTwinIndex = c.ind[0][1];

  // Step 5: IOBL, the candidate of smallest obliquity; IMIN, the first of smallest twin index.
  int unused = c.ncand;
  const MinObl ext = MININOB(c, run.omega2, nlambda, unused, true);
  const int iobl = ext.iobl - 1;

  // Steps 6 and 7: pair 1, the element with candidate IOBL.
  TwinPair first = pairFromCandidate(run, cell, c, element, iobl);
  if (itls) first.obliquity = 0.f;  // the element has an exactly normal rational element
  first.d = pairLength(run, cell, inplane, first);
  std::vector<TwinPair>& pairs = formed.pairs;
  pairs.push_back(first);

  if (ext.iobl != ext.imin) {  // step 8: otherwise one pair
    // Steps 9 and 10: pair 1 followed by every candidate of no larger twin index, except the
    // repeat of the candidate of pair 1 (IOBL again), so at most as many pairs as candidates.
    for (int i = 0; i < c.ncand; ++i) {
      if (c.ind[i][1] > first.twinIndex) continue;
      TwinPair pr = pairFromCandidate(run, cell, c, first, i);
      if (sameCandidatePart(pr, first, axes)) continue;
      pr.d = pairLength(run, cell, inplane, pr);
      pairs.push_back(pr);
    }
  }

  // Step 11: the normal of the direction, conventional components, over its largest component.
  for (TwinPair& pr : pairs) scaleByLargestComponent(pr.directionNormal);
  return formed;
}

void scaleByLargestComponent(Vec3& nc) {
  float largest = nc[0];
  if (nc[1] > largest) largest = nc[1];
  if (nc[2] > largest) largest = nc[2];
  if (!(largest > 0.f)) {
    // No component above 0 (or one that is not a number): the division would give infinities,
    // NaN or a reversed vector. The opposite normal names the same line; a zero normal (of
    // the zero direction) is left as it is.
    for (int i = 0; i < 3; ++i) nc[i] = -nc[i];
    largest = nc[0];
    if (nc[1] > largest) largest = nc[1];
    if (nc[2] > largest) largest = nc[2];
    if (!(largest > 0.f)) return;
  }
  for (int i = 0; i < 3; ++i) nc[i] = nc[i] / largest;
}

}  // namespace dravo
