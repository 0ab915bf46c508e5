// OUTPUT.json put together from entries rendered apart (as the threads exploring the elements
// render them): the text must be the JSON library's own dump of the same document, and every
// report line must land on the line of OUTPUT.OUT where the element's text starts.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>
#include <string>

#include "output/report.h"

namespace dravo {
namespace {

using json = nlohmann::ordered_json;

// What the library writes for the document the text holds.
std::string libraryDump(const std::string& text) {
  return json::parse(text).dump(1, ' ', false) + "\n";
}

RunParams planes() {
  RunParams run;
  run.igroup = 2;
  run.inputLatt = 1;
  run.latt = 1;
  run.kind = ElementKind::Plane;
  run.a = 7.12f;
  run.b = 7.93f;
  run.c = 8.31f;
  run.alpha = 95.3f;
  run.beta = 103.1f;
  run.gamma = 88.7f;
  run.nmax = 12;
  run.omega2 = 6.0f;
  run.tollin = 0.5f;
  return run;
}

// An explored element with two pairs whose twin lattice blocks were not analysed.
ElementResult hybrid(const Triple& elem) {
  ElementResult r;
  r.task.visited = elem;
  r.task.element.elem = elem;
  r.task.element.pelem = elem;
  r.nsteps = 1;
  r.eti = 2.5f;
  for (int k = 1; k <= 2; ++k) {
    ReportedPair p;
    p.plane = elem;
    p.direction = {k, 0, 1};
    p.twinIndex = k + 1;
    p.obliquity = 0.25f * static_cast<float>(k);
    r.reported.push_back(p);
    TwinLatticeBlock b;
    b.pair = k;
    r.twinLattices.push_back(b);
  }
  r.steps.push_back(RegionStep{12, 2, 2.5f, {}});
  return r;
}

ElementResult repeat(const Triple& visited, const Triple& elem) {
  ElementResult r;
  r.task.visited = visited;
  r.task.element.elem = elem;
  r.task.skipped = SkipReason::Repeat;
  return r;
}

// A document of four records (elements with and without report lines, an unreadable record, the
// listing, a failed record) whose title holds the key the entries are put after, quotes and a
// line end; the entries rendered in `layout`.
std::string documentText(JsonLayout layout) {
  const RunParams run = planes();
  ResultsDocument doc(layout);
  doc.setTitle("He wrote \"elements\": [] and,\"elements\":[]\n{\"records\": []}");

  doc.beginRecord(run);
  ElementLines lines;
  lines.element = 3;
  lines.blocks = {9, 0};  // the second block wrote no line of its own
  doc.addElement(resultsEntry(run, hybrid({1, 0, 0}), lines, layout), 120);
  doc.addElement(resultsEntry(run, repeat({2, 0, 0}, {1, 0, 0}), ElementLines{}, layout), 140);
  doc.addElement(resultsEntry(run, hybrid({0, 1, 1}), lines, layout), 141);

  doc.unreadableRecord(9, "record 2: IGROUP = 'x' is no integer");
  doc.beginRecord(run);
  doc.tableListing();
  doc.beginRecord(run);
  doc.recordError(2, "record 4: \"elements\": [] overflow");
  doc.addElement(resultsEntry(run, hybrid({1, 1, 1}), ElementLines{1, {1}}, layout), 7);
  doc.finish(3);
  return doc.text();
}

TEST(ResultsDocument, EntriesMakeTheLibrarysDumpWithTheirLinesInPlace) {
  const std::string text = documentText(JsonLayout::Indented);
  EXPECT_EQ(text, libraryDump(text));
  // The compact layout is the library's compact dump of the same document.
  const std::string compact = documentText(JsonLayout::Compact);
  EXPECT_EQ(compact, json::parse(text).dump(-1, ' ', false));

  const json parsed = json::parse(text);
  EXPECT_EQ(parsed["title"], "He wrote \"elements\": [] and,\"elements\":[]\n{\"records\": []}");
  ASSERT_EQ(parsed["records"].size(), 4u);
  const json& first = parsed["records"][0]["elements"];
  ASSERT_EQ(first.size(), 3u);
  // Line 3 of an element whose text starts on line 120 is line 122 of the report.
  EXPECT_EQ(first[0]["report_line"], 122);
  EXPECT_EQ(first[0]["twin_lattices"][0]["report_line"], 128);
  EXPECT_TRUE(first[0]["twin_lattices"][1]["report_line"].is_null());
  EXPECT_TRUE(first[1]["report_line"].is_null());
  EXPECT_EQ(first[1]["same_as"], json::array({1, 0, 0}));
  EXPECT_EQ(first[2]["report_line"], 143);
  EXPECT_EQ(first[2]["twin_lattices"][0]["report_line"], 149);
  EXPECT_TRUE(parsed["records"][1]["elements"].empty());
  EXPECT_TRUE(parsed["records"][2]["elements"].empty());
  const json& last = parsed["records"][3];
  EXPECT_EQ(last["error"]["number"], 2);
  ASSERT_EQ(last["elements"].size(), 1u);
  EXPECT_EQ(last["elements"][0]["report_line"], 7);
  EXPECT_EQ(last["elements"][0]["twin_lattices"][0]["report_line"], 7);
  EXPECT_TRUE(last["elements"][0]["twin_lattices"][1]["report_line"].is_null());
  EXPECT_EQ(parsed["exit_status"], 3);
}

TEST(ResultsDocument, WrittenAsItGoesTheDocumentIsTheSameText) {
  // A record that ends well, one whose error comes after its entries (read back and written
  // again in its place, longer), one without entries; written to a file with and without the
  // reading back, and the document kept in memory as the reference.
  const RunParams run = planes();
  for (JsonLayout layout : {JsonLayout::Indented, JsonLayout::Compact}) {
    std::ostringstream inPlace, spooled;
    int readBacks = 0;
    ResultsDocument readBack(layout, &inPlace, [&] {
      ++readBacks;
      return std::make_unique<std::istringstream>(inPlace.str());
    });
    ResultsDocument scratch(layout, &spooled);
    ResultsDocument kept(layout);
    for (ResultsDocument* doc : {&readBack, &scratch, &kept}) {
      doc->setTitle("t");
      doc->beginRecord(run);
      doc->addElement(resultsEntry(run, hybrid({1, 0, 0}), ElementLines{3, {9, 0}}, layout), 1);
      doc->addElement(resultsEntry(run, hybrid({0, 1, 0}), ElementLines{}, layout), 40);
      doc->beginRecord(run);
      doc->addElement(resultsEntry(run, hybrid({1, 1, 0}), ElementLines{}, layout), 80);
      doc->addElement(resultsEntry(run, hybrid({1, 1, 1}), ElementLines{}, layout), 90);
      doc->recordError(2, "record 2: the search capacity");
      doc->beginRecord(run);
      doc->finish(3);
    }
    EXPECT_EQ(readBacks, 1) << "only the record with the error is written again";
    EXPECT_EQ(inPlace.str(), kept.text());
    EXPECT_EQ(spooled.str(), kept.text());
    EXPECT_EQ(json::parse(kept.text())["records"][1]["error"]["number"], 2);
  }
}

// A file that takes `room` characters, then fails every write.
class FillingFile : public std::streambuf {
 public:
  explicit FillingFile(std::size_t room) : room_(room) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()) || written_ == room_)
      return traits_type::eof();
    ++written_;
    return c;
  }
  pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override {
    return pos_type(static_cast<off_type>(written_));
  }

 private:
  std::size_t room_, written_ = 0;
};

TEST(ResultsDocument, AFileThatFilledUpIsNotWrittenAgainAtAnError) {
  // Its commit tells the failure; reading it back and writing over it would only fail again.
  const RunParams run = planes();
  FillingFile full(300);
  std::ostream file(&full);
  ResultsDocument doc(JsonLayout::Indented, &file, [] {
    ADD_FAILURE() << "a failed file read back";
    return std::unique_ptr<std::istream>();
  });
  doc.setTitle("t");
  doc.beginRecord(run);
  doc.addElement(resultsEntry(run, hybrid({1, 0, 0}), ElementLines{}, JsonLayout::Indented), 1);
  doc.recordError(2, "record 1: the search capacity");
  EXPECT_NO_THROW(doc.finish(2));
  EXPECT_TRUE(file.bad());
}

TEST(ResultsDocument, WithoutElementsTheTextIsTheLibrarysDump) {
  ResultsDocument doc;
  EXPECT_EQ(doc.text(), libraryDump(doc.text()));
  doc.setTitle("t");
  doc.beginRecord(planes());
  doc.finish(0);
  EXPECT_EQ(doc.text(), libraryDump(doc.text()));
}

}  // namespace
}  // namespace dravo
