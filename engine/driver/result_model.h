// The result model: what the exploration of one record finds, as values. The report module
// renders it as the text report and the console, and as OUTPUT.json; nothing here prints.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "dravolimetry.h"
#include "twinlattice/twin_operation.h"
#include "twinlattice/twinlattice.h"

namespace dravo {

// One region step as LAMBDA.OUT holds it: every value with the rounding of its field there (the
// step is written and read back through the file's layout). `readable` is false when a value
// did not fit its field; `why` then says which record could not be read back.
struct RegionStep {
  int n = 0;        // twin-index limit of the region
  int q = 0;        // number of pairs
  float eti = 0;    // effective twin index
  std::vector<TwinPair> pairs;  // PAIRD is not in the file and stays 0
  bool readable = true;
  std::string why;
};

// Why the element loop sets an element aside before exploring it.
enum class SkipReason { None, SymmetryElement, Repeat, Multiple };

// One element of the record's ranges, in visiting order, as the element loop meets it.
struct ElementTask {
  Triple visited{};              // the triple of the ranges
  ElementToExplore element;      // the element (reduced) and its primitive-cell indices
  SkipReason skipped = SkipReason::None;
};

inline constexpr float ETI_TOLERANCE = 0.1f;  // of the retained-pair rule

// Why the lambda progression ended before its last region, when a rule says it in the report.
struct RetainedPair {
  float eti = 0;  // the effective twin index the pair matched
  int pair = 0;   // its number (from 1)
};

// The analysis of pair k of the element (one block of the report).
struct TwinLatticeBlock {
  int pair = 0;                    // from 1
  int group = 0;                   // the point group the symmetry elements are looked up in
  bool planeIsSymmetry = false;    // the reflection through the plane is an operation of it
  bool directionIsSymmetry = false;  // the two-fold rotation about the direction is
  Triple otherElement{};           // the element of the other kind, as printed
  bool analysed = false;           // false when plane and direction are symmetry elements
  bool inconsistentCentring = false;
  FinalAnalysis final;             // when analysed
};

// A pair as the report lists it, with what is known of it after the analysis: the twin element
// (the analysed kind) and its partner, conventional indices as printed.
struct ReportedPair {
  Triple plane{};          // (hkl)
  Triple direction{};      // [uvw], reduced for planes as the pair list prints it
  ElementKind kind = ElementKind::Plane;  // the twin element: the plane or the axis
  int n = 0;               // N = |hu + kv + lw|
  int twinIndex = 0;
  float obliquity = 0;     // degrees, as reloaded (F15.4 of LAMBDA.OUT)
  int twinType = 0;        // TWTYPE code the report names for the pair (1..7), 0 when none
  TwinLaw law;             // its twin operation and TwinCrys lattice-type code
};

// Everything the exploration of one element found. (`indexOneType`: a single pair of twin
// index 1 is named by TWTYPE 1..3 without a twin lattice.)
struct ElementResult {
  ElementTask task;
  bool itls = false;                  // intrinsic twinning by lattice symmetry
  std::optional<int> fixedRegion;     // the i-TLS element fixed the region to this index
  int nmax = 0;                       // the twin-index limit of the element
  bool stoppedBelowOmega1 = false;    // a sublattice below OMEGA1 ended the exploration
  std::optional<RetainedPair> retained;  // the retained-pair rule kept one pair
  std::vector<RegionStep> steps;      // the steps as LAMBDA.OUT holds them at the end
  int nsteps = 0;                     // steps written; 0: no rational element found
  float eti = 0;                      // effective twin index of the reported pairs
  std::vector<TwinPair> pairs;        // the reported pairs, in the report's order
  int indexOneType = 0;               // single pair of index 1: its TWTYPE code (1..3)
  std::vector<TwinLatticeBlock> twinLattices;  // one per pair analysed
  std::vector<ReportedPair> reported; // the pairs with their twinning types, in the report's order
  // A failure in the middle of the exploration: the result holds what was found before it.
  std::optional<EngineError> error;   // error 2
  std::optional<EngineStop> stop;     // a file failure (LAMBDA.OUT)
};

// Observer of an exploration in progress: told when each region starts, as it happens.
class ExplorationObserver {
 public:
  virtual ~ExplorationObserver() = default;
  virtual void regionStarted(const ElementToExplore& element, int nlambda) = 0;
};

// The reported pairs of an element result (its pairs and twin-lattice blocks).
std::vector<ReportedPair> reportedPairs(const RunParams& run, const ElementResult& r);

// The elements of the record's ranges in visiting order, each with the reason it is set aside.
std::vector<ElementTask> listElements(const RunParams& run);

struct LambdaMemory;  // a scratch file kept in memory (exploration/exploration.h)

// The exploration of one element: a function of the run, the cell and the element alone (its
// working records are its own), so that elements can be explored side by side. `lambdaPath`
// is the scratch file of this exploration.
// `lambdaMemory`: no file at all, every operation on it handed on there instead.
ElementResult exploreElement(const RunParams& run, const CellMetrics& cell,
                             const ElementTask& task, ExplorationObserver& observer,
                             const std::string& lambdaPath = "LAMBDA.OUT",
                             LambdaMemory* lambdaMemory = nullptr);

// The record as a whole.
struct RecordResult {
  RunParams run;
  int error = 0;                          // the numbered check that failed, 0 if none
  bool listing = false;                   // the table listing was asked for
  std::optional<CellDerivation> cell;
  std::vector<ElementResult> elements;
};

}  // namespace dravo
