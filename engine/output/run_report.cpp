// The report of a record before its elements: the run header and the cell report (console and
// report).
#include <string>

#include "analysis/stages.h"
#include "output/report.h"
#include "lattice/lattice.h"

namespace dravo {

namespace {

// The caller picks the row format, so one routine serves direct and reciprocal tensors. The format
// is applied afresh to each row and must take three reals. Indices count from 1, as at() is used
// throughout this file.
void writeTensor(const Printer& p, const Mat3& g, const char* rowFormat) {
  for (int i = 1; i <= 3; ++i) p.write(rowFormat, {g[at(i, 1)], g[at(i, 2)], g[at(i, 3)]});
}

// Goes to the report alone. The heading is spliced into a quoted literal of the format, so an
// apostrophe in it would end that literal early and break the format.
void writeReciprocalParams(const Output& out, const char* heading, const ReciprocalCell& r) {
  out.rep.write(std::string("/,2X,'") + heading +
                    ": ',/,2X,'a* = ',F10.7,' b* = ',F10.7,' c* = ',F10.7,/,"
                    "2X,'alpha* = ',F7.3,' beta* = ',F7.3,' gamma* = ',F7.3",
                {r.a, r.b, r.c, r.alpha, r.beta, r.gamma});
}

}  // namespace

void writeRunHeader(const RunParams& run, const Output& out) {
  // The three parts are joined as plain text: this one and each middle part end in a comma, kEnd
  // does not. This part takes the first ten values, from the title to gamma.
  static constexpr const char* kBegin =
      R"(/,/,2X,'/_/_/_/_/_/_/_/_/_/_/_/_/_\_\_\_\_\_\_\_\_\_\_\_\_\_\',/,2X,A80,/,)"
      R"(2X,'Point Group: ',A5,' Bravais lattice type: ',A1,2X,A25,/,)"
      R"(2X,'a = ',F10.4,' b = ',F10.4,' c = ',F10.4,/,)"
      R"(2X,'alpha = ',F7.3,' beta = ',F7.3,' gamma = ',F7.3,/,/,)";
  static constexpr const char* kSinglePlane = R"(2X,'TWIN PLANE analyzed: (',3I4,')',/,/,)";
  static constexpr const char* kPlaneRange =
      R"(2X,'possible TWIN PLANES explored',/,2X,'from (',3I4,') to (',3I4,') ',/,)"
      R"(2X,'(most POSITIVE indices chosen)',/,/,)";
  static constexpr const char* kSingleAxis = R"(2X,'TWIN AXIS analyzed: [',3I4,']',/,/,)";
  static constexpr const char* kAxisRange =
      R"(2X,'possible TWIN AXES explored',/,2X,'from [',3I4,'] to [',3I4,'] ',/,)"
      R"(2X,'(most POSITIVE indices chosen)',/,/,)";
  static constexpr const char* kEnd =
      R"(2X,'in the region LAMBDA (',I3,',',F4.1,' -',F4.1,')',/,)"
      R"(2X,'/_/_/_/_/_/_/_/_/_/_/_/_/_\_\_\_\_\_\_\_\_\_\_\_\_\_\',/,/)";

  const bool planes = run.kind == ElementKind::Plane;
  // A single element shows one index triple, a range shows two. A kind other than Plane gets the
  // axis wording.
  const char* middle = planes ? (run.oneelem ? kSinglePlane : kPlaneRange)
                              : (run.oneelem ? kSingleAxis : kAxisRange);
  const LatticeType& lt = latticeType(run.inputLatt);
  // The format takes the values strictly by position, so their order must follow the edit
  // descriptors.
  FieldValues values = {run.title, pointGroup(run.igroup).sym, lt.letter, lt.setname,
                        run.a,     run.b,                      run.c,     run.alpha,
                        run.beta,  run.gamma};
  for (int v : run.idxmin) values.emplace_back(v);
  // The upper limits are added under the same flag that chose the middle part. With one triple the
  // header takes 10 + 3 + 3 = 16 values, with two it takes 19; changing one choice without the
  // other would shift nmax and the omega limits into the wrong fields.
  if (!run.oneelem)
    for (int v : run.idxmax) values.emplace_back(v);
  values.insert(values.end(), {run.nmax, run.omega1, run.omega2});
  out.both.write(std::string(kBegin) + middle + kEnd, values);
}


// The console gets a shorter account than the report: it leaves out the direct tensor, volume and
// parameters of the primitive cell, and the parameters of both reciprocal cells.
void writeCellReport(const CellDerivation& d, const Output& out) {
  const CellMetrics& cell = d.m;
  const Mat3& gp = cell.gprim;
  const CellParams& prim = d.prim;
  const float alphaP = d.alphaP, betaP = d.betaP, gammaP = d.gammaP;
  const ReciprocalCell& rconv = d.rconv;
  const ReciprocalCell& rprim = d.rprim;

  // Lattice type 1 skips both primitive cell blocks; the types above it print them.
  const bool centred = cell.latt > 1;
  out.both.write("2X,'Direct metric tensor of the input cell'");
  writeTensor(out.both, cell.gconv, "2X,3(F10.3,3X)");
  out.both.write("2X,'Volume: ',F20.3", {cell.vconv});

  if (centred) {
    out.rep.write("/,2X,'Direct metric tensor of the primitive cell'");
    writeTensor(out.rep, gp, "2X,3(F10.3,3X)");
    out.rep.write("2X,'Volume: ',F20.3", {prim.vol});
    // The lengths come from prim, but the angles are the separate alphaP, betaP and gammaP of the
    // derivation.
    out.rep.write("/,2X,'Parameters of the primitive cell: ',/,2X,'a = ',F10.4,' b = ',F10.4,"
                  "' c = ',F10.4,/,2X,'alpha = ',F7.3,' beta = ',F7.3,' gamma = ',F7.3",
                  {prim.a, prim.b, prim.c, alphaP, betaP, gammaP});
  }

  out.both.write("/,2X,'Reciprocal metric tensor of the input cell'");
  // Six decimals here against three for the direct tensor, because reciprocal entries can be very
  // small: 0.0004 prints as 0.000400, where F10.3 would show 0.000.
  writeTensor(out.both, cell.grconv, "2X,3(F10.6,3X)");
  out.both.write("2X,'Volume: ',F20.6", {rconv.vol});
  writeReciprocalParams(out, "Parameters of the reciprocal conventional cell", rconv);

  if (centred) {
    out.both.write("/,2X,'Reciprocal metric tensor of the primitive cell'");
    writeTensor(out.both, cell.grprim, "2X,3(F10.6,3X)");
    out.both.write("2X,'Volume: ',F20.6", {rprim.vol});
    writeReciprocalParams(out, "Parameters of the reciprocal primitive cell", rprim);
  }
}

}  // namespace dravo
