// Region exploration: the region limits and banners, the i-TLS fix, and whole explorations of
// real crystals compared with the runs of an independent implementation (its console lines,
// the pairs its result report lists, and the LAMBDA.OUT it left).
#include <gtest/gtest.h>

#include <vector>

#include "exploration_test_support.h"

namespace dravo {
namespace {

using testing::exploreRegionsReported;
using testing::regionLimitsReported;

using testing::CapturedOutput;
using testing::metricsOf;
using testing::readFile;

const std::string DATA = DRAVO_GOLDEN_DATA "/reference";  // the reference runs

// ---- Limits and banners -----------------------------------------------------------------------

TEST(RegionExploration, RegionLimitsWithoutITls) {
  const struct {
    int nmax, first, last;
  } cases[] = {{20, 4, 20}, {3, 3, 3}, {4, 4, 4}, {5, 4, 5}};
  for (const auto& c : cases) {
    ExplorationState st;
    st.run.nmax = c.nmax;
    CapturedOutput cap;
    const RegionLimits lim =
        regionLimitsReported(st, ElementToExplore{{1, 0, 0}, {1, 0, 0}, 1, {}}, cap.out);
    EXPECT_EQ(lim.first, c.first);
    EXPECT_EQ(lim.last, c.last);
    EXPECT_FALSE(lim.fixed);
    EXPECT_EQ(st.nmax, c.nmax);
    EXPECT_EQ(cap.report.str(), "");
  }
}

// The element a record names, as the element loop hands it over.
ElementToExplore elementOf(const RunParams& run) {
  const ElementTask task = elementTask(run, ListedElement{run.idxmin, SkipReason::None});
  EXPECT_EQ(task.skipped, SkipReason::None);
  return task.element;
}

TEST(RegionExploration, ITlsFixesTheRegionToTheTwinIndexOfTheExactNormal) {
  // The twin index of the element and its exact normal, counted on the primitive lattice: the
  // plane (4 1 0) and the direction [3 2 0] normal to it have N = 14, twin index 7, on a P and
  // on an R lattice alike; (2 -1 0) and [1 0 0] twin index 1 (a mirror of -3m, the holohedry
  // of -3 on an R lattice); (1 1 1) and [1 1 1] of an F lattice 3 (the spinel law).
  const struct {
    int igroup, latt, ikind;
    Triple elem;
    int nmax, first, last;
    const char* report;
  } cases[] = {
      {37, 3, 0, {4, 1, 0}, 30, 7, 7, "  EXPLORATION REGION FIXED TO LAMBDA (  7,  6.0)\n\n\n"},
      {37, 8, 0, {4, 1, 0}, 30, 7, 7, "  EXPLORATION REGION FIXED TO LAMBDA (  7,  6.0)\n\n\n"},
      {39, 1, 0, {4, 1, 0}, 30, 7, 7, "  EXPLORATION REGION FIXED TO LAMBDA (  7,  6.0)\n\n\n"},
      {37, 3, 1, {3, 2, 0}, 30, 7, 7, "  EXPLORATION REGION FIXED TO LAMBDA (  7,  6.0)\n\n\n"},
      {27, 3, 0, {2, -1, 0}, 20, 1, 1, "  EXPLORATION REGION FIXED TO LAMBDA (  1,  6.0)\n\n\n"},
      {53, 4, 0, {1, 1, 1}, 20, 3, 3, "  EXPLORATION REGION FIXED TO LAMBDA (  3,  6.0)\n\n\n"},
      {37, 3, 0, {4, 1, 0}, 7, 4, 7, ""},  // NMAX equal to the index: the limits stay
  };
  for (const auto& c : cases) {
    Record rec;
    rec.pointGroup.code = c.igroup;
    rec.lattice = static_cast<Lattice>(c.latt);
    rec.kind = c.ikind == 0 ? RecordKind::Planes : RecordKind::Axes;
    const bool hexagonal = c.igroup != 53;
    rec.cell = {4.99f, 4.99f, hexagonal ? 17.06f : 4.99f, 90.f, 90.f, hexagonal ? 120.f : 90.f};
    for (int k = 0; k < 3; ++k) rec.indices[k] = {c.elem[k], c.elem[k]};
    rec.maxTwinIndex = c.nmax;
    rec.maxObliquity = 6.0f;
    ExplorationState st;
    st.run = setUpRecord(rec);
    ASSERT_FALSE(checkRecord(rec, st.run).has_value()) << c.igroup << " " << c.latt;
    CapturedOutput cap;
    const RegionLimits lim = regionLimitsReported(st, elementOf(st.run), cap.out);
    EXPECT_EQ(lim.first, c.first) << c.igroup << " " << c.latt << " " << c.elem[0];
    EXPECT_EQ(lim.last, c.last) << c.igroup << " " << c.latt << " " << c.elem[0];
    EXPECT_EQ(st.nmax, c.last);
    EXPECT_EQ(st.run.nmax, c.nmax);  // the run parameters stay as read
    EXPECT_EQ(cap.report.str(), c.report);
    EXPECT_EQ(cap.console.str(), "");
  }
}

TEST(RegionExploration, BannerShowsTheRegionAndTheConventionalIndices) {
  ExplorationState st;
  st.nlambda = 4;
  st.run.omega1 = 0.0f;
  st.run.omega2 = 6.0f;
  CapturedOutput cap;
  writeRegionBanner(st.run, ElementToExplore{{0, 3, 1}, {0, 9, 9}, 9, {}}, st.nlambda, cap.out);
  const std::string stars(63, '*');
  EXPECT_EQ(cap.console.str(), "\n\n  " + stars +
                                   "\n        NOW EXPLORING THE REGION LAMBDA (  4,  0.000 -  "
                                   "6.000)\n        FOR   0   3   1 PLEASE WAIT \n  " +
                                   stars + "\n");
  EXPECT_EQ(cap.report.str(), "");
}

// ---- Whole explorations against the reference runs ---------------------------------------------

struct ExpectedPair {
  Triple hkl, uvw;  // conventional; the direction reduced for planes, as the report prints it
  int index;
  float obliquity;  // degrees, as printed (two decimals)
};

struct ElementCase {
  ElementToExplore el;
  std::vector<ExpectedPair> pairs;
  float eti;  // as printed (one decimal) for several pairs
};

struct ReferenceRun {
  const char* dir;
  int igroup, latt, ikind;  // latt as the cell report leaves it
  float a, b, c, alpha, beta, gamma;
  int nmax;
  float omega1, omega2;
  bool rhomb;
  int holo;
  std::vector<ElementCase> elements;
};

Triple reduced(Triple t) {
  REDUCTION(t);
  return t;
}

// The console lines of the element explorations: from the first region banner to the last
// line before the closing line of the run (whose leading empty lines are not ours).
std::string explorationConsole(const std::string& console) {
  const size_t start = console.find("\n\n  *****");
  size_t end = console.find("  CALCULATION TERMINATED");
  if (start == std::string::npos || end == std::string::npos) return "(not found)";
  while (end > start && console[end - 1] == '\n') --end;
  return console.substr(start, end - start) + "\n";
}

class ReferenceExploration : public ::testing::TestWithParam<ReferenceRun> {};

TEST_P(ReferenceExploration, ConsolePairsAndLambdaFileAsTheReferenceRun) {
  const ReferenceRun& r = GetParam();
  ExplorationState st;
  st.run.igroup = r.igroup;
  st.run.latt = r.latt;
  st.run.kind = elementKindOf(r.ikind);
  st.run.a = r.a, st.run.b = r.b, st.run.c = r.c;
  st.run.alpha = r.alpha, st.run.beta = r.beta, st.run.gamma = r.gamma;
  st.run.nmax = r.nmax;
  st.run.omega1 = r.omega1;
  st.run.omega2 = r.omega2;
  st.run.tollin = 0.5f;
  st.run.rhomb = r.rhomb;
  st.run.holo = r.holo;
  st.run.oneelem = r.elements.size() == 1;
  st.cell = metricsOf(r.a, r.b, r.c, r.alpha, r.beta, r.gamma, r.latt);

  CapturedOutput cap;
  std::vector<RegionStep> lastSteps;  // LAMBDA.OUT holds the last element's
  for (const ElementCase& e : r.elements) {
    SCOPED_TRACE(::testing::Message() << "element " << e.el.elem[0] << " " << e.el.elem[1] << " "
                                      << e.el.elem[2]);
    const int nmax = st.run.nmax;
    const ExplorationOutcome outcome = exploreRegionsReported(st, e.el, cap.out);
    EXPECT_EQ(st.run.nmax, nmax);  // never changed by the exploration
    ASSERT_GE(outcome.nsteps, 1);
    ASSERT_EQ(st.pairs.npairs, static_cast<int>(e.pairs.size()));
    for (size_t k = 0; k < e.pairs.size(); ++k) {
      const TwinPair& p = st.pairs.pair[k];
      const ExpectedPair& x = e.pairs[k];
      const Triple hkl = {p.plane[0], p.plane[1], p.plane[2]};
      Triple uvw = {p.direction[0], p.direction[1], p.direction[2]};
      if (r.ikind == 0) uvw = reduced(uvw);
      EXPECT_EQ(hkl, x.hkl) << "pair " << k + 1;
      EXPECT_EQ(uvw, x.uvw) << "pair " << k + 1;
      EXPECT_EQ(p.twinIndex, x.index) << "pair " << k + 1;
      EXPECT_NEAR(p.obliquity, x.obliquity, 0.0051f) << "pair " << k + 1;
    }
    if (e.pairs.size() > 1) EXPECT_NEAR(outcome.eti, e.eti, 0.051f);
    else EXPECT_FLOAT_EQ(outcome.eti, static_cast<float>(e.pairs[0].index));
    lastSteps = outcome.steps;
  }
  const std::string ref = std::string(DATA) + "/" + r.dir;
  EXPECT_EQ(cap.console.str(), explorationConsole(readFile(ref + "/CONSOLE.TXT")));
  EXPECT_EQ(lambdaText(lastSteps), readFile(ref + "/LAMBDA.OUT"));
}

ElementCase one(const Triple& elem, const Triple& pelem, int pmax, std::vector<ExpectedPair> pairs,
                float eti = 0.0f, const Triple& itls = {}, int itlsTwinIndex = 0) {
  return ElementCase{ElementToExplore{elem, pelem, pmax, itls, itlsTwinIndex}, std::move(pairs),
                     eti};
}

const ReferenceRun RUNS[] = {
    // Chrysoberyl, plane (0 3 1) of mmm, P: regions 4 to 20, pair 1 retained.
    {"default", 16, 1, 0, 5.476f, 5.476f, 4.427f, 90.f, 90.f, 90.f, 20, 0.f, 6.f, false, 16,
     {one({0, 3, 1}, {0, 3, 1}, 3, {{{0, 3, 1}, {0, 2, 1}, 7, 0.40f}})}},
    // Axes 0..1 in mmm: the four elements the element loop analyses, in its order.
    {"mmm-axes-range", 16, 1, 1, 5.476f, 6.1f, 4.427f, 90.f, 90.f, 90.f, 10, 0.f, 5.f, false, 16,
     {one({1, 1, 0}, {1, 1, 0}, 1,
          {{{4, 5, 0}, {1, 1, 0}, 9, 0.21f},
           {{7, 9, 0}, {1, 1, 0}, 8, 1.01f},
           {{3, 4, 0}, {1, 1, 0}, 7, 2.04f},
           {{5, 7, 0}, {1, 1, 0}, 6, 3.41f}},
          1.8f),
      one({1, 0, 1}, {1, 0, 1}, 1,
          {{{3, 0, 2}, {1, 0, 1}, 5, 0.56f}, {{5, 0, 3}, {1, 0, 1}, 4, 2.37f}}, 1.7f),
      one({0, 1, 1}, {0, 1, 1}, 1, {{{0, 2, 1}, {0, 1, 1}, 3, 1.40f}}),
      one({1, 1, 1}, {1, 1, 1}, 1,
          {{{5, 6, 3}, {1, 1, 1}, 7, 1.79f}, {{4, 5, 3}, {1, 1, 1}, 6, 3.32f}}, 4.7f)}},
    // Hematite in rhombohedral axes (the cell report makes the lattice primitive), axis [001]:
    // a hybrid twin of four sublattices.
    {"hematite_rh-2", 38, 1, 1, 5.427f, 5.427f, 5.427f, 55.28f, 55.28f, 55.28f, 10, 0.f, 5.f, true,
     38,
     {one({0, 0, 1}, {0, 0, 1}, 1,
          {{{4, 4, 7}, {0, 0, 1}, 7, 0.15f},
           {{7, 7, 12}, {0, 0, 1}, 6, 1.16f},
           {{3, 3, 5}, {0, 0, 1}, 5, 2.57f},
           {{5, 5, 8}, {0, 0, 1}, 4, 4.67f}},
          1.4f)}},
    // Corundum, plane (1 1 -1) on an R lattice in hexagonal axes: two pairs.
    {"corundum-1", 37, 3, 0, 4.759f, 4.759f, 12.991f, 90.f, 90.f, 120.f, 20, 0.f, 5.f, true, 37,
     {one({1, 1, -1}, {2, -1, -4}, 4,
          {{{1, 1, -1}, {16, 17, -1}, 17, 3.12f}, {{1, 1, -1}, {13, 14, -1}, 14, 3.75f}}, 8.5f)}},
    // Spinel, plane (1 -1 1) of m-3m on an F lattice: i-TLS, the region fixed to n = 3.
    {"spinel-0", 53, 4, 0, 8.08f, 8.08f, 8.08f, 90.f, 90.f, 90.f, 10, 0.f, 4.f, false, 53,
     {one({1, -1, 1}, {0, 1, 0}, 1, {{{1, -1, 1}, {1, -1, 1}, 3, 0.00f}}, 0.f, {1, -1, 1}, 3)}},
    // Staurolite, plane (2 3 1) of 2/m on a C lattice.
    {"staurolite-231", 9, 7, 0, 7.86f, 16.6f, 5.65f, 90.f, 90.45f, 90.f, 20, 0.f, 6.f, false, 9,
     {one({2, 3, 1}, {-1, 5, 2}, 5, {{{2, 3, 1}, {3, 1, 3}, 12, 0.71f}})}},
};

INSTANTIATE_TEST_SUITE_P(Runs, ReferenceExploration, ::testing::ValuesIn(RUNS),
                         [](const ::testing::TestParamInfo<ReferenceRun>& info) {
                           std::string name = info.param.dir;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

TEST(RegionExploration, ITlsElementReportsTheFixAndExploresOneRegion) {
  ExplorationState st;
  st.run.igroup = 53;
  st.run.latt = 4;
  st.run.kind = ElementKind::Plane;
  st.run.nmax = 10;
  st.run.omega2 = 4.0f;
  st.run.holo = 53;
  st.cell = metricsOf(8.08f, 8.08f, 8.08f, 90.f, 90.f, 90.f, 4);
  CapturedOutput cap;
  const ExplorationOutcome o =
      exploreRegionsReported(st, ElementToExplore{{1, -1, 1}, {0, 1, 0}, 1, {1, -1, 1}, 3}, cap.out);
  EXPECT_EQ(o.nsteps, 1);
  EXPECT_EQ(st.nmax, 3);       // replaced for this element
  EXPECT_EQ(st.run.nmax, 10);  // the run parameters stay as read
  EXPECT_EQ(o.fixedRegion, std::optional<int>(3));
  EXPECT_EQ(cap.report.str(), "  EXPLORATION REGION FIXED TO LAMBDA (  3,  4.0)\n\n\n");
  EXPECT_EQ(st.pairs.pair[0].obliquity, 0.0f);  // the obliquity of an i-TLS pair
}

ExplorationState chrysoberyl(int nmax) {
  ExplorationState st;
  st.run.igroup = 16;
  st.run.latt = 1;
  st.run.nmax = nmax;
  st.run.omega2 = 6.0f;
  st.run.holo = 16;
  st.cell = metricsOf(5.476f, 5.476f, 4.427f, 90.f, 90.f, 90.f, 1);
  return st;
}

int bannerCount(const std::string& console) {
  int n = 0;
  for (size_t at = console.find("NOW EXPLORING"); at != std::string::npos;
       at = console.find("NOW EXPLORING", at + 1))
    ++n;
  return n;
}

// An observer that cancels at the start, at region `region` or at the first step recorded.
class Cancelling : public ExplorationObserver {
 public:
  enum At { Start, Region, Step };
  Cancelling(At at, int region = 0) : at_(at), region_(region) {}
  bool started() override { return at_ != Start; }
  bool regionStarted(const ElementToExplore&, int n) override {
    ++regions;
    lastRegion = n;
    return !(at_ == Region && n == region_);
  }
  bool stepRecorded(const RegionStep&, bool) override { return at_ != Step; }
  int regions = 0;
  int lastRegion = 0;

 private:
  At at_;
  int region_;
};

// A cancellation comes back in the outcome, with what was found before it.
TEST(RegionExploration, ACancellationIsReturnedInTheOutcome) {
  const ElementToExplore el{{0, 3, 1}, {0, 3, 1}, 3, {}};
  const struct {
    Cancelling::At at;
    int region;
    int regionsSeen;  // -1: any
    std::size_t steps;
  } cases[] = {{Cancelling::Start, 0, 0, 0}, {Cancelling::Region, 6, 3, 0},
               {Cancelling::Step, 0, -1, 1}};
  for (const auto& c : cases) {
    ExplorationState st = chrysoberyl(20);
    Cancelling observer(c.at, c.region);
    const ExplorationOutcome o = exploreRegions(st.run, st.cell, el, observer);
    EXPECT_TRUE(o.cancelled);
    EXPECT_FALSE(o.error.has_value());
    if (c.regionsSeen >= 0) {
      EXPECT_EQ(observer.regions, c.regionsSeen);
    }
    ASSERT_EQ(o.steps.size(), c.steps);
    if (c.at == Cancelling::Step) {
      EXPECT_EQ(o.steps[0].n, observer.lastRegion);  // at once
    }
    EXPECT_EQ(o.nsteps, 0);
    EXPECT_TRUE(o.pairs.empty());
    EXPECT_EQ(o.nmax, 20);
  }
}

TEST(RegionExploration, NmaxUpToFourGivesASingleRegion) {
  for (int nmax : {4, 3, 1, 0, -2}) {
    SCOPED_TRACE(nmax);
    ExplorationState st = chrysoberyl(nmax);
    CapturedOutput cap;
    exploreRegionsReported(st, ElementToExplore{{0, 3, 1}, {0, 3, 1}, 3, {}}, cap.out);
    EXPECT_EQ(bannerCount(cap.console.str()), 1);
    char region[40];
    std::snprintf(region, sizeof region, "LAMBDA (%3d,", nmax);
    EXPECT_NE(cap.console.str().find(region), std::string::npos);
  }
}

TEST(RegionExploration, ElementWithoutCandidatesWritesNoStepAndNoRetainedPair) {
  // Chrysoberyl (0 3 1) with NMAX 3: no direction of twin index <= 3 within 6 degrees.
  ExplorationState st = chrysoberyl(3);
  // The pair table of an earlier element must not leak into this one.
  st.pairs.npairs = 2;
  st.pairs.pair[1].twinIndex = 1;
  CapturedOutput cap;
  const ExplorationOutcome o =
      exploreRegionsReported(st, ElementToExplore{{0, 3, 1}, {0, 3, 1}, 3, {}}, cap.out);
  EXPECT_EQ(o.nsteps, 0);
  EXPECT_EQ(st.pairs.npairs, 0);
  EXPECT_EQ(cap.console.str().find("RETAINED"), std::string::npos);
  EXPECT_EQ(bannerCount(cap.console.str()), 1);
  EXPECT_TRUE(o.steps.empty());
}

}  // namespace
}  // namespace dravo
