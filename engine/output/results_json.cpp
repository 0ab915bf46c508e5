// OUTPUT.json: the result model of every record rendered as one JSON document.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <nlohmann/json.hpp>

#include "analysis/stages.h"
#include "output/report.h"
#include "output/results_summary.h"

namespace dravo {

// Keys in the order they are set, as the format documents them.
using json = nlohmann::ordered_json;

namespace {

json real(float f) {
  if (!std::isfinite(f)) return nullptr;  // JSON has no NaN or infinity
  return shortestReal(f);
}

json triple(const Triple& t) { return json::array({t[0], t[1], t[2]}); }

// A matrix row by row, as printed.
json rows(const Mat3& m) {
  json r = json::array();
  for (int i = 1; i <= 3; ++i)
    r.push_back(json::array({real(m[at(i, 1)]), real(m[at(i, 2)]), real(m[at(i, 3)])}));
  return r;
}

json cell(float a, float b, float c, float alpha, float beta, float gamma) {
  return {{"a", real(a)},         {"b", real(b)},       {"c", real(c)},
          {"alpha", real(alpha)}, {"beta", real(beta)}, {"gamma", real(gamma)}};
}

json stageCell(const CellStage& s) { return cell(s.a, s.b, s.c, s.alpha, s.beta, s.gamma); }

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

const char* kindName(ElementKind kind) { return kind == ElementKind::Axis ? "axis" : "plane"; }

const char* skipName(SkipReason s) {
  switch (s) {
    case SkipReason::SymmetryElement: return "symmetry element";
    case SkipReason::Repeat: return "repeat";
    case SkipReason::Multiple: return "multiple";
    case SkipReason::None: break;
  }
  return nullptr;
}

// An entry n / d of a twin operation: an integer where d divides n, else the nearest real.
json operationEntry(std::int64_t n, std::int64_t d) {
  if (n % d == 0) return n / d;
  return real(static_cast<float>(n) / static_cast<float>(d));
}

json operationRows(const IntRows& m, std::int64_t d) {
  json r = json::array();
  for (const auto& row : m)
    r.push_back(json::array({operationEntry(row[0], d), operationEntry(row[1], d),
                             operationEntry(row[2], d)}));
  return r;
}

json twinOperation(const std::optional<TwinOperation>& op) {
  if (!op) return nullptr;
  return {{"type", std::string(twinOperationTypeName(op->type))},
          {"direct", operationRows(op->direct, op->denominator)},
          {"reciprocal", operationRows(op->reciprocal, op->denominator)},
          {"denominator", op->denominator},
          {"direct_numerators", op->direct}};
}

// The symmetry elements of a point group, conventional-cell indices; null outside 1..53.
json symmetryElementsOf(int group) {
  if (group < 1 || group > 53) return nullptr;
  const SymmetryElements e = symmetryElements(group);
  json planes = json::array();
  for (const Triple& t : e.mirrorPlanes) planes.push_back(triple(t));
  json axes = json::array();
  for (const RotationAxis& a : e.rotationAxes)
    axes.push_back({{"axis", triple(a.axis)}, {"order", a.order}});
  return {{"mirror_planes", planes}, {"rotation_axes", axes}};
}

json lineOrNull(long line) { return line > 0 ? json(line) : json(nullptr); }

json twinLattice(const TwinLatticeBlock& b, long line) {
  json t = {{"pair", b.pair}, {"report_line", lineOrNull(line)}, {"analysed", b.analysed},
            {"plane_is_symmetry_element", b.planeIsSymmetry},
            {"direction_is_symmetry_element", b.directionIsSymmetry}};
  if (!b.analysed) {
    for (const char* k : {"cell", "centring", "transformation", "metric", "volume", "family",
                          "pseudo", "niggli_cell", "twinning"})
      t[k] = nullptr;
    return t;
  }
  const FinalAnalysis& a = b.final;
  t["cell"] = stageCell(a.final);
  t["centring"] = std::string(1, a.final.letter);
  t["transformation"] = rows(a.transformation);
  t["metric"] = rows(a.metric);
  t["volume"] = real(a.volume);
  const std::optional<Family> family = familyOf(a.family);
  t["family"] = family ? json(trimmed(family->name)) : json(nullptr);
  t["pseudo"] = a.obliquity > 0.0f;
  t["niggli_cell"] = a.niggli ? cell(a.niggli->a, a.niggli->b, a.niggli->c, a.niggli->alpha,
                                     a.niggli->beta, a.niggli->gamma)
                              : json(nullptr);
  t["twinning"] = twinningName(a.twinType);
  t["inconsistent_centring"] = b.inconsistentCentring;
  json stages = json::array();
  auto stage = [&](const char* name, const CellStage& s) {
    stages.push_back({{"stage", name}, {"cell", stageCell(s)},
                      {"centring", std::string(1, s.letter)}});
  };
  stage("initial", a.initial);
  for (const CellStage& s : a.acuteSteps) stage("acute angles", s);
  stage("final", a.final);
  t["stages"] = stages;
  t["other_element"] = triple(b.otherElement);
  return t;
}

// The pairs as the pair list prints them, each with the twinning type the report names.
json pairsJson(const ElementResult& r) {
  json pairs = json::array();
  for (const ReportedPair& p : r.reported)
    pairs.push_back({{"plane", triple(p.plane)},
                     {"direction", triple(p.direction)},
                     {"twin_index", p.twinIndex},
                     {"obliquity", real(p.obliquity)},
                     {"n", p.n},
                     {"twinning", p.twinType != 0 ? json(twinningName(p.twinType)) : json(nullptr)},
                     {"twin_operation", twinOperation(p.law.operation)},
                     {"cif_lattice_type", p.law.cifLatticeType.empty()
                                              ? json(nullptr)
                                              : json(std::string(p.law.cifLatticeType))}});
  return pairs;
}

json shownElement(const ElementTask& task) {
  return triple(task.skipped == SkipReason::Repeat ? task.visited : task.element.elem);
}

json elementJson(const RunParams& run, const ElementResult& r, const ElementLines& lines) {
  const ElementTask& task = r.task;
  const bool explored = task.skipped == SkipReason::None;
  json e;
  e["element"] = shownElement(task);
  if (task.skipped == SkipReason::Repeat) e["same_as"] = triple(task.element.elem);
  const bool primitiveKnown = explored || task.skipped == SkipReason::Multiple;
  e["element_primitive"] =
      run.latt != 1 && primitiveKnown ? triple(task.element.pelem) : json(nullptr);
  e["kind"] = kindName(run.kind);
  const char* skip = skipName(task.skipped);
  e["skipped"] = skip ? json(skip) : json(nullptr);
  e["report_line"] = lineOrNull(lines.element);
  e["itls"] = r.itls;
  e["fixed_region"] = r.fixedRegion ? json(*r.fixedRegion) : json(nullptr);

  const int npairs = static_cast<int>(r.reported.size());
  e["pairs"] = pairsJson(r);
  e["effective_twin_index"] = npairs > 1 ? real(r.eti) : json(nullptr);
  json lattices = json::array();
  for (std::size_t i = 0; i < r.twinLattices.size(); ++i)
    lattices.push_back(
        twinLattice(r.twinLattices[i], i < lines.blocks.size() ? lines.blocks[i] : 0));
  e["twin_lattices"] = lattices;
  // An element whose exploration failed or was cancelled lists none: it has no result.
  json steps = json::array();
  if (!r.error && !r.cancelled)
    for (const RegionStep& s : r.steps)
      steps.push_back({{"n", s.n}, {"pairs", s.q}, {"eti", real(s.eti)}});
  e["region_steps"] = steps;
  return e;
}


// The depth of an element's entry in the document: document, "records", record, "elements".
constexpr int ELEMENT_DEPTH = 4;

// What stands where an entry names a report line before the line is known.
constexpr std::string_view INDENTED_LINE_PLACEHOLDER = "\"report_line\": null";
constexpr std::string_view COMPACT_LINE_PLACEHOLDER = "\"report_line\":null";

std::string compact(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The text dumped as one value of the document: indented as the document's dump indents a
// value at `depth` (a line end can only be one between values: a string holds its line ends
// escaped).
std::string dumped(const json& value, int depth) {
  const std::string text = value.dump(1, ' ', false, json::error_handler_t::replace);
  const std::string lineEnd = "\n" + std::string(static_cast<std::size_t>(depth), ' ');
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t from = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       end = text.find('\n', from)) {
    out.append(text, from, end - from);
    out += lineEnd;
    from = end + 1;
  }
  out.append(text, from, std::string::npos);
  return out;
}

// An entry with its report lines on the lines of OUTPUT.OUT, its element's text starting on
// line `firstLine`.
void appendEntry(const ResultsEntry& entry, long firstLine, std::string& out) {
  out += entry.pieces.front();
  for (std::size_t i = 0; i < entry.lines.size(); ++i) {
    const long line = entry.lines[i];
    if (line > 0) {
      char digits[24];
      const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits,
                                                   line + firstLine - 1);
      out.append(digits, r.ptr);
    } else {
      out += "null";
    }
    out += entry.pieces[i + 1];
  }
}

}  // namespace

