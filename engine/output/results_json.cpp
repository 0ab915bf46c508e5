// OUTPUT.json: the result model of every record rendered as one JSON document.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <optional>
#include <ostream>
#include <utility>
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
constexpr int RECORD_DEPTH = 2;  // document, "records"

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

// The entries of the record in progress, as text: in memory, or in a scratch file of their own
// when the document is written as it goes (a record of a million elements holds hundreds of
// megabytes of entries, and its "error", known at its end, comes before them).
class EntrySpool {
 public:
  explicit EntrySpool(bool onDisk) : onDisk_(onDisk) {}
  ~EntrySpool() {
    if (file_) std::fclose(file_);
  }
  EntrySpool(const EntrySpool&) = delete;
  EntrySpool& operator=(const EntrySpool&) = delete;

  void append(std::string_view text) {
    if (onDisk_ && !file_) file_ = std::tmpfile();  // removed by the system when closed
    if (!file_) {
      memory_ += text;
      return;
    }
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
      throw std::runtime_error("OUTPUT.json: the scratch file of the entries cannot be written");
  }
  bool empty() const { return memory_.empty() && !file_; }
  // Everything appended, to `out`; the spool is then empty.
  void moveTo(std::string* text, std::ostream* out) {
    auto put = [&](const char* p, std::size_t n) {
      if (text) text->append(p, n);
      if (out) out->write(p, static_cast<std::streamsize>(n));
    };
    put(memory_.data(), memory_.size());
    memory_.clear();
    if (!file_) return;
    std::rewind(file_);
    char block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file_)) > 0;) put(block, n);
    const bool failed = std::ferror(file_) != 0;
    std::fclose(file_);
    file_ = nullptr;
    if (failed) throw std::runtime_error("OUTPUT.json: the scratch file of the entries cannot be read");
  }
  const std::string& inMemory() const { return memory_; }

 private:
  bool onDisk_;
  std::string memory_;
  std::FILE* file_ = nullptr;
};

// The document written record by record: its head (format, version, title) before the first
// record, each record once it has ended (its frame dumped by the JSON library, its entries put
// in place of its empty list of elements, the whole as the library's dump of the document would
// print it), the exit status at the end.
struct ResultsDocument::Impl {
  JsonLayout layout;
  std::ostream* out = nullptr;  // null: the document is kept in `written`
  std::string written;
  json head = {{"format", "dravolimetry-results"}, {"version", VERSION}, {"title", ""}};
  bool headWritten = false;
  std::size_t records = 0;      // records written
  std::optional<json> record;   // the record in progress, its list of elements empty
  std::size_t entries = 0;      // of the record in progress
  EntrySpool spool;
  // With a way to read the file back, the record in progress is written to `out` from its
  // first entry on as though it will end without an error, as records mostly do: its end then
  // copies nothing (the copy of the spool was most of the end of a large run, on one thread,
  // and the spool's writing half the writing of the run). A record that ends otherwise (an
  // error known once its entries are written: its text before them is then longer than the
  // one written) is written again over it from where it started, its entries read back.
  ResultsReadBack readBack;
  std::streamoff recordStart = -1;  // where it starts in `out`; -1: not written
  std::string writtenBefore;        // what was written before its entries
  std::optional<int> exitStatus;

  Impl(JsonLayout l, std::ostream* o, ResultsReadBack r)
      : layout(l), out(o), spool(o != nullptr), readBack(std::move(r)) {}
  bool indented() const { return layout == JsonLayout::Indented; }

  void put(const std::string& text) {
    if (out)
      out->write(text.data(), static_cast<std::streamsize>(text.size()));
    else
      written += text;
  }

  // The frame of the document (the records an empty list) split around that list.
  std::pair<std::string, std::string> frame() const {
    json doc = head;
    doc["records"] = json::array();
    if (exitStatus) doc["exit_status"] = *exitStatus;
    const std::string text = indented() ? doc.dump(1, ' ', false, json::error_handler_t::replace)
                                        : compact(doc);
    const std::string_view list = indented() ? "\"records\": []" : "\"records\":[]";
    const std::size_t at = text.find(list);  // the first: a string holds its quotes escaped
    if (at == std::string::npos)
      throw std::logic_error("OUTPUT.json: the list of records is not in its place");
    const std::size_t open = at + list.size() - 2;  // at its "["
    return {text.substr(0, open), text.substr(open + 2)};
  }

  // The record in progress split around its empty list of elements, with the texts that open
  // and close a list of entries.
  struct RecordText {
    std::string before, after;
  };
  RecordText recordText() const {
    const std::string text = indented() ? dumped(*record, RECORD_DEPTH) : compact(*record);
    // Found only as a key, after the line end and indent of the key (indented) or the comma of
    // the member before it (compact): in a string every quote is escaped.
    const std::string_view emptyList = indented() ? "\"elements\": []" : "\"elements\":[]";
    const std::string keyStart = indented() ? "\n" + std::string(ELEMENT_DEPTH - 1, ' ') : ",";
    const std::size_t at = text.find(emptyList);
    if (at == std::string::npos || at < keyStart.size() ||
        text.compare(at - keyStart.size(), keyStart.size(), keyStart) != 0)
      throw std::logic_error("OUTPUT.json: the list of elements of a record is not in its place");
    if (entries == 0) return {text, ""};
    const std::string open = indented() ? "\"elements\": [\n" : "\"elements\":[";
    const std::string close = indented() ? keyStart + "]" : "]";
    return {text.substr(0, at) + open, close + text.substr(at + emptyList.size())};
  }

