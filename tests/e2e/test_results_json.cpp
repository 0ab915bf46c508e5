// End to end: OUTPUT.json holds what the text report says. For every example the pairs (plane,
// direction, twin index, obliquity), the effective twin indices, the twin-lattice blocks
// (where they start, final letter, family, twinning type) and the twinning type of every pair
// are read from OUTPUT.OUT with the report's own layout and compared with the JSON document.
// Also: the document's frame, a record that fails a check, the removal of an old document,
// and reals that read back to the float they were written from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine_runner.h"

namespace dravo::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kExamples = std::string(DRAVO_SOURCE_DIR) + "/examples/";

std::vector<std::string> exampleNames() { return exampleDirectories(kExamples); }

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool startsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// F-format digits of a real as the report prints them.
std::string fixed(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

struct TextPair {
  int h, k, l, u, v, w, index;
  std::string obliquity;  // as printed (F6.2)
};
struct TextBlock {
  long line = 0;
  std::string letter, family, twinning;
  bool pseudo = false;
};
struct TextReport {
  std::vector<TextPair> pairs;
  std::vector<std::string> etis;             // "Effective Twin Index:" values
  std::vector<TextBlock> blocks;
  std::vector<std::string> indexOneTypes;    // TWINNING BY lines outside any block
};

TextReport readReport(const std::vector<std::string>& lines) {
  TextReport t;
  TextBlock* block = nullptr;
  bool afterFinal = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& s = lines[i];
    TextPair p{};
    char obl[32];
    if (std::sscanf(s.c_str(), " No. %*d (hkl) = %d %d %d", &p.h, &p.k, &p.l) == 3 &&
        i + 2 < lines.size() &&
        std::sscanf(lines[i + 1].c_str(), " [uvw] = %d %d %d", &p.u, &p.v, &p.w) == 3 &&
        std::sscanf(lines[i + 2].c_str(), " Twin index: %d Obliquity:%31s", &p.index, obl) == 2) {
      p.obliquity = obl;
      t.pairs.push_back(p);
      block = nullptr;  // a new element
    } else if (startsWith(s, "  Effective Twin Index: ")) {
      t.etis.push_back(trim(s.substr(24)));
    } else if (s.find("*** ANALYSIS OF THE") != std::string::npos) {
      TextBlock b;
      b.line = static_cast<long>(i + 1);
      t.blocks.push_back(b);
      block = &t.blocks.back();
      afterFinal = false;
    } else if (s.find("NOW ANALYZING") != std::string::npos) {
      block = nullptr;
    } else if (block && s.find("* Twin lattice after final transformation") != std::string::npos) {
      afterFinal = true;
    } else if (block && afterFinal && startsWith(s, "  Twin lattice-type: ")) {
      block->letter = trim(s.substr(21));
      afterFinal = false;
    } else if (block && startsWith(s, "  The twin lattice is ")) {
      std::string f = trim(s.substr(22));
      block->pseudo = startsWith(f, "PSEUDO-");
      block->family = block->pseudo ? f.substr(7) : f;
    } else if (startsWith(s, "  TWINNING BY ")) {
      const std::string type = trim(s.substr(14));
      if (block)
        block->twinning = type;
      else
        t.indexOneTypes.push_back(type);
    }
  }
  return t;
}