double shortestReal(float f) {
  // The shortest decimal text that reads back as f (to_chars of a float), as a double.
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, f);
  double d = 0.0;
  std::from_chars(text, r.ptr, d);
  return d;
}

std::string progressLine(int record, int done, int total, const Triple& element,
                         std::optional<int> region) {
  const json line = {{"record", record},
                     {"done", done},
                     {"total", total},
                     {"element", triple(element)},
                     {"region", region ? json(*region) : json(nullptr)}};
  return "@progress " + line.dump() + "\n";
}

// The document without the entries of the elements, and those entries as text: a dump of the
// document with thousands of entries costs more than all the rest of the run's thread, and the
// threads that explored the elements render their entries.
struct ResultsDocument::Impl {
  JsonLayout layout;
  json doc;
  json* record = nullptr;  // the current record
  // An entry with the line of OUTPUT.OUT on which its element's report text starts.
  struct Placed {
    ResultsEntry entry;
    long firstLine;
  };
  std::vector<std::vector<Placed>> elements;  // of each record, in the document's order
};

ResultsDocument::ResultsDocument(JsonLayout layout) : impl_(std::make_unique<Impl>()) {
  impl_->layout = layout;
  impl_->doc = {{"format", "dravolimetry-results"},
                {"version", VERSION},
                {"title", ""},
                {"records", json::array()}};
}

