// The text report of one element: the line of a symmetry element set aside, the banner, the
// i-TLS and progression lines, the pair list and the twin lattice blocks.
#include "output/report.h"

namespace dravo {

namespace {

// Gives each index a value of its own, because a field such as 3I4 is unrolled into three integer
// fields that take one value apiece.
FieldValues tripleValues(const Triple& t) { return {t[0], t[1], t[2]}; }

// Field lists are kept on one line each, as they are printed.
constexpr const char* CELL_LINE = "/,2X,'Parameters:',' a = ',F8.3,' b = ',F8.3,' c = ',F8.3,' alpha = ',F6.2,' beta = ',F6.2,' gamma = ',F6.2";
// The trailing slash ends the letter's line and the end of the write ends one more, so a blank
// line follows each cell.
constexpr const char* LETTER_LINE = "2X,'Twin lattice-type: ',A1,/";

void writeCell(const CellStage& s, const Output& out) {
  out.rep.write(CELL_LINE, {s.a, s.b, s.c, s.alpha, s.beta, s.gamma});
  out.rep.write(LETTER_LINE, {s.letter});
}

// Step 11 of FINAL: the family line.
void writeFamily(int holot, float oblDeg, float tollin, const Output& out) {
  // A holot for which familyOf gives nothing leaves the report without a family line; that is not
  // treated as an error.
  const std::optional<Family> family = familyOf(holot);
  if (!family) return;
  const char* fam = family->name;
  constexpr const char* ANGLES0 = "/,2X,'The twin lattice is ',A12";
  constexpr const char* ANGLES = "/,2X,'The twin lattice is PSEUDO-',A12,/,2X,'(The tolerance on the angles is ',F4.2,' degrees)'";
  constexpr const char* LINEAR0 = "/,2X,'The twin lattice is ',A12,/,2X,'(The user-defined tolerance on the linear parameters is ',F4.2,' Angstroms)'";
  constexpr const char* LINEAR = "/,2X,'The twin lattice is PSEUDO-',A12,/,2X,'(The user-defined tolerance on the linear parameters is ',F4.2,' Angstroms',/,2X,'the tolerance on the angles is ',F4.2,' degrees )'";
  if (!family->linear) {
    // The test is on the exact value, not the printed one: an obliquity of 0.001 takes the PSEUDO-
    // text although F4.2 shows it as 0.00.
    if (oblDeg <= 0.0f)
      out.rep.write(ANGLES0, {fam});
    else
      out.rep.write(ANGLES, {fam, oblDeg});
  } else {
    if (oblDeg <= 0.0f)
      out.rep.write(LINEAR0, {fam, tollin});
    else
      out.rep.write(LINEAR, {fam, tollin, oblDeg * 1.1f});
  }
}

// Step 1: no region step gave a pair.
void writeNoResult(const RunParams& run, const ElementResult& r, const Output& out) {
  const char* axis =
      "/,/,2X,'NO RATIONAL ELEMENT (QUASI)-NORMAL TO [',3I4,'] FOUND IN THE REGION LAMBDA(',I3,"
      "',',F4.1,')',/,2X,'TRY ','TO INCREASE THOSE LIMITS IF YOU THINK THAT THIS IS A POSSIBLE "
      "TWIN ELEMENT'";
  const char* plane =
      "/,/,2X,'NO RATIONAL ELEMENT (QUASI)-NORMAL TO (',3I4,') FOUND IN THE REGION LAMBDA(',I3,"
      "',',F4.1,')',/,2X,'TRY ''TO INCREASE THOSE LIMITS IF YOU THINK THAT THIS IS A POSSIBLE "
      "TWIN ELEMENT'";
  const Triple& pelem = r.task.element.pelem;
  // Goes to the console as well as to the report, unlike the pair list and the twin lattice
  // blocks, which go to the report alone.
  out.both.write(run.kind == ElementKind::Axis ? axis : plane,
                 {pelem[0], pelem[1], pelem[2], r.nmax, run.omega2});
}

// Writes the block of one sublattice: heading, twin element, element of the other kind, then the
// cell analysis. counter and lines may be null, and then no line numbers are recorded.
void writeTwinLatticeBlock(const RunParams& run, const ElementResult& r,
                           const TwinLatticeBlock& b, const Output& out,
                           LineCountingBuffer* counter, ElementLines* lines) {
  const bool axes = run.kind == ElementKind::Axis;
  // b.pair counts from 1, as the printed pair numbers do, so pair 1 is r.pairs[0]. It must lie
  // within 1 to r.pairs.size(), as nothing here checks it.
  const TwinPair& pair = r.pairs[b.pair - 1];
  // 6.1 heading.
  if (counter) counter->mark(LineCountingBuffer::Block);
  // The choice depends on the number of pairs, not of blocks: with several pairs, even a lone
  // block carries its sublattice number.
  if (r.pairs.size() == 1)
    out.rep.write("/,/,2X,' *** ANALYSIS OF THE TWIN LATTICE ***'");
  else
    out.rep.write("/,/,2X,' *** ANALYSIS OF THE SUBLATTICE No. ',I2,' OF THE HYBRID TWIN ***'",
                  {b.pair});
  // Asked for only once the heading has been written, since the mark was set before the heading's
  // two leading blank lines.
  if (counter && lines) lines->blocks.push_back(counter->firstTextLine(LineCountingBuffer::Block));
  // 6.6 the twin element, once more when the direction is no symmetry element either.
  const FieldValues element =
      axes ? tripleValues(pair.direction) : tripleValues(pair.plane);
  // Each of the two tests prints either a symmetry line or the twin element. With neither a
  // symmetry element the twin element appears twice, and with both it does not appear at all.
  if (b.planeIsSymmetry)
    writeSymmetryElement(b.group, pair.plane, ElementKind::Plane, out);
  else
    out.rep.write(axes ? "2X,'Twin axis: [',3I4,']'" : "2X,'Twin plane: (',3I4,')'", element);
  if (b.directionIsSymmetry)
    writeSymmetryElement(b.group, pair.direction, ElementKind::Axis, out);
  else
    out.rep.write(axes ? "/,2X,'Twin axis: [',3I4,']'" : "/,2X,'Twin plane: (',3I4,')'",
                  element);
  // Without an analysis the block ends here, and otherElement, the centring flag and final are not
  // read.
  if (!b.analysed) return;
  // 6.8 the element of the other kind.
  if (axes)
    out.rep.write("2X,'Lattice plane (quasi)-perpendicular to the twin axis: (',3I4,')'",
                  tripleValues(b.otherElement));
  else
    out.rep.write("2X,'Lattice direction (quasi)-perpendicular do the twin place: [',3I4,']'",
                  tripleValues(b.otherElement));
  // 6.9 and 6.11.
  if (b.inconsistentCentring) writeInconsistentCentring(out);
  writeFinalAnalysis(b.final, run.tollin, out);
}

}  // namespace

// Serves both an element set aside before exploration, with the run's group, and the elements of a
// twin lattice block, with the block's group. The indices are I3 fields, so a value outside -99 to
// 999 prints as three asterisks.
void writeSymmetryElement(int g, const Triple& t, ElementKind kind, const Output& out) {
  const PointGroup& p = pointGroup(g);
  if (kind == ElementKind::Plane)
    out.rep.write("/,2X,'THE PLANE (',3I3,') IS A SYMMETRY PLANE FOR THE GROUP ',A5",
                  {t[0], t[1], t[2], p.sym});
  else
    out.rep.write("/,2X,'THE AXIS [',3I3,'] IS A SYMMETRY AXIS FOR THE GROUP ',A5",
                  {t[0], t[1], t[2], p.sym});
}

void writeNiggliCell(const NiggliCell& c, const Output& out) {
  out.rep.write(
      "/,2X,'NIGGLI CELL COMPUTED WITH THE ALGORTIHM BY KRIVI AND GRUBER - ACTA CRYSTALLOGR., "
      "A32 (1976) 297-298',/,2X,' A = ',F8.3,' B = ',F8.3,' C = ',F8.3,' ALPHA = ',F7.3,"
      "' BETA = ',F7.3,' GAMMA = ',F7.3",
      {c.a, c.b, c.c, c.alpha, c.beta, c.gamma});
}

void writeInconsistentCentring(const Output& out) {
  out.rep.write("2X,'** INCONSISTENT CENTRING SCHEME!! **'");
}

// Prints the stages in the order of the calculation, from the initial cell to the final one, then
// the matrix, metric, volume and family. tollin is used only by the family line.
void writeFinalAnalysis(const FinalAnalysis& a, float tollin, const Output& out) {
  out.rep.write("/,2X,'Index : ',I3,' Obliquity: ',F5.2", {a.twinIndex, a.obliquity});
  const Triple& h = a.plane;
  const Triple& u = a.direction;
  out.rep.write("/,2X,'* Twin lattice as obtained from the (',3I3,') / [',3I3,'] pair'",
                {h[0], h[1], h[2], u[0], u[1], u[2]});
  writeCell(a.initial, out);
  // With no acute-angle steps nothing is printed here, and the final cell follows the initial one
  // directly.
  for (const CellStage& s : a.acuteSteps) {
    out.rep.write("/,/,2X,'* Twin lattice after intermediate transformation for acute angles'");
    writeCell(s, out);
  }
  out.rep.write("/,/,2X,'* Twin lattice after final transformation (if any)'");
  writeCell(a.final, out);
  out.rep.write("2X,'Transformation matrix'");
  const Mat3& t = a.transformation;
  // One row per write: at() is given row and column from 1, and a row 1, 0, 0 prints as 1.0000,
  // 0.0000, 0.0000, each in eight columns after two blanks.
  for (int i = 1; i <= 3; ++i) out.rep.write("3(2X,F8.4)", {t[at(i, 1)], t[at(i, 2)], t[at(i, 3)]});
  // Only the heading depends on the flag; the same a.metric is printed below in both cases.
  if (a.conventionalMetric)
    out.rep.write("/,2X,'Metric tensor in terms of the conventional cell'");
  else
    out.rep.write("/,2X,'Metric tensor of the twin lattice'");
  const Mat3& g = a.metric;
  for (int i = 1; i <= 3; ++i)
    out.rep.write("2X,3(2X,F10.3)", {g[at(i, 1)], g[at(i, 2)], g[at(i, 3)]});
  out.rep.write("2X,'Volume: ',F20.3", {a.volume});
  writeFamily(a.family, a.obliquity, tollin, out);
  if (a.niggli) writeNiggliCell(*a.niggli, out);
  // A42 pads a shorter text with blanks to 42 columns and cuts a longer one.
  out.rep.write("/,2X,A42", {TWTYPE(a.twinType)});
}

// Must write to the console only: ElementRenderer::regionBanner returns just the console text, so
// anything sent to the report here would stay in its buffer and come out with the next element's
// report.
void writeRegionBanner(const RunParams& run, const Triple& e, int nlambda, const Output& out) {
  out.con.write(
      "/,/,2X,'***************************************************************',/,8X,"
      "'NOW EXPLORING THE REGION LAMBDA (',I3,', ',F6.3,' - ',F6.3,')',/,8X,'FOR',3I4,"
      "' PLEASE WAIT ',/,2X,'***************************************************************'",
      {nlambda, run.omega1, run.omega2, e[0], e[1], e[2]});
}

// Passes elem, whereas the report's own banner in writeElementLines shows pelem.
void writeRegionBanner(const RunParams& run, const ElementToExplore& el, int nlambda,
                       const Output& out) {
  writeRegionBanner(run, el.elem, nlambda, out);
}

// The two trailing slashes leave two blank lines after the text. Region 2 with omega2 6 prints as
// LAMBDA (  2,  6.0).
void writeRegionFixed(int region, float omega2, const Output& out) {
  out.rep.write("2X,'EXPLORATION REGION FIXED TO LAMBDA (',I3,',',F5.1,')',/,/",
                {region, omega2});
}

void writeStoppedBelowOmega1(float omega1, const Output& out) {
  out.rep.write(
      "/,/,2X,'EXPLORATION STOPPED BECAUSE A SUBLATTICE WITH OBLIQUITY LOWER THAN ',F5.2,"
      "' WAS FOUND'",
      {omega1});
}

// This notice appears on the console only; the report gets the effective twin index from
// writeResultReport when there is more than one pair.
void writeRetainedPair(const RetainedPair& r, const Output& out) {
  out.con.write(
      "/,/,' EFFECTIVE TWIN INDEX (',F5.2,') = TWIN INDEX OF ','PAIR No. ',I2,' (within "
      "tolerance of ',F3.1,')',/,' - ONLY THIS PAIR IS RETAINED'",
      {r.eti, r.pair, ETI_TOLERANCE});
}

namespace {

// Chooses between three endings: no pair found, a single pair named by its type of merohedry, or
// one block per twin lattice. The last two come after the pair list.
void writeResultReport(const RunParams& run, const ElementResult& r, const Output& out,
                       LineCountingBuffer* counter, ElementLines* lines) {
  if (r.nsteps == 0) {
    writeNoResult(run, r, out);
    return;
  }
  const int npairs = static_cast<int>(r.pairs.size());
  // Steps 2 to 4: the pair list.
  out.rep.write(npairs == 1 ? "/,/,2X,'Pair of twin elements located'"
                            : "/,/,2X,'Pairs of twin elements located'");
  for (int k = 1; k <= npairs; ++k) {
    const TwinPair& pair = r.pairs[k - 1];
    // A copy, so that REDUCTION works on the printed indices only; writeTwinLatticeBlock later
    // reads pair.direction from the unchanged result.
    Triple v = pair.direction;
    if (run.kind == ElementKind::Plane) REDUCTION(v);
    const Triple hkl = pair.plane;
    out.rep.write("3X,'No. ',I3,' (hkl) = ',3I4,/,10X,' [uvw] = ',3I4,/,10X,' Twin index: ',I3,"
                  "' Obliquity:',F6.2",
                  {k, hkl[0], hkl[1], hkl[2], v[0], v[1], v[2], pair.twinIndex, pair.obliquity});
  }
  if (npairs > 1) {
    out.rep.write("/,2X,'Effective Twin Index: ',F5.1", {r.eti});
    // Built at run time because the number of pairs varies. The write stops at the first field
    // without a value; beyond ten values the group is taken up again on a new line, so 12 pairs
    // give a line of 10 and a line of 2.
    FieldValues components;
    for (const TwinPair& p : r.pairs) components.emplace_back(p.obliquity);
    out.rep.write("2X,'Components of the obliquity: ',10(F5.2,2X)", components);
  }
  // Step 5: a single pair of twin index 1 is named here; no twin lattice to build.
  if (r.indexOneType != 0) {
    // indexOneType counts from 1 here, so 2 picks the metric text; a nonzero value must be 1, 2 or
    // 3.
    const char* const names[] = {"2X,'TWINNING BY SYNGONIC MEROHEDRY'",
                                 "2X,'TWINNING BY METRIC MEROHEDRY'",
                                 "2X,'TWINNING BY PSEUDO-MEROHEDRY'"};
    out.rep.write(names[r.indexOneType - 1]);
    return;
  }
  // Blocks are written in stored order, so when lines are recorded, lines->blocks gets its entries
  // in the order of r.twinLattices.
  for (const TwinLatticeBlock& b : r.twinLattices)
    writeTwinLatticeBlock(run, r, b, out, counter, lines);
}

// Decides how much of an element is reported: nothing for a repeat or a multiple, one line for a
// symmetry element, otherwise the banner, the notices and the result.
void writeElementLines(const RunParams& run, const ElementResult& r, const Output& out,
                       LineCountingBuffer* counter, ElementLines* lines) {
  const ElementTask& task = r.task;
  const bool axes = run.kind == ElementKind::Axis;
  if (task.skipped == SkipReason::Repeat || task.skipped == SkipReason::Multiple) return;
  if (task.skipped == SkipReason::SymmetryElement) {
    writeSymmetryElement(run.igroup, task.element.elem, run.kind, out);
    return;
  }
  // Step 11: the banner names the primitive-cell indices.
  const Triple& p = task.element.pelem;
  if (!run.oneelem) {
    const char* banner =
        axes ? "/,/,2X,'########################################',/,5X,'NOW ANALYZING AXIS [',"
               "3I4,']',/,2X,'########################################'"
             : "/,/,2X,'########################################',/,5X,'NOW ANALYZING PLANE (',"
               "3I4,')',/,2X,'########################################'";
    out.rep.write(banner, {p[0], p[1], p[2]});
  }
  if (r.itls) out.rep.write("/,2X,'i-TLS (intrinsic TLS) TWINNING'");
  if (r.fixedRegion) writeRegionFixed(*r.fixedRegion, run.omega2, out);
  if (r.stoppedBelowOmega1) writeStoppedBelowOmega1(run.omega1, out);
  if (r.retained) writeRetainedPair(*r.retained, out);
  // The banner and notices above have already been written by now, so a failed or cancelled
  // element still leaves them in the output.
  if (r.error || r.cancelled) return;  // the run ends here; the driver reports the failure
  writeResultReport(run, r, out, counter, lines);
}

}  // namespace

// For callers that need no line numbers: the null pointers switch off the marks and the recording,
// and the text is the same.
void writeResultReport(const RunParams& run, const ElementResult& r, const Output& out) {
  writeResultReport(run, r, out, nullptr, nullptr);
}

// The mark must come before any text of the element, and the line is read back after all of it.
// Block lines are appended to lines and not cleared here, so pass a fresh ElementLines for each
// element, as ElementRenderer::render does.
void writeElementReport(const RunParams& run, const ElementResult& r, const Output& out,
                        LineCountingBuffer* counter, ElementLines* lines) {
  if (counter) counter->mark(LineCountingBuffer::Element);
  writeElementLines(run, r, out, counter, lines);
  if (counter && lines) lines->element = counter->firstTextLine(LineCountingBuffer::Element);
}

std::string twinningName(int twtype) {
  std::string s = TWTYPE(twtype);
  const std::string prefix = "TWINNING BY ";
  // A text without the prefix is kept whole. One reading TWINNING BY METRIC MEROHEDRY, with or
  // without trailing blanks, becomes METRIC MEROHEDRY.
  if (s.compare(0, prefix.size(), prefix) == 0) s.erase(0, prefix.size());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace dravo
