// The library's contract: a record built in code, its faults as one error naming the value,
// the observer that cancels, the texts relayed in element order, the sink that streams, and
// two analyses at once in one process (the ThreadSanitizer build runs this too).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysed_text.h"
#include "engine_runner.h"

namespace dravo {
namespace {

using testing::analysedText;

// Chrysoberyl (mmm, P): every plane of indices 0..1, 0..2, 0..1.
Record chrysoberylRange() {
  Record r;
  r.title = "chrysoberyl";
  r.pointGroup = *PointGroupSetting::fromSymbol("mmm");
  r.cell = {5.476f, 5.476f, 4.427f, 90.f, 90.f, 90.f};
  r.indices = {{{0, 1}, {0, 2}, {0, 1}}};
  r.maxTwinIndex = 12;
  return r;
}

TEST(AnalysisApi, PointGroupsByTheirSymbols) {
  EXPECT_EQ(PointGroupSetting::fromSymbol("mmm")->code, 16);
  EXPECT_EQ(PointGroupSetting::fromSymbol("-3m1")->code, 39);
  EXPECT_EQ(PointGroupSetting::fromSymbol("12/m1")->code, 9);
  EXPECT_EQ(PointGroupSetting{53}.symbol(), "m-3m");
  EXPECT_EQ(PointGroupSetting{26}.symbol(), "3 (R)");
  EXPECT_FALSE(PointGroupSetting::fromSymbol("6/mmm/x").has_value());
  EXPECT_EQ(PointGroupSetting{54}.symbol(), "");
  for (int g = 1; g <= 53; ++g)
    EXPECT_EQ(PointGroupSetting::fromSymbol(PointGroupSetting{g}.symbol())->code, g);
}

// One fault per row: the error, the value at fault and its text as the program writes it.
TEST(AnalysisApi, TheFirstFaultNamesTheValue) {
  struct Case {
    void (*change)(Record&);
    int number, position;
    const char* field;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {[](Record& r) { r.pointGroup.code = 60; }, 6, 1, "IGROUP", "60",
       "point group 60 is not a code 1 to 53"},
      {[](Record& r) { r.lattice = static_cast<Lattice>(9); }, 3, 2, "LATT", "9", nullptr},
      {[](Record& r) { r.lattice = Lattice::RhombohedralObverse; }, 4, 2, "LATT", "3", nullptr},
      {[](Record& r) { r.cell.beta = 91.5f; }, 5, 8, "BETA", "91.5", nullptr},
      {[](Record& r) { r.cell.a = -5.f; r.cell.b = -5.f; }, 7, 4, "A", "-5",
       "A = -5 must be a number above 0"},
      {[](Record& r) { r.minObliquity = 8.f; }, 7, 17, "OMEGA1", "8", "OMEGA1 8 is above OMEGA2 6"},
      {[](Record& r) { r.maxTwinIndex = 10000; }, 8, 16, "NMAX", "10000", nullptr},
      {[](Record& r) { r.indices[2] = {-1000, 1}; }, 8, 14, "IDXMIN(3)", "-1000", nullptr},
  };
  for (const Case& c : cases) {
    Record r = chrysoberylRange();
    c.change(r);
    const std::optional<Error> e = check(r);
    ASSERT_TRUE(e.has_value()) << c.field;
    EXPECT_EQ(e->number, c.number) << e->message;
    EXPECT_EQ(e->position, c.position) << e->message;
    EXPECT_EQ(e->field, c.field);
    EXPECT_EQ(e->value, c.value);
    if (c.message) {
      EXPECT_EQ(e->message, c.message);
    }
    const RecordResult result = analyse(r);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->message, e->message);
    EXPECT_FALSE(result.cell.has_value());
    EXPECT_TRUE(result.elements.empty());
  }
  EXPECT_FALSE(check(chrysoberylRange()).has_value());
  Record listing = chrysoberylRange();
  listing.kind = RecordKind::TableListing;
  listing.pointGroup.code = 0;  // whatever the other values are
  EXPECT_TRUE(analyse(listing).listing);
}

// Cancels at the second region of element `at`; relays the element's place at every region.
class CancelAt : public Observer {
 public:
  explicit CancelAt(std::size_t at) : at_(at) {}
  bool regionStarted(const ElementProgress& p, int) override {
    p.relay->post(0, std::to_string(p.index) + ";");
    return !(p.index == at_ && ++regionsOfAt_ == 2);
  }
  // Texts posted one after the other may come joined.
  void relayed(std::size_t index, int, std::string&& text) override {
    std::istringstream pieces(text);
    for (std::string piece; std::getline(pieces, piece, ';');) {
      EXPECT_EQ(piece, std::to_string(index));
      order.push_back(index);
    }
  }
  std::vector<std::size_t> order;

 private:
  std::size_t at_;
  std::atomic<int> regionsOfAt_{0};
};

// Keeps the places of the elements handed on, nothing else.
class Places : public ElementSink {
 public:
  void finished(const ElementProgress&, const ElementResult&) override { ++finishedCount; }
  void take(std::size_t index, ElementResult&& e) override {
    places.push_back(index);
    lastCancelled = e.cancelled;
  }
  std::atomic<int> finishedCount{0};
  std::vector<std::size_t> places;
  bool lastCancelled = false;
};

TEST(AnalysisApi, TheObserverCancelsAndTheElementsBeforeItAreHandedOnInOrder) {
  const RecordResult all = analyse(chrysoberylRange());
  std::size_t at = 0;  // the fourth element explored
  for (int explored = 0; at < all.elements.size(); ++at)
    if (all.elements[at].task.skipped == SkipReason::None && ++explored == 4) break;
  ASSERT_LT(at, all.elements.size());
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    CancelAt observer(at);
    Places sink;
    AnalysisOptions options;
    options.threads = threads;
    options.observer = &observer;
    options.sink = &sink;
    const RecordResult result = analyse(chrysoberylRange(), options);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.error.has_value());
    EXPECT_TRUE(result.elements.empty());  // a sink of the caller's: nothing kept
    ASSERT_EQ(sink.places.size(), at + 1);
    for (std::size_t k = 0; k <= at; ++k) EXPECT_EQ(sink.places[k], k);
    EXPECT_TRUE(sink.lastCancelled);
    EXPECT_GE(sink.finishedCount, static_cast<int>(at + 1));
    EXPECT_TRUE(std::is_sorted(observer.order.begin(), observer.order.end()));
    EXPECT_EQ(observer.order.back(), at);
  }
}

// Two analyses at once, each with threads of its own, give what each gives alone.
TEST(AnalysisApi, TwoAnalysesAtOnceInOneProcess) {
  const std::string root = std::string(DRAVO_SOURCE_DIR);
  const std::string inputs[] = {test::readFile(root + "/bench/records/cubicF-axes/INPUT.IN"),
                                test::readFile(root + "/examples/aragonite-planes/INPUT.IN")};
  std::string alone[2], together[2];
  for (int k = 0; k < 2; ++k) alone[k] = renderRun(analysedText(inputs[k])).results;
  std::vector<std::thread> runs;
  for (int k = 0; k < 2; ++k)
    runs.emplace_back([&, k] { together[k] = renderRun(analysedText(inputs[k], 3)).results; });
  for (std::thread& t : runs) t.join();
  for (int k = 0; k < 2; ++k) {
    EXPECT_FALSE(alone[k].empty());
    EXPECT_TRUE(together[k] == alone[k]) << "analysis " << k << " differs";
  }
}

}  // namespace
}  // namespace dravo