void ResultsDocument::setTitle(const std::string& title) { impl_->doc["title"] = trimmed(title); }

ResultsDocument::~ResultsDocument() = default;

void ResultsDocument::beginRecord(const RunParams& run) {
  json input = {
      {"point_group", run.igroup},
      {"point_group_symbol", run.igroup >= 1 && run.igroup <= 53
                                 ? json(trimmed(pointGroup(run.igroup).sym))
                                 : json(nullptr)},
      {"lattice", run.inputLatt},
      {"lattice_letter", run.inputLatt >= 1 && run.inputLatt <= 8
                             ? json(std::string(1, latticeType(run.inputLatt).letter))
                             : json(nullptr)},
      {"kind", run.listing ? json(nullptr) : json(kindName(run.kind))},
      {"cell", cell(run.a, run.b, run.c, run.alpha, run.beta, run.gamma)},
      {"indices_from", triple(run.idxmin)},
      {"indices_to", triple(run.idxmax)},
      {"nmax", run.nmax},
      {"omega_min", real(run.omega1)},
      {"omega_max", real(run.omega2)},
      {"tolerance", real(run.tollin)},
      {"symmetry_elements", symmetryElementsOf(run.igroup)}};
  json& records = impl_->doc["records"];
  records.push_back({{"input", input}, {"error", nullptr}, {"elements", json::array()}});
  impl_->record = &records.back();
  impl_->elements.emplace_back();
}

void ResultsDocument::tableListing() {
  if (impl_->record) (*impl_->record)["table_listing"] = true;
}

json resultsSummary(const RecordResult& record, int number) {
  json elements = json::array();
  for (const ElementResult& e : record.elements)
    elements.push_back({{"element", shownElement(e.task)}, {"pairs", pairsJson(e)}});
  const json error = record.error ? json{{"number", record.error->number},
                                         {"message", recordMessage(number, *record.error)}}
                                  : json(nullptr);
  return {{"input", {{"kind", kindName(record.run.kind)}}},
          {"error", error},
          {"elements", std::move(elements)}};
}

void ResultsDocument::recordError(int number, const std::string& message) {
  if (impl_->record) (*impl_->record)["error"] = {{"number", number}, {"message", message}};
}

