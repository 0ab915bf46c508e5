// Region exploration of one analysed element: the pieces shared by the region loop, the node
// analysis and twin pairs, the hybrid-twin count and the lambda progression with its scratch
// file LAMBDA.OUT. Private to the run driver; each piece works on the exploration's own
// ExplorationState (hand-buildable in tests).
#pragma once

#include <fstream>
#include <functional>
#include <optional>
#include <iosfwd>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/result_model.h"
#include "dravolimetry.h"

namespace dravo {

// ---- Region loop (region_exploration.cpp) ----------------------------------------------------

// First and last twin-index limit n of the region loop of one element.
struct RegionLimits {
  int first = 0;  // start n: min(NMAX, 4), or the fixed i-TLS index
  int last = 0;   // LMAXR
  bool fixed = false;  // an i-TLS element fixed the one region (the report says so)
};

// Region limits, with the i-TLS fix: when the element has an exactly normal rational element
// whose twin index differs from NMAX, the one region is fixed to that index. Sets st.nmax, the
// twin-index limit of this element.
RegionLimits regionLimits(ExplorationState& st, const ElementToExplore& el);

// What the exploration of one element leaves for the result report (besides the pair table).
struct ExplorationOutcome {
  int nsteps = 0;   // steps written to LAMBDA.OUT; 0: no rational element found
  float eti = 0;    // effective twin index of the pairs left in the pair table
  std::optional<int> fixedRegion;       // the region an i-TLS element fixed
  bool stoppedBelowOmega1 = false;
  std::optional<RetainedPair> retained;
  std::vector<RegionStep> steps;        // LAMBDA.OUT as it stands at the end
};

// Explores the regions of growing twin index for one element, forms its twin pairs, writes
// LAMBDA.OUT and takes the step to report into st.pairs. The observer hears of every region
// as it starts. `outcome` is filled as the exploration goes, so that a failure (EngineError,
// EngineStop) leaves in it what the report had already said.
void exploreRegions(ExplorationState& st, const ElementToExplore& el,
                    ExplorationObserver& observer, ExplorationOutcome& outcome);
ExplorationOutcome exploreRegions(ExplorationState& st, const ElementToExplore& el,
                                  ExplorationObserver& observer);

// The twin-lattice analysis of every reported pair (result.pairs) of the element.
void analyseTwinLattices(ExplorationState& st, ElementResult& result);

// ---- Node analysis and twin pairs (node_analysis.cpp) ---------------------------------------

// The first of v + A, v + B, v + (A + B) (A, B the in-plane directions) with all components
// even, the centred node being half of it; `found` false when none is (the result is then the
// last sum tried).
Triple firstEvenSum(const Triple& v, const InPlane& inplane, bool& found);

// S x 0.5 in single precision, truncated to integers.
Triple halved(const Triple& s);

// The collinearity test of two nodes P (row i) and Q (row j > i); not symmetric in P and Q.
bool nodesCollinear(const Triple& p, const Triple& q);

// Empties every row of the table (those written since it was last cleared).
void clearNodeRows(NodeTable& nodes);

// Step 1: the node of every candidate (row k - 1 of st.nodes) with its eight mesh neighbours.
void buildCandidateNodes(ExplorationState& st);

// Step 2: removes the candidates whose nodes repeat or are collinear with those of another
// candidate; returns COUNT, the number of candidates left (entries stay in place).
int removeRepeatedCandidates(ExplorationState& st);

// PAIRD of a pair: the length of its candidate lattice vector (needs st.inplane for planes).
float pairLength(const ExplorationState& st, const TwinPair& pair);

// Steps 1 to 11 for the current region: leaves the pairs in st.pairs and returns NPAIRS.
// `itls`: the element has an exactly normal rational element (pair 1 then has obliquity 0).
// Entry 1 of the pair table must already hold the analysed element and its normals.
int formPairs(ExplorationState& st, bool itls);

// Step 11 for one pair: the normal of the direction (nc[0..2]) over its largest component; a
// normal with no component above 0 is reversed first, a zero normal is left as it is.
void scaleByLargestComponent(Vec3& nc);

// ---- Hybrid twin sublattices (hybrid_twin.cpp) ----------------------------------------------

// Fractional coordinates inside the cell of LT, with the EPS margin of the node count.
bool insideLatticeCell(const Vec3& frac);

// Effective twin index of the st.pairs.npairs pairs as a hybrid twin: N(1) over the number of
// distinct sublattice nodes in the cell of LT. Rewrites st.nodes (and, for axes, st.inplane).
float hybridTwinIndex(ExplorationState& st);

// Steps 3 and 5 of the count: 1 (the origin) plus the distinct nodes of rows 0..inodes-1 that
// lie inside the cell whose inverse is `minv`. A node met before is cleared (not replaced by a
// stand-in node, which could be a real node inside a large cell), as is every node outside.
int countDistinctNodesInCell(NodeTable& nodes, int inodes, const Mat3& minv);

// ---- LAMBDA.OUT (lambda_file.cpp) ------------------------------------------------------------

// Writes one block: header n, q, ETI, then the four records of pairs 1..q.
void writeLambdaBlock(std::ostream& os, FormatCache& cache, int n, int q, float eti,
                      const PairTable& pairs);

// One block as read back list-directed.
struct LambdaBlock {
  int n = 0;
  int q = 0;
  float eti = 0;
  std::vector<TwinPair> pairs;  // PAIRD is not in the file and stays 0
};

// Reads the next block; false (with the reason in `why`) when a record is missing or does not
// hold its values.
bool readLambdaBlock(std::istream& in, LambdaBlock& block, std::string& why);

// One step as read back from the text of its block.
RegionStep readStep(const std::string& blockText);

// The scratch file of an element explored beside others (ExplorationState::lambdaMemory): each
// operation on the file is handed on, in order, to the thread that writes the real file, which
// repeats it there (the element reads its steps back from memory in any case).
enum class LambdaStep { Create, Write, Close };
struct LambdaMemory {
  std::function<void(LambdaStep, const std::string&)> forward;
};

// The scratch file opened for writing: created or emptied on opening, with the list of the
// steps it holds (emptied too). Every failure to create, write or close it throws
// EngineStop{1, message}.
// With `memory`, no file is touched: each operation is handed on through it instead.
class LambdaWriter {
 public:
  LambdaWriter(const std::string& path, std::vector<RegionStep>& steps,
               LambdaMemory* memory = nullptr);
  // Writes one block and appends the step as read back from its text.
  void writeBlock(int n, int q, float eti, const PairTable& pairs);
  void close();  // idempotent
  // Writes text as it stands (the blocks an element explored beside others made).
  void writeText(const std::string& text);