json parse(const std::string& text) {
  json j = json::parse(text, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << "OUTPUT.json is no JSON";
  return j;
}


class ResultsOfExample : public ::testing::TestWithParam<std::string> {};

TEST_P(ResultsOfExample, AgreeWithTheTextReport) {
  const EngineRun run = runEngine(readFile(kExamples + GetParam() + "/INPUT.IN"));
  ASSERT_EQ(run.exitStatus, 0);
  const json doc = parse(run.results);
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["format"], "dravolimetry-results");
  EXPECT_EQ(doc["version"], 1);
  const std::vector<std::string> lines = splitLines(run.report);
  const TextReport text = readReport(lines);
  EXPECT_FALSE(text.pairs.empty());  // every example finds pairs

  std::vector<TextPair> pairs;
  std::vector<std::string> etis, indexOne, pairTypes, textPairTypes;
  std::vector<TextBlock> blocks;
  for (const json& rec : doc["records"]) {
    ASSERT_TRUE(rec["error"].is_null());
    for (const json& e : rec["elements"]) {
      // The element's first line is its banner, or (a single element) its first result line.
      if (!e["report_line"].is_null()) {
        const long line = e["report_line"];
        ASSERT_GE(line, 1);
        ASSERT_LE(line, static_cast<long>(lines.size()));
        EXPECT_NE(trim(lines[line - 1]), "");
        if (e["skipped"].is_null() && rec["input"]["indices_from"] != rec["input"]["indices_to"]) {
          EXPECT_NE(lines[line].find("NOW ANALYZING"), std::string::npos) << line;
        }
      } else {
        EXPECT_TRUE(e["skipped"] == "repeat" || e["skipped"] == "multiple") << e.dump();
      }
      for (const json& p : e["pairs"]) {
        const float obl = p["obliquity"].get<float>();
        pairs.push_back({p["plane"][0], p["plane"][1], p["plane"][2], p["direction"][0],
                         p["direction"][1], p["direction"][2], p["twin_index"],
                         fixed(obl, 2)});
        pairTypes.push_back(p["twinning"].is_null() ? "" : p["twinning"].get<std::string>());
      }
      if (!e["effective_twin_index"].is_null())
        etis.push_back(fixed(e["effective_twin_index"].get<float>(), 1));
      if (e["pairs"].size() == 1 && e["twin_lattices"].empty())
        indexOne.push_back(e["pairs"][0]["twinning"]);
      for (const json& b : e["twin_lattices"]) {
        if (!b["analysed"]) continue;
        blocks.push_back({b["report_line"], b["centring"], b["family"].is_null() ? "" : b["family"].get<std::string>(),
                          b["twinning"], b["pseudo"]});
      }
    }
  }
  // Every pair of the pair lists, in order.
  ASSERT_EQ(pairs.size(), text.pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const TextPair &j = pairs[i], &t = text.pairs[i];
    SCOPED_TRACE("pair " + std::to_string(i + 1));
    EXPECT_EQ(std::vector<int>({j.h, j.k, j.l, j.u, j.v, j.w, j.index}),
              std::vector<int>({t.h, t.k, t.l, t.u, t.v, t.w, t.index}));
    EXPECT_EQ(j.obliquity, t.obliquity);
  }
  EXPECT_EQ(etis, text.etis);
  EXPECT_EQ(indexOne, text.indexOneTypes);
  ASSERT_EQ(blocks.size(), text.blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE("block at line " + std::to_string(text.blocks[i].line));
    EXPECT_EQ(blocks[i].line, text.blocks[i].line);
    EXPECT_EQ(blocks[i].letter, text.blocks[i].letter);
    EXPECT_EQ(blocks[i].family, text.blocks[i].family);
    EXPECT_EQ(blocks[i].pseudo, text.blocks[i].pseudo);
    EXPECT_EQ(blocks[i].twinning, text.blocks[i].twinning);
  }
  // The twinning type of each pair is that of its block or of the index-1 line.
  for (const TextBlock& b : text.blocks) textPairTypes.push_back(b.twinning);
  std::vector<std::string> named;
  for (const std::string& t : pairTypes)
    if (!t.empty()) named.push_back(t);
  std::vector<std::string> expected = text.indexOneTypes;
  expected.insert(expected.end(), textPairTypes.begin(), textPairTypes.end());
  std::sort(named.begin(), named.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(named, expected);
}

INSTANTIATE_TEST_SUITE_P(All, ResultsOfExample, ::testing::ValuesIn(exampleNames()),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

const std::string kChrysoberyl = readFile(kExamples + "chrysoberyl/INPUT.IN");

TEST(Results, FrameInputAndRealsThatReadBackToTheirFloat) {
  const EngineRun run = runEngine(kChrysoberyl);
  const json doc = parse(run.results);
  EXPECT_EQ(doc["title"], "Chrysoberyl");
  ASSERT_EQ(doc["records"].size(), 1u);
  const json& in = doc["records"][0]["input"];
  EXPECT_EQ(in["point_group"], 16);
  EXPECT_EQ(in["point_group_symbol"], "mmm");
  EXPECT_EQ(in["lattice"], 1);
  EXPECT_EQ(in["lattice_letter"], "P");
  EXPECT_EQ(in["kind"], "plane");
  EXPECT_EQ(in["indices_from"], json({0, 3, 1}));
  EXPECT_EQ(in["nmax"], 20);
  // Written in their shortest form: the text of 5.476 reads back as the float 5.476f.
  EXPECT_NE(run.results.find("\"a\": 5.476,"), std::string::npos);
  EXPECT_EQ(in["cell"]["a"].get<float>(), 5.476f);
  EXPECT_EQ(in["cell"]["c"].get<float>(), 4.427f);
  EXPECT_EQ(in["tolerance"].get<float>(), 0.5f);
  const json& e = doc["records"][0]["elements"][0];
  EXPECT_EQ(e["element_primitive"], nullptr);  // P lattice
  EXPECT_EQ(e["kind"], "plane");
  EXPECT_EQ(e["skipped"], nullptr);
  ASSERT_EQ(e["twin_lattices"].size(), 1u);
  const json& b = e["twin_lattices"][0];
  EXPECT_EQ(b["transformation"].size(), 3u);
  EXPECT_EQ(b["metric"][0].size(), 3u);
  EXPECT_FALSE(b["niggli_cell"].is_null());  // the example's Niggli line
  // Nothing temporary is left.
  EXPECT_EQ(run.files, (std::vector<std::string>{"INPUT.IN", "LAMBDA.OUT", "OUTPUT.OUT", "OUTPUT.json"}));
}

TEST(Results, RecordThatFailsACheckHasItsError) {
  // A group that does not fit a C lattice: error 4.
  const EngineRun run = runEngine("bad\n53 7 0 5 5 5 90 90 90 1 1 1 1 1 1 20 0 6 0.5\n");
  const json doc = parse(run.results);
  ASSERT_EQ(doc["records"].size(), 1u);
  const json& rec = doc["records"][0];
  EXPECT_EQ(rec["error"]["number"], 4);
  // The message is the detail line the run writes on standard error.
  EXPECT_EQ(rec["error"]["message"], "record 1: point group 53 (m-3m) needs lattice P, I or F, got C");
  EXPECT_NE(run.errors.find(rec["error"]["message"].get<std::string>()), std::string::npos);
  EXPECT_EQ(doc["exit_status"], 2);
  EXPECT_TRUE(rec["elements"].empty());
  EXPECT_EQ(rec["input"]["lattice_letter"], "C");
}

TEST(Results, ARecordThatCannotBeReadHasNoInput) {
  const EngineRun run = runEngine("bad\n16 1 0 5 5 5 90 90 x 1 1 1 1 1 1 20 0 6 0.5\n");
  const json doc = parse(run.results);
  ASSERT_EQ(doc["records"].size(), 1u);
  EXPECT_TRUE(doc["records"][0]["input"].is_null());
  EXPECT_EQ(doc["records"][0]["error"]["number"], 9);
  EXPECT_EQ(doc["exit_status"], 2);
}

TEST(Results, AnOldDocumentIsRemovedEvenWhenTheRunFails) {
  const EngineRun run = runEngineWith({}, "", kChrysoberyl, true, {{"OUTPUT.json", "stale"}});
  EXPECT_NE(run.results, "stale");
  EXPECT_EQ(parse(run.results)["format"], "dravolimetry-results");
  // No INPUT.IN: no report is written, and the earlier document does not stay to look like
  // the result of this run.
  const EngineRun none = runEngineWith({}, "", "", false, {{"OUTPUT.json", "stale"}});
  EXPECT_FALSE(none.reportExists);
  EXPECT_EQ(none.contents.count("OUTPUT.json"), 0u);
  EXPECT_NE(none.exitStatus, 0);
}

TEST(Results, ElementsSetAsideAreListedWithTheirReason) {
  // mmm planes 0..1: (1 0 0), (0 1 0), (0 0 1) are symmetry planes; (1 1 0) etc. are explored.
  const EngineRun run =
      runEngine("range\n16 1 0 5.481 9.415 4.428 90 90 90 0 1 0 1 0 1 6 0 6 0.5\n");
  const json doc = parse(run.results);
  int symmetry = 0, explored = 0;
  for (const json& e : doc["records"][0]["elements"]) {
    if (e["skipped"] == "symmetry element") {
      ++symmetry;
      const long line = e["report_line"];
      EXPECT_NE(splitLines(run.report)[line - 1].find("IS A SYMMETRY PLANE"), std::string::npos);
    }
    if (e["skipped"].is_null()) ++explored;
  }
  EXPECT_EQ(symmetry, 3);
  EXPECT_EQ(explored, 4);
}

}  // namespace
}  // namespace dravo::test
