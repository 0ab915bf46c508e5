// The extension module dravolimetry._core: the engine's entry points for the package
// dravolimetry (engine/python/dravolimetry/), which gives them their Python shape.
#include <cstdlib>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "cif/cif_import.h"
#include "core/types.h"  // for MAXCAPACITY
#include "analysis/parallel/thread_count.h"
#include "output/report.h"  // for shortestReal
#include "record_analysis.h"
#include "survey_stream.h"

namespace py = pybind11;
using namespace dravo;
using dravo::python::AnalysisProgress;

namespace {

// The threads of an analysis: `threads` (1 to 4096), else DRAVOLIMETRY_THREADS, else every
// processor this process may run on, as the program chooses them.
int threadCount(std::optional<int> threads) {
  // The test is for presence, not for a non-zero value, so threads = 0 reaches chooseThreadCount
  // as the text "0" instead of counting as not given. The text has a name of its own because the
  // pointer taken from it must stay valid during the call.
  const std::string given = threads ? std::to_string(*threads) : std::string();
  const parallel::ThreadChoice choice = parallel::chooseThreadCount(
      threads ? given.c_str() : nullptr, std::getenv(parallel::THREADS_VARIABLE));
  if (!choice.error.empty()) throw py::value_error(choice.error);
  return choice.threads;
}

// The search capacity of an analysis: 1 to MAXCAPACITY (the program's --capacity).
int capacityOf(int capacity) {
  if (capacity < 1 || capacity > MAXCAPACITY)
    throw py::value_error("capacity = " + std::to_string(capacity) + " must be 1 to " +
                          std::to_string(MAXCAPACITY));
  return capacity;
}

// Runs with the GIL held; analyseInterruptibly gives it up while it waits. Capacity and thread
// count are settled first, so a bad one raises ValueError before the progress is reset or a thread
// starts, and when both are bad the capacity is reported.
py::tuple analyseValues(const python::RecordValues& values, std::optional<int> threads,
                        int capacity, const std::shared_ptr<AnalysisProgress>& progress) {
  const Record record = python::recordFrom(values);
  const int checked = capacityOf(capacity);
  const python::AnalysisText text =
      python::analyseInterruptibly(record, threadCount(threads), checked, progress);
  // An error in the analysis is returned as data, not raised, so the texts rendered with it still
  // reach the caller.
  py::object error = py::none();
  if (text.error)
    error = py::make_tuple(text.error->number, text.error->message, text.error->position,
                           text.error->field, text.error->value);
  // The report goes out as bytes because pybind11 would decode a plain std::string as UTF-8 and
  // raise on other bytes; the results take that path and must be valid UTF-8.
  return py::make_tuple(text.results, py::bytes(text.report), error, text.checkFailed);
}

// The record --cif writes for the file at `path` (its data block `block`, "" for its only
// one) as a dict, or the message saying why there is none.
py::tuple importCif(const std::string& path, const std::string& block,
                    const std::string& symmetryFrom) {
  cif::ImportRequest request;
  request.block = block;
  // An empty word keeps the setting ImportRequest starts with; an unknown one raises ValueError
  // before the file is read.
  if (!symmetryFrom.empty()) {
    request.symmetryFrom = cif::symmetrySourceNamed(symmetryFrom);
    if (!request.symmetryFrom)
      throw py::value_error("symmetry_from '" + symmetryFrom + "' is not one of " +
                            cif::SYMMETRY_SOURCE_WORDS);
  }
  cif::ImportResult imported;
  {
    // No Python object may be touched in this block. The result is declared outside it, so that it
    // outlives the block and is turned into Python objects with the GIL held again.
    const py::gil_scoped_release released;
    imported = cif::importCifFile(path, request);
  }
  // A CIF that gives no record is an ordinary result, (None, message); success is (record, "").
  if (const auto* failure = std::get_if<cif::CifFailure>(&imported))
    return py::make_tuple(py::none(), failure->message);
  // c and r are references into `imported`, which must stay unchanged until the dict is filled.
  const cif::CifImport& c = std::get<cif::CifImport>(imported);
  const InputRecord& r = c.record;
  py::dict record;
  record["title"] = c.title;
  record["point_group"] = r.igroup;
  record["lattice"] = r.latt;
  record["kind"] = r.ikind;
  record["cell"] = py::make_tuple(shortestReal(r.a), shortestReal(r.b), shortestReal(r.c),
                                  shortestReal(r.alpha), shortestReal(r.beta),
                                  shortestReal(r.gamma));
  record["ranges"] = py::make_tuple(py::make_tuple(r.idx[0], r.idx[1]),
                                    py::make_tuple(r.idx[2], r.idx[3]),
                                    py::make_tuple(r.idx[4], r.idx[5]));
  record["nmax"] = r.nmax;
  record["omega"] = py::make_tuple(shortestReal(r.omega1), shortestReal(r.omega2));
  record["tolerance"] = shortestReal(r.tollin);
  record["space_group"] = c.spaceGroup;
  record["notes"] = py::tuple(py::cast(c.notes));
  return py::make_tuple(record, "");
}

}  // namespace