  // What comes before record number `n` (from 0) in the list of records.
  std::string recordLead(std::size_t n) const {
    if (!indented()) return n == 0 ? "[" : ",";
    return (n == 0 ? "[\n" : ",\n") + std::string(RECORD_DEPTH, ' ');
  }

  void writeHead() {
    if (headWritten) return;
    put(frame().first);
    headWritten = true;
  }

  // The first entry of the record in progress has been counted: the record is written up
  // to its entries, when `out` can be written again from there.
  void startRecord() {
    if (!readBack) return;
    writeHead();
    recordStart = out->tellp();
    if (recordStart < 0) return;  // not a file: the entries wait in the spool
    writtenBefore = recordLead(records) + recordText().before;
    put(writtenBefore);
  }

  // The entries of the record in progress, written to `out`, into the spool: read back from
  // the file, the end of what was written first.
  void spoolWrittenEntries() {
    const std::streamoff end = out->flush() ? static_cast<std::streamoff>(out->tellp()) : -1;
    const std::unique_ptr<std::istream> in = readBack();
    const std::streamoff from = recordStart + static_cast<std::streamoff>(writtenBefore.size());
    if (end < from || !in || !in->seekg(from))
      throw std::runtime_error("OUTPUT.json: the entries written cannot be read back");
    char block[1 << 16];
    for (std::streamoff left = end - from; left > 0;) {
      const std::streamsize n = static_cast<std::streamsize>(
          std::min<std::streamoff>(left, static_cast<std::streamoff>(sizeof block)));
      if (!in->read(block, n))
        throw std::runtime_error("OUTPUT.json: the entries written cannot be read back");
      spool.append(std::string_view(block, static_cast<std::size_t>(n)));
      left -= n;
    }
  }

  // The record in progress, ended: written with its entries.
  void endRecord() {
    if (!record) return;
    writeHead();
    const RecordText text = recordText();
    const std::string before = recordLead(records) + text.before;
    if (recordStart < 0) {
      put(before);
      spool.moveTo(out ? nullptr : &written, out);
    } else if (before != writtenBefore && *out) {  // a file that failed: its commit says so
      if (before.size() < writtenBefore.size())
        throw std::logic_error("OUTPUT.json: a record cannot be written again in its place");
      spoolWrittenEntries();
      if (!out->seekp(recordStart))
        throw std::runtime_error("OUTPUT.json: a record cannot be written again in its place");
      put(before);
      spool.moveTo(nullptr, out);
    }  // else its entries are in place
    put(text.after);
    ++records;
    record.reset();
    entries = 0;
    recordStart = -1;
    writtenBefore.clear();
  }

  // What closes the list of records and the document.
  std::string closing(std::size_t recordsWritten) const {
    const std::string tail = frame().second;
    std::string close = recordsWritten == 0 ? "[]" : indented() ? "\n" + std::string(1, ' ') + "]" : "]";
    return close + tail + (indented() ? "\n" : "");
  }

  void beginRecord(json value) {
    endRecord();
    record = std::move(value);
  }
};

ResultsDocument::ResultsDocument(JsonLayout layout, std::ostream* out,
                                 ResultsReadBack readBack)
    : impl_(std::make_unique<Impl>(layout, out, std::move(readBack))) {}

void ResultsDocument::setTitle(const std::string& title) {
  if (!impl_->headWritten) impl_->head["title"] = trimmed(title);
}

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
  impl_->beginRecord({{"input", input}, {"error", nullptr}, {"elements", json::array()}});
}

void ResultsDocument::tableListing() {
  if (impl_->record) (*impl_->record)["table_listing"] = true;
}

json resultsSummary(const RecordResult& record, int number) {
  json elements = json::array();
  for (const ElementResult& e : record.elements) {
    const char* skip = skipName(e.task.skipped);
    elements.push_back({{"element", shownElement(e.task)},
                        {"skipped", skip ? json(skip) : json(nullptr)},
                        {"pairs", pairsJson(e)}});
  }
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
  impl_->beginRecord({{"input", nullptr},
                      {"error", {{"number", number}, {"message", message}}},
                      {"elements", json::array()}});
}

void ResultsDocument::addElement(const ResultsEntry& entry, long firstLine) {
  Impl& d = *impl_;
  if (!d.record) return;
  std::string text;
  if (d.entries > 0) text += d.indented() ? ",\n" : ",";
  if (d.indented()) text.append(ELEMENT_DEPTH, ' ');
  appendEntry(entry, firstLine, text);
  if (++d.entries == 1 && d.out) d.startRecord();
  if (d.recordStart >= 0)
    d.put(text);
  else
    d.spool.append(text);
}

void ResultsDocument::finish(int exitStatus) {
  Impl& d = *impl_;
  d.endRecord();
  d.writeHead();
  d.exitStatus = exitStatus;
  d.put(d.closing(d.records));
}

// In memory: the document as written, completed as it stands (the record in progress, and the
// end of the document before finish()).
std::string ResultsDocument::text() const {
  const Impl& d = *impl_;
  if (d.exitStatus) return d.written;
  std::string text = d.headWritten ? d.written : d.frame().first;
  std::size_t records = d.records;
  if (d.record) {
    const Impl::RecordText r = d.recordText();
    text += d.recordLead(records) + r.before + d.spool.inMemory() + r.after;
    ++records;
  }
  return text + d.closing(records);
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
