// The lines' parts: the best pairs of the two records, reals that read back to the same float,
// and the record of an imported block.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/survey/survey_lines.h"

namespace dravo::survey {
namespace {

// Builds one located-pair entry. The tag becomes the first plane index and the last direction
// index, so a test can recognise a pair after sorting through `["plane"][0]`, and two calls with
// the same tag give the same plane and direction.
Json pair(int twinIndex, double obliquity, int tag) {
  return {{"plane", {tag, 0, 0}}, {"direction", {0, 0, tag}}, {"twin_index", twinIndex},
          {"obliquity", obliquity}, {"twinning", nullptr}};
}

TEST(SurveyBest, FiveLocatedPairsOfBothRecordsByTwinIndexThenObliquity) {
  // The values make twin index outrank obliquity: pair 5 has the smallest obliquity of the located
  // pairs, 0.1, yet its twin index 6 puts it last. The element with no pairs must add nothing.
  const Json records = {
      {{"input", {{"kind", "plane"}}},
       {"error", nullptr},
       {"elements",
        {{{"element", {1, 0, 0}}, {"pairs", {pair(3, 2.0, 1), pair(0, 0.0, 2), pair(2, 5.0, 3)}}},
         {{"element", {0, 1, 0}}, {"pairs", Json::array()}},
         {{"element", {0, 0, 1}}, {"pairs", {pair(3, 1.0, 4), pair(6, 0.1, 5)}}}}}},
      {{"input", {{"kind", "axis"}}},
       {"error", nullptr},
       {"elements", {{{"element", {1, 1, 0}}, {"pairs", {pair(3, 2.0, 6), pair(2, 5.5, 7)}}}}}}};
  const Json best = bestPairs(records);
  // Located pairs: 1 (3, 2.0), 3 (2, 5.0), 4 (3, 1.0), 5 (6, 0.1), 6 (3, 2.0, axis),
  // 7 (2, 5.5, axis); pair 2 has no twin index. Sorted: 3, 7, 4, 1, 6 (1 before 6: the planes
  // record comes first), then 5 is the sixth and is left out.
  ASSERT_EQ(best.size(), 5u);
  // These are the tags given to `pair`, not positions in the records.
  const int order[] = {3, 7, 4, 1, 6};
  const char* kinds[] = {"plane", "axis", "plane", "plane", "axis"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(best[i]["plane"][0], order[i]) << i;
    EXPECT_EQ(best[i]["record"], kinds[i]) << i;
  }
  // `pair` sets no element, so it has to come from the entry that holds the pair: tag 3 sits under
  // (1 0 0) and tag 7 under (1 1 0).
  EXPECT_EQ(best[0]["element"], Json({1, 0, 0}));
  EXPECT_EQ(best[1]["element"], Json({1, 1, 0}));
  for (const char* key : {"record", "element", "plane", "direction", "twin_index", "obliquity",
                          "twinning"})
    EXPECT_TRUE(best[0].contains(key)) << key;
}

TEST(SurveyBest, APairOfBothRecordsCountsOnce) {
  // (0 1 0) / [0 1 0] found as a plane and as an axis: the planes record's entry is kept, and
  // the next pair takes the freed place.
  const Json records = {
      {{"input", {{"kind", "plane"}}},
       {"elements", {{{"element", {0, 1, 0}}, {"pairs", {pair(1, 4.0, 1), pair(2, 1.0, 2)}}}}}},
      {{"input", {{"kind", "axis"}}},
       {"elements", {{{"element", {0, 1, 0}}, {"pairs", {pair(1, 4.0, 1), pair(3, 1.0, 3)}}}}}}};
  // With a limit of 2, a copy that was still counted would take the second place, and tag 1 would
  // appear twice instead of tag 2 following it.
  const Json best = bestPairs(records, 2);
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0]["record"], "plane");
  EXPECT_EQ(best[0]["plane"][0], 1);
  EXPECT_EQ(best[1]["plane"][0], 2);
  // Under the default limit all distinct pairs fit: four entries, less the shared one, leave
  // three.
  EXPECT_EQ(bestPairs(records).size(), 3u);
}

TEST(SurveyBest, RecordsWithoutPairsOrWithErrorsGiveNone) {
  // The failed record has a null input and no "elements" key at all, so neither may be assumed
  // present.
  const Json records = {{{"input", nullptr}, {"error", {{"number", 7}, {"message", "m"}}}},
                        {{"input", {{"kind", "axis"}}}, {"error", nullptr}, {"elements", Json::array()}}};
  EXPECT_EQ(bestPairs(records), Json::array());
  EXPECT_TRUE(recordFailed(records[0]));
  EXPECT_FALSE(recordFailed(records[1]));
}

TEST(SurveyReals, WrittenAsTheShortestDecimalThatReadsBackToTheSameFloat) {
  struct Case {
    float value;
    const char* text;
  };
  // Widening 1.195f to double and printing that would give 1.19500005..., so the shortest text
  // must be found for the float itself. A whole number keeps its ".0".
  for (const Case& c : {Case{1.195f, "1.195"}, Case{0.5f, "0.5"}, Case{5.476f, "5.476"},
                        Case{90.f, "90.0"}, Case{0.1f, "0.1"}, Case{1e-7f, "1e-07"}}) {
    const std::string text = Json(jsonReal(c.value)).dump();
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.value) << text;
  }
}

TEST(SurveyRecord, TheImportedCrystalWithTheSurveysRangesForPlanesOrAxes) {
  // Only the crystal is set here; the ranges and limits checked below must come from the options.
  InputRecord imported;
  imported.igroup = 9;  // 12/m1
  imported.latt = 7;
  imported.a = 5.f;
  imported.b = 6.f;
  imported.c = 7.f;
  imported.alpha = imported.gamma = 90.f;
  imported.beta = 101.5f;
  SurveyOptions options;
  // From and to for each index in turn, all three ranges different so that a mix-up shows.
  options.range = {-1, 1, 0, 2, -3, 0};
  options.nmax = 7;
  options.omegaMin = 1.f;
  options.omegaMax = 3.f;
  options.tolerance = 0.25f;
  for (const bool axes : {false, true}) {
    const InputRecord r = surveyRecord(imported, options, axes);
    EXPECT_EQ(r.ikind, axes ? 1 : 0);
    EXPECT_EQ(r.igroup, 9);
    EXPECT_EQ(r.latt, 7);
    EXPECT_EQ(r.beta, 101.5f);
    const int expected[6] = {-1, 1, 0, 2, -3, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.idx[k], expected[k]);
    EXPECT_EQ(r.nmax, 7);
    EXPECT_EQ(r.omega1, 1.f);
    EXPECT_EQ(r.omega2, 3.f);
    EXPECT_EQ(r.tollin, 0.25f);
  }
  // The six range values are split into starts (-1, 0, -3) and ends (1, 2, 0), while the symbol
  // and letter follow from `igroup` 9 and `latt` 7.
  const Json in = lineInput({"t", imported, {{"space_group", "C 1 2/m 1"}}}, options);
  EXPECT_EQ(in["space_group"], "C 1 2/m 1");
  EXPECT_EQ(in["point_group_symbol"], "12/m1");
  EXPECT_EQ(in["lattice_letter"], "C");
  EXPECT_EQ(in["cell"]["beta"].dump(), "101.5");
  EXPECT_EQ(in["indices_from"], Json({-1, 0, -3}));
  EXPECT_EQ(in["indices_to"], Json({1, 2, 0}));
}

}  // namespace
}  // namespace dravo::survey
