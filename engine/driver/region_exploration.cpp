// Region exploration of one analysed element: the regions LAMBDA(n, OMEGA1 - OMEGA2) for n
// growing from min(NMAX, 4) to NMAX (or the one region of an i-TLS element), each with its
// quasi-normal search, candidate pruning, twin pairs and progression step; then the choice of
// the step to report.
#include <algorithm>
#include <string>

#include "driver/exploration.h"
#include "geometry/geometry.h"
#include "search/search.h"

namespace dravo {

namespace {

bool isZero(const Triple& t) { return t[0] == 0 && t[1] == 0 && t[2] == 0; }

// A fresh pair table holding the analysed element in entry 1.
void startPairTable(EngineState& st, const ElementToExplore& el) {
  PairTable& pt = st.pairs;
  pt.npairs = 0;
  pt.pair.fill(TwinPair{});
  const int o = st.run.ikind != 0 ? 3 : 0;  // axes: the [uvw] places; planes: the (hkl) places
  for (int i = 0; i < 3; ++i) {
    pt.pair[0].c[o + i] = el.elem[i];
    pt.pair[0].p[o + i] = el.pelem[i];
  }
}

// Steps 4 to 12 of one region; false when the region has no candidate.
bool searchRegion(EngineState& st, const ElementToExplore& el, const Output& out) {
  const bool axes = st.run.ikind != 0;
  // Step 4: every node row a region may read, and the indices and obliquities of pairs 1..10.
  st.nodes.rows.assign(MAXCAND, NodeRow{});
  st.nodes.nodeobl.assign(MAXCAND, 0.f);
  for (int p = 0; p < 10; ++p) {
    st.pairs.pair[p].p[6] = 0;
    st.pairs.pair[p].p[7] = 0;
    st.pairs.pair[p].np[6] = 0.f;
  }

  // Steps 5 to 7: the real normal of the element, recorded in entry 1.
  const CellMetrics& m = st.cell;
  Vec3 normp = NORMALS(m.gprim, m.grprim, el.pelem, axes);
  Vec3 normc = NORMALS(m.gconv, m.grconv, el.elem, axes);
  if (!(normp[0] > 0.0f || normp[1] > 0.0f || normp[2] > 0.0f))
    for (int i = 0; i < 3; ++i) {
      normp[i] = -normp[i];
      normc[i] = -normc[i];
    }
  const int o = axes ? 0 : 3;  // normal of [uvw] for axes, of (hkl) for planes
  for (int i = 0; i < 3; ++i) {
    st.pairs.pair[0].np[o + i] = normp[i];
    st.pairs.pair[0].nc[o + i] = normc[i];
  }

  // Steps 8 and 9: the quasi-normal search (its capacity stops propagate as EngineStop).
  st.cand.ncand = 0;
  ININTR(st.cell, st.run, normp, el.pelem, st.cand, st.search, out);
  if (st.cand.ncand == 0) return false;

  // Steps 10 to 12: order, in-plane directions of the element, dominance removal.
  ORDCAN(st.cand, st.cand.ncand);
  float ang = 0, per1 = 0, per2 = 0;
  INPDIR(axes ? m.grprim : m.gprim, ang, per1, per2, el.pelem, true, st.inplane);
  int count = st.cand.ncand;
  MININOB(st.cand, st.run.omega2, st.run.nlambda, count, false);
  if (count < st.cand.ncand) ELIMIN(st.cand, count);
  return true;
}

}  // namespace

// The largest twin index of a region, as the I4 field of a LAMBDA.OUT block header holds it.
constexpr long long MAXREGION = 9999;

RegionLimits regionLimits(EngineState& st, const ElementToExplore& el, const Output& out) {
  // Step 1.
  RegionLimits lim{std::min(st.run.nmax, 4), st.run.nmax};
  // Step 2: an exactly normal rational element fixes the one region to its twin index.
  if (!isZero(el.itlsNormal)) {
    long long fixed = TWINDEX(el.elem, el.itlsNormal).idx;
    if (st.run.latt == 3 || st.run.latt == 8) fixed = 3 * fixed;
    // The region's twin index heads its block of LAMBDA.OUT (I4), as NMAX does.
    if (fixed > MAXREGION)
      throw LayoutOverflow{"the element (" + std::to_string(el.elem[0]) + " " +
                           std::to_string(el.elem[1]) + " " + std::to_string(el.elem[2]) +
                           ") has an exactly normal rational element of twin index " +
                           std::to_string(fixed) + ", above the " + std::to_string(MAXREGION) +
                           " that LAMBDA.OUT can record"};
    const int idx = static_cast<int>(fixed);
    if (idx != st.run.nmax) {
      out.rep.write("2X,'EXPLORATION REGION FIXED TO LAMBDA (',I3,',',F5.1,')',/,/",
                    {idx, st.run.omega2});
      st.run.nmax = idx;  // for this element only: the element loop restores it
      lim.first = idx;
      lim.last = idx;
    }
  }
  return lim;
}

void writeRegionBanner(const EngineState& st, const ElementToExplore& el, const Output& out) {
  out.con.write(
      "/,/,2X,'***************************************************************',/,8X,"
      "'NOW EXPLORING THE REGION LAMBDA (',I3,', ',F6.3,' - ',F6.3,')',/,8X,'FOR',3I4,"
      "' PLEASE WAIT ',/,2X,'***************************************************************'",
      {st.run.nlambda, st.run.omega1, st.run.omega2, el.elem[0], el.elem[1], el.elem[2]});
}

ExplorationOutcome exploreRegions(EngineState& st, const ElementToExplore& el, const Output& out) {
  // Every element starts afresh: an empty pair table with the element in entry 1, a fresh
  // progression, and LAMBDA.OUT emptied.
  startPairTable(st, el);
  Progression pg;
  LambdaWriter lambda(st.lambdaPath, out.cache);
  const RegionLimits lim = regionLimits(st, el, out);
  const bool itls = !isZero(el.itlsNormal);

  // The region loop. The first region is always explored; NLAMBDA is left at the region in
  // which a stop rule fired, or at LMAXR + 1 when the loop ran to its end (the retained block
  // is written with NLAMBDA - 1).
  StepEnd end = StepEnd::NextRegion;
  st.run.nlambda = lim.first;
  for (;;) {  // bounded: NLAMBDA grows by one per region up to LMAXR
    writeRegionBanner(st, el, out);
    if (searchRegion(st, el, out)) {
      formPairs(st, itls);
      end = progressStep(st, pg, lambda, out);
      if (end != StepEnd::NextRegion) break;
    }
    const bool wasLast = st.run.nlambda >= lim.last;
    ++st.run.nlambda;
    if (wasLast) break;
  }

  if (end != StepEnd::Reload) {
    endExploration(st, pg, lambda, out);
    if (pg.nsteps == 0) return {0, pg.eti};  // no rational element found
  }
  reloadPairs(st, pg);
  return {pg.nsteps, pg.eti};
}

}  // namespace dravo
