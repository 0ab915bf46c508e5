// What the analysis of a record finds, as values: the record as set up, its cell, and for every
// element of its index ranges in visiting order what its exploration found (the region steps,
// the twin pairs, the twin lattices and twin laws). The renderers make the report, the console,
// OUTPUT.json, LAMBDA.OUT and the twin-law CIF of these values; nothing here prints.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "dravolimetry/errors.h"
#include "analysis/stages.h"
#include "twinlattice/twin_operation.h"
#include "twinlattice/twinlattice.h"

namespace dravo {

// One region step as LAMBDA.OUT records it: every value with the rounding of its field there
// (the progression compares these values), so that the file can be rendered from the steps.
struct RegionStep {
  int n = 0;        // twin-index limit of the region
  int q = 0;        // number of pairs
  float eti = 0;    // effective twin index
  std::vector<TwinPair> pairs;  // PAIRD is not recorded and stays 0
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

// The pair the retained-pair rule kept, when the rule spoke.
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
  float obliquity = 0;     // degrees, as recorded (F15.4 of LAMBDA.OUT)
  int twinType = 0;        // TWTYPE code the report names for the pair (1..7), 0 when none
  TwinLaw law;             // its twin operation and TwinCrys lattice-type code
};

// Everything the exploration of one element found. (`indexOneType`: a single pair of twin
// index 1 is named by TWTYPE 1..3 without a twin lattice.)
struct ElementResult {
  ElementTask task;
  bool itls = false;                  // intrinsic twinning by lattice symmetry
  std::vector<int> regions;           // the twin-index limits of the regions explored, in order
  std::optional<int> fixedRegion;     // the i-TLS element fixed the region to this index
  int nmax = 0;                       // the twin-index limit of the element
  bool stoppedBelowOmega1 = false;    // a sublattice below OMEGA1 ended the exploration
  std::optional<RetainedPair> retained;  // the retained-pair rule kept one pair
  // The steps as LAMBDA.OUT holds them at the end of the element (also those recorded before
  // an error or a cancellation).
  std::vector<RegionStep> steps;
  int nsteps = 0;                     // steps recorded; 0: no rational element found
  float eti = 0;                      // effective twin index of the reported pairs
  std::vector<TwinPair> pairs;        // the reported pairs, in the report's order
  int indexOneType = 0;               // single pair of index 1: its TWTYPE code (1..3)
  std::vector<TwinLatticeBlock> twinLattices;  // one per pair analysed
  std::vector<ReportedPair> reported; // the pairs with their twinning types, in the report's order
  // The exploration ended early: the result holds what was found before.
  std::optional<Error> error;         // error 2 or 8, which ends the record's analysis here
  bool cancelled = false;             // the observer cancelled the analysis here
};

// The record as a whole.
struct RecordResult {
  RunParams run;                       // the record as set up
  bool listing = false;                // the table listing was asked for: nothing analysed
  // The check the record failed (nothing explored), or the error that ended the exploration
  // at the last element.
  std::optional<Error> error;
  bool cancelled = false;              // the observer cancelled at the last element
  std::optional<CellDerivation> cell;  // once the record passed its checks
  std::vector<ElementResult> elements; // the elements in visiting order (the default sink)
};

// A run of records as values, as the program reads a file of records: its title (line 1),
// the results of the records in the order they were read (a run stops at the first that is
// refused, fails or lists the tables), and the record after them that could not be read, if
// one could not.
struct RunResults {
  bool untitled = false;  // the text holds no line at all (no title, no record)
  std::string title;
  std::vector<RecordResult> records;
  std::optional<Error> unreadable;  // error 9; its message names the record and the line
  int firstRecord = 1;              // the number of records[0] in the file
};

}  // namespace dravo