 private:
  std::string path_;
  std::vector<RegionStep>* steps_;
  LambdaMemory* memory_;
  bool memoryOpen_ = false;
  FormatCache cache_;
  std::ofstream file_;
};

// ---- Lambda progression (lambda_progression.cpp) --------------------------------------------


// Per-element state of the progression; fresh for every analysed element.
struct Progression {
  float eti = 0;       // ETI of the current step
  std::vector<float> etibyn = std::vector<float>(MAXPAIRS + 1, 0.f);  // [q]: first ETI with q pairs
  float preveti = 100.0f;
  float prevd = 0;
  int nsteps = 0;
  int lastl = 0;
  std::vector<RegionStep> steps;        // the steps LAMBDA.OUT holds
  bool stoppedBelowOmega1 = false;      // step 1 ended the exploration
  std::optional<RetainedPair> retained; // step 8 kept one pair
};

// ETI of the pairs as they stand: the twin index of pair 1, or the hybrid count.
float effectiveTwinIndex(ExplorationState& st);

// Step 5: drops the pairs of no smaller twin index and larger obliquity than the pair of
// smallest obliquity.
void prunePairs(PairTable& pairs);

// How the work of one region step ends.
enum class StepEnd { NextRegion, EndOfExploration, Reload };

// Steps 1 to 7 after the pairs of region st.nlambda were formed.
StepEnd progressStep(ExplorationState& st, Progression& pg, LambdaWriter& lambda);

// Step 8: closes the file; with at least one step written, the retained-pair rule (a single
// pair, the file rewritten with one block of n = st.nlambda - 1, pg.retained set).
void endExploration(ExplorationState& st, Progression& pg, LambdaWriter& lambda);

// Step 10: takes the steps back as LAMBDA.OUT holds them (pg.steps) and leaves the pairs of
// the step to report in st.pairs. Steps that end before the step to report, or one that could
// not be read back, throw EngineStop.
void reloadPairs(ExplorationState& st, Progression& pg);

}  // namespace dravo