void ResultsDocument::unreadableRecord(int number, const std::string& message) {
  json& records = impl_->doc["records"];
  records.push_back({{"input", nullptr},
                     {"error", {{"number", number}, {"message", message}}},
                     {"elements", json::array()}});
  impl_->record = &records.back();
  impl_->elements.emplace_back();
}

void ResultsDocument::addElement(ResultsEntry entry, long firstLine) {
  if (!impl_->record) return;
  impl_->elements.back().push_back({std::move(entry), firstLine});
}

void ResultsDocument::finish(int exitStatus) { impl_->doc["exit_status"] = exitStatus; }

// A title is any bytes of INPUT.IN: bytes that are no UTF-8 become U+FFFD.
// The dump of the document without its elements, each record's empty list of elements then
// filled with the entries as the dump of the whole document would print them.
std::string ResultsDocument::text() const {
  const bool indented = impl_->layout == JsonLayout::Indented;
  const std::string frame = indented
                                ? impl_->doc.dump(1, ' ', false, json::error_handler_t::replace)
                                : compact(impl_->doc);
  // Found only as a key, after the line end and indent of the key (indented) or the comma of
  // the member before it (compact): in a string every quote is escaped.
  const std::string_view EMPTY_LIST = indented ? "\"elements\": []" : "\"elements\":[]";
  const std::string listIndent = indented ? "\n" + std::string(ELEMENT_DEPTH - 1, ' ') : ",";
  const std::string entryIndent = indented ? std::string(ELEMENT_DEPTH, ' ') : "";
  const std::string open = indented ? "\"elements\": [\n" : "\"elements\":[";
  const std::string between = indented ? ",\n" : ",";
  const std::string close = indented ? listIndent : "";
  std::size_t size = frame.size() + 1;
  for (const auto& entries : impl_->elements) {
    size += listIndent.size() + 2;
    for (const Impl::Placed& e : entries) {
      size += entryIndent.size() + 2;
      for (const std::string& piece : e.entry.pieces) size += piece.size() + 8;
    }
  }
  std::string out;
  out.reserve(size);
  std::size_t copied = 0;  // of the frame
  std::size_t searched = 0;
  for (const auto& entries : impl_->elements) {
    const std::size_t at = frame.find(EMPTY_LIST, searched);
    if (at == std::string::npos || at < listIndent.size() ||
        frame.compare(at - listIndent.size(), listIndent.size(), listIndent) != 0)
      throw std::logic_error("OUTPUT.json: the list of elements of a record is not in its place");
    searched = at + EMPTY_LIST.size();
    if (entries.empty()) continue;
    out.append(frame, copied, at - copied);
    out += open;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      out += entryIndent;
      appendEntry(entries[i].entry, entries[i].firstLine, out);
      if (i + 1 < entries.size()) out += between;
    }
    out += close;
    out += ']';
    copied = searched;
  }
  out.append(frame, copied, std::string::npos);
  if (indented) out += '\n';
  return out;
}

ResultsEntry resultsEntry(const RunParams& run, const ElementResult& r, const ElementLines& lines,
                          JsonLayout layout) {
  // Every report line a placeholder, the element's first, then the blocks' in their order.
  const bool indented = layout == JsonLayout::Indented;
  const json value = elementJson(run, r, ElementLines{});
  const std::string text = indented ? dumped(value, ELEMENT_DEPTH) : compact(value);
  const std::string_view placeholder =
      indented ? INDENTED_LINE_PLACEHOLDER : COMPACT_LINE_PLACEHOLDER;
  ResultsEntry entry;
  entry.lines.push_back(lines.element);
  for (std::size_t i = 0; i < r.twinLattices.size(); ++i)
    entry.lines.push_back(i < lines.blocks.size() ? lines.blocks[i] : 0);
  const std::size_t valueOffset = placeholder.size() - 4;  // where "null" starts
  std::size_t from = 0;
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, from)) {
    entry.pieces.push_back(text.substr(from, at + valueOffset - from));
    from = at + placeholder.size();
  }
  entry.pieces.push_back(text.substr(from));
  if (entry.pieces.size() != entry.lines.size() + 1)
    throw std::logic_error("OUTPUT.json: an entry names other report lines than its element's");
  return entry;
}

}  // namespace dravo
