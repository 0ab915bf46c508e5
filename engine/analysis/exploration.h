// Region exploration of one analysed element: the region loop, the node analysis and twin
// pairs, the hybrid-twin count and the lambda progression with its steps as LAMBDA.OUT records
// them. Private to the run driver. Each stage takes the run parameters and cell metrics by const
// reference and what the previous stage returned, and returns what it computes; only the
// region loop carries the pair table and the progression from region to region.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "analysis/stages.h"
#include "analysis/result_model.h"
#include "core/types.h"

namespace dravo {

// ---- Region loop (region_exploration.cpp) ----------------------------------------------------

// First and last twin-index limit n of the region loop of one element.
struct RegionLimits {
  int first = 0;  // start n: min(NMAX, 4), or the fixed i-TLS index
  int last = 0;   // LMAXR
  bool fixed = false;  // an i-TLS element fixed the one region (the report says so)
  int nmax = 0;   // the twin-index limit of this element: NMAX, or the fixed index
};

// Region limits, with the i-TLS fix: when the element has an exactly normal rational element
// whose twin index differs from NMAX, the one region is fixed to that index.
RegionLimits regionLimits(const RunParams& run, const ElementToExplore& el);

// Entry 1 of the pair table of an element (steps 5 to 7 of a region): the analysed element in
// both cells with its real normals (primitive components reversed when none is above 0).
TwinPair elementEntry(const RunParams& run, const CellMetrics& cell, const ElementToExplore& el);

// What the search of one region found (SEARCH, steps 8 to 12): the candidates, ordered and
// cleared of dominated ones, and the in-plane directions of the analysed element.
struct RegionCandidates {
  CandidateTable cand;
  InPlane inplane;  // INPDIR of the element, for the nodes and the lengths of the pairs
};

// The quasi-normal search of region `nlambda` around `normalP` (the element's primitive normal)
// into `found`, emptied first; false when it finds no candidate. A capacity overflow throws
// Error{2}. `search` is the search scratch of the element, kept from region to region by the
// region loop: the next region replays the enumeration the last one recorded there instead of
// enumerating again; so is `found`, whose room the next region reuses.
bool searchRegion(const RunParams& run, const CellMetrics& cell, int nlambda,
                  const ElementToExplore& el, const Vec3& normalP, SearchState& search,
                  RegionCandidates& found);

// What the exploration of one element found, for the result report. A failure (an Error, or
// the observer's cancellation) is returned in `error` or `cancelled`, with what the report had
// already said.
struct ExplorationOutcome {
  int nmax = 0;     // the twin-index limit of the element
  int nsteps = 0;   // steps recorded; 0: no rational element found
  float eti = 0;    // effective twin index of the reported pairs
  std::vector<TwinPair> pairs;          // the pairs of the step to report, in its order
  std::optional<int> fixedRegion;       // the region an i-TLS element fixed
  bool stoppedBelowOmega1 = false;
  std::optional<RetainedPair> retained;
  std::vector<RegionStep> steps;        // the steps recorded, as LAMBDA.OUT holds them at the end
  std::vector<int> regions;             // the regions explored, in order
  std::optional<Error> error;
  bool cancelled = false;
};

// Explores the regions of growing twin index for one element, forms its twin pairs, records
// its steps and takes back the step to report. The observer hears of the start, of every
// region as it starts and of every step as it is recorded, and may cancel at each.
ExplorationOutcome exploreRegions(const RunParams& run, const CellMetrics& cell,
                                  const ElementToExplore& el, ExplorationObserver& observer);

// The twin-lattice analysis of the reported pairs of an element, or the twinning type of a
// single pair of twin index 1, which has no twin lattice.
struct TwinLatticeAnalysis {
  int indexOneType = 0;                  // TWTYPE code 1..3 of a single pair of index 1
  std::vector<TwinLatticeBlock> blocks;  // one per pair otherwise
};
TwinLatticeAnalysis analyseTwinLattices(const RunParams& run, const CellMetrics& cell,
                                        std::vector<TwinPair> pairs);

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

// Step 1: the node of every candidate (row k - 1 of `nodes`) with its eight mesh neighbours.
void buildCandidateNodes(const CandidateTable& cand, const InPlane& inplane, NodeTable& nodes);

// Step 2: removes the candidates whose nodes repeat or are collinear with those of another
// candidate (entry and node row cleared, in place); returns COUNT, the candidates left.
int removeRepeatedCandidates(CandidateTable& cand, NodeTable& nodes);

// PAIRD of a pair: the length of its candidate lattice vector (`inplane`: the in-plane
// directions of the analysed plane, for the centred node of a direction).
float pairLength(const RunParams& run, const CellMetrics& cell, const InPlane& inplane,
                 const TwinPair& pair);

// The twin pairs of one region (steps 1 to 11).
struct FormedPairs {
  std::vector<TwinPair> pairs;  // NPAIRS pairs, pair 1 (of smallest obliquity) first
  // Twin index of candidate 1 once the node analysis is done (CAND IND(1,2)): the ratio test
  // of the progression reads it.
  int leadingCandidateTwinIndex = 0;
};

// Pairs the analysed element (`element`, entry 1 with its normals) with the candidates of
// region `nlambda`, which it consumes (the node analysis removes candidates). `itls`: the
// element has an exactly normal rational element (pair 1 then has obliquity 0).
FormedPairs formPairs(const RunParams& run, const CellMetrics& cell, int nlambda,
                      RegionCandidates&& found, const TwinPair& element, bool itls);

// Step 11 for one pair: the normal of the direction (nc[0..2]) over its largest component; a
// normal with no component above 0 is reversed first, a zero normal is left as it is.
void scaleByLargestComponent(Vec3& nc);

// ---- Hybrid twin sublattices (hybrid_twin.cpp) ----------------------------------------------

// Fractional coordinates inside the cell of LT, with the EPS margin of the node count.
bool insideLatticeCell(const Vec3& frac);

// Effective twin index of the pairs as a hybrid twin: N(1) over the number of distinct
// sublattice nodes in the cell of LT. `inplane`: the in-plane directions of the analysed plane
// (for axes those of each pair's plane are found afresh).
float hybridTwinIndex(const RunParams& run, const CellMetrics& cell, const PairTable& pairs,
                      InPlane inplane);

// Steps 3 and 5 of the count: 1 (the origin) plus the distinct nodes of rows 0..inodes-1 that
// lie inside the cell whose inverse is `minv`. A node met before is cleared (not replaced by a
// stand-in node, which could be a real node inside a large cell), as is every node outside.
int countDistinctNodesInCell(NodeTable& nodes, int inodes, const Mat3& minv);

// ---- LAMBDA.OUT's fields (lambda_file.cpp) ---------------------------------------------------

// The step of region n with pairs 1..q of `pairs` and ETI `eti`, every value with the rounding
// its field of LAMBDA.OUT gives it (PAIRD, which the file does not hold, 0). A value that a field
// cannot hold (asterisks, or digits that run into the field before) throws Error{8}, which says
// why the block could not be read back.
RegionStep recordStep(int n, int q, float eti, const PairTable& pairs);

// One block of LAMBDA.OUT as read back list-directed.
struct LambdaBlock {
  int n = 0;
  int q = 0;
  float eti = 0;
  std::vector<TwinPair> pairs;  // PAIRD is not in the file and stays 0
};

// Reads the next block; false (with the reason in `why`) when a record is missing or does not
// hold its values.
bool readLambdaBlock(std::istream& in, LambdaBlock& block, std::string& why);

// The observer said stop (ExplorationObserver): thrown from the step that heard it, caught by
// exploreRegions, which returns what the element had found.
struct ExplorationCancelled {};

// ---- Lambda progression (lambda_progression.cpp) --------------------------------------------

// Per-element state of the progression, carried from region to region by the region loop;
// fresh for every analysed element.
struct Progression {
  float eti = 0;       // ETI of the current step
  std::vector<float> etibyn = std::vector<float>(MAXPAIRS + 1, 0.f);  // [q]: first ETI with q pairs
  float preveti = 100.0f;
  float prevd = 0;
  int nsteps = 0;
  int lastl = 0;
  std::vector<RegionStep> steps;        // the steps recorded (LAMBDA.OUT)
  bool stoppedBelowOmega1 = false;      // step 1 ended the exploration
  std::optional<RetainedPair> retained; // step 8 kept one pair
};

// What a progression step reads of the region whose pairs were just formed.
struct RegionInProgress {
  int nlambda = 0;  // the region's twin-index limit n
  int nmax = 0;     // the element's last region
  InPlane inplane;  // in-plane directions of the analysed element (for the hybrid count)
  int leadingCandidateTwinIndex = 0;  // FormedPairs::leadingCandidateTwinIndex
};

// ETI of the pairs as they stand: the twin index of pair 1, or the hybrid count.
float effectiveTwinIndex(const RunParams& run, const CellMetrics& cell, const PairTable& pairs,
                         const InPlane& inplane);

// Step 5: drops the pairs of no smaller twin index and larger obliquity than the pair of
// smallest obliquity.
void prunePairs(PairTable& pairs);

// How the work of one region step ends.
enum class StepEnd { NextRegion, EndOfExploration, Reload };

// Records the step of region n with pairs 1..q of `pairs` in pg.steps and tells the observer
// (`restart`: the step replaces every step before it). Throws Error{8} for a step that
// LAMBDA.OUT cannot hold and ExplorationCancelled when the observer cancels.
void addStep(Progression& pg, ExplorationObserver& observer, int n, int q, float eti,
             const PairTable& pairs, bool restart = false);

// Steps 1 to 7 after the pairs of a region were formed: prunes and orders `pairs`, advances
// the progression and records the step.
StepEnd progressStep(const RunParams& run, const CellMetrics& cell, const RegionInProgress& region,
                     PairTable& pairs, Progression& pg, ExplorationObserver& observer);

// Step 8: with at least one step recorded, the retained-pair rule (a single pair left in
// `pairs`, the steps replaced by one step of n = nlambda - 1, pg.retained set). `nlambda`: the
// region the loop stopped at.
void endExploration(int nlambda, PairTable& pairs, Progression& pg,
                    ExplorationObserver& observer);

// Step 10: the step to report, taken back from the steps recorded.
struct ReloadedStep {
  // The pairs of that step, in its order (entries of `standing` where no step matched). Only
  // as many entries as the steps hold are taken from `standing`, not the whole table.
  std::vector<TwinPair> pairs;
  float eti = 0;
};
// `lastWritten`: the region of the last step recorded; `standing`: the pair table as the
// exploration left it. (Steps that end before the step to report are a fault of the program.)
ReloadedStep reloadPairs(const std::vector<RegionStep>& steps, int lastWritten,
                         const PairTable& standing);

}  // namespace dravo