// The name _core must match the file name of the built extension, since Python looks for the init
// function PyInit__core.
PYBIND11_MODULE(_core, m) {
  m.doc() = "The engine of dravolimetry (use the package dravolimetry).";

  // The shared_ptr holder lets a running analysis keep its own share of the counters, even if the
  // script drops its Progress object meanwhile.
  py::class_<AnalysisProgress, std::shared_ptr<AnalysisProgress>>(
      m, "Progress",
      "How far an analysis has come, readable from any thread while it runs: pass it as "
      "analyse(..., progress=p); one analysis at a time.")
      .def(py::init<>())
      .def_property_readonly(
          "total", [](const AnalysisProgress& p) { return p.total.load(); },
          "Elements to explore (known once the first has started).")
      .def_property_readonly(
          "started", [](const AnalysisProgress& p) { return p.started.load(); },
          "Elements whose exploration has started.")
      .def_property_readonly(
          "finished", [](const AnalysisProgress& p) { return p.finished.load(); },
          "The analysis has ended (also by an error or an interruption).")
      .def("__repr__", [](const AnalysisProgress& p) {
        // Three separate loads, so during an analysis the text can mix values of slightly
        // different moments.
        return "Progress(started=" + std::to_string(p.started.load()) +
               ", total=" + std::to_string(p.total.load()) +
               ", finished=" + (p.finished.load() ? "True" : "False") + ")";
      });

  // No argument names or defaults are registered here, so a caller passes all thirteen values by
  // position. The fixed-size arrays accept only sequences of exactly that length; others raise
  // TypeError.
  m.def(
      "analyse",
      [](std::string title, int pointGroup, int lattice, int kind, std::array<double, 6> cell,
         std::array<int, 6> indices, int nmax, std::array<double, 2> omega, double tolerance,
         std::array<std::string, RECORD_VALUES> written, std::optional<int> threads,
         int capacity, std::shared_ptr<AnalysisProgress> progress) {
        // The braces fill RecordValues in the order of its members; swapping two of the same type,
        // such as lattice and kind, would still compile.
        return analyseValues({std::move(title), pointGroup, lattice, kind, cell, indices, nmax,
                              omega, tolerance, std::move(written)},
                             threads, capacity, progress);
      },
      "(results JSON, report bytes, error or None, the error is a check's) of one record.");
  m.def("import_cif", &importCif, "(record dict or None, failure message) of a CIF.",
        py::arg("path"), py::arg("block"), py::arg("symmetry_from") = "");
  m.def(
      "point_group_code",
      [](const std::string& symbol) -> std::optional<int> {
        // An unknown symbol does not raise: the empty optional arrives in Python as None.
        const auto setting = PointGroupSetting::fromSymbol(symbol);
        return setting ? std::optional<int>(setting->code) : std::nullopt;
      },
      "The code 1..53 of a point-group symbol of the table (trimmed), or None.");
  m.def(
      "point_group_symbol", [](int code) { return PointGroupSetting{code}.symbol(); },
      "The table's symbol of point-group code 1..53, trimmed; '' for another code.");
  m.def(
      "record_value_name", [](int position) { return std::string(recordValueName(position)); },
      "The name of value 1..19 of a record ('A', 'IDXMIN(2)').");

  // Constructing the object already starts the survey's thread. __iter__ returns the object
  // itself, so a second loop goes on where the first stopped.
  py::class_<python::SurveyStream>(m, "SurveyStream",
                                   "The lines of a survey (the arguments of its command line).")
      .def(py::init<std::vector<std::string>>())
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__",
           [](python::SurveyStream& s) {
             // next() needs the GIL held because its wait runs Python's signal handlers; close(),
             // which only joins the thread, is called with it released.
             std::optional<std::string> line = s.next();
             // Only an empty optional ends the iteration; an empty line is still handed over.
             if (!line) throw py::stop_iteration();
             return *line;
           })
      .def("close", &python::SurveyStream::close, py::call_guard<py::gil_scoped_release>());
}
