// The JSON lines of a survey, built with Json from the import and the records.
#include "app/survey/survey_lines.h"

#include <algorithm>
#include <charconv>

#include "app/survey/survey_options.h"  // for recordedOptions
#include "lattice/lattice.h"  // for pointGroup, latticeType

namespace dravo::survey {

// The double whose shortest text is the float's: the line shows 0.5, not 0.5000000000000001.
// Read back with from_chars, which ignores the locale (strtod follows a decimal comma that a
// calling program may have set).
double jsonReal(float v) {
  // Room for any float's shortest text, so the result's error code is not tested. `to_chars`
  // writes no terminating zero, which is why `end` is handed on as the limit of the parse.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  double d = 0;
  std::from_chars(text, end, d);
  return d;
}

Json errorLine(const std::string& file, const std::optional<std::string>& block,
               const std::string& message, bool transient) {
  Json line = Json::object();
  line["file"] = file;
  // The key is written even without a block: a resume accepts a line only when `block` is present
  // as a string or null.
  line["block"] = block ? Json(*block) : Json(nullptr);
  line["error"] = message;
  // Present only when true; the resume reads its absence as false.
  if (transient) line["transient"] = true;
  return line;
}

const char* engineVersion() { return "dravolimetry " DRAVO_VERSION; }

// Built the same way for writing a line and for checking an earlier one, since a resume compares
// the two key by key.
Json lineIdentity(const SurveyOptions& options) {
  Json recorded = Json::object();
  for (const auto& [name, value] : recordedOptions(options)) recorded[name] = value;
  return {{"format", options.records ? "records" : "compact"},
          {"version", engineVersion()},
          {"options", std::move(recorded)}};
}

namespace {

// The kind of record r of a line: as its input says, else the survey's order (planes, axes).
Json recordKind(const Json& record, std::size_t r) {
  // Each lookup may fail on its own, and any failure falls through to the position: a record
  // without an `input` at r = 1 is an "axis".
  if (record.is_object())
    if (const auto in = record.find("input"); in != record.end() && in->is_object())
      if (const auto k = in->find("kind"); k != in->end() && k->is_string()) return *k;
  return r == 0 ? "plane" : "axis";
}

}  // namespace

// `record` must be an object, because `value()` throws on anything else. A missing `elements`
// simply leaves both counts at 0.
Json compactRecord(const Json& record, std::size_t r) {
  std::size_t explored = 0, located = 0;
  if (const auto elements = record.find("elements");
      elements != record.end() && elements->is_array()) {
    for (const Json& element : *elements) {
      const auto skipped = element.find("skipped");
      // A null `skipped` counts as explored, the same as an absent one. Pairs are added whether or
      // not the element was skipped.
      if (skipped == element.end() || skipped->is_null()) ++explored;
      if (const auto pairs = element.find("pairs"); pairs != element.end() && pairs->is_array())
        located += pairs->size();
    }
  }
  return {{"kind", recordKind(record, r)},
          {"error", record.value("error", Json(nullptr))},
          {"elements_explored", explored},
          {"pairs_located", located}};
}

// Works on a copy, so one imported block yields both records. The cell and the symmetry codes stay
// as imported; only the kind, ranges and limits are replaced.
InputRecord surveyRecord(const InputRecord& imported, const SurveyOptions& options, bool axes) {
  InputRecord rec = imported;
  rec.ikind = axes ? 1 : 0;
  for (int k = 0; k < 6; ++k) rec.idx[k] = options.range[static_cast<std::size_t>(k)];
  rec.nmax = options.nmax;
  rec.omega1 = options.omegaMin;
  rec.omega2 = options.omegaMax;
  rec.tollin = options.tolerance;
  return rec;
}

namespace {

// Strips blanks only, not tabs. A text of blanks alone becomes empty; without that case `substr`
// would throw on npos.
std::string trimmed(const char* text) {
  std::string s(text);
  const auto first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

}  // namespace

// Starts from the imported facts, so a key set below replaces a fact of the same name.
Json lineInput(const ImportedBlock& crystal, const SurveyOptions& options) {
  const InputRecord& r = crystal.record;
  Json in = crystal.facts.is_object() ? crystal.facts : Json::object();
  // The code is written even when it is out of range; the symbol is then null, and the table is
  // not asked for an entry outside 1..53. The lattice code below follows the same pattern with
  // 1..8.
  in["point_group"] = r.igroup;
  in["point_group_symbol"] =
      r.igroup >= 1 && r.igroup <= 53 ? Json(trimmed(pointGroup(r.igroup).sym)) : Json(nullptr);
  in["lattice"] = r.latt;
  in["lattice_letter"] =
      r.latt >= 1 && r.latt <= 8 ? Json(std::string(1, latticeType(r.latt).letter)) : Json(nullptr);
  in["cell"] = {{"a", jsonReal(r.a)},         {"b", jsonReal(r.b)},
                {"c", jsonReal(r.c)},         {"alpha", jsonReal(r.alpha)},
                {"beta", jsonReal(r.beta)},   {"gamma", jsonReal(r.gamma)}};
  const auto& q = options.range;
  // The range alternates lower and upper bounds: -2:2,-1:3,0:4 gives from [-2,-1,0] and to
  // [2,3,4].
  in["indices_from"] = {q[0], q[2], q[4]};
  in["indices_to"] = {q[1], q[3], q[5]};
  in["nmax"] = options.nmax;
  in["omega_min"] = jsonReal(options.omegaMin);
  in["omega_max"] = jsonReal(options.omegaMax);
  in["tolerance"] = jsonReal(options.tolerance);
  return in;
}

// Collects the candidates of all records first, then sorts, then drops repeats, so that the limit
// applies to the best distinct pairs.
Json bestPairs(const Json& records, std::size_t limit) {
  Json found = Json::array();
  if (!records.is_array()) return Json::array();
  for (std::size_t r = 0; r < records.size(); ++r) {
    const Json& record = records[r];
    if (!record.is_object()) continue;
    const Json kind = recordKind(record, r);
    const auto elements = record.find("elements");
    if (elements == record.end() || !elements->is_array()) continue;
    for (const Json& element : *elements) {
      const auto pairs = element.find("pairs");
      if (pairs == element.end() || !pairs->is_array()) continue;
      for (const Json& pair : *pairs) {
        const Json twinIndex = pair.value("twin_index", Json(nullptr));
        if (!twinIndex.is_number() || twinIndex.get<double>() <= 0) continue;
        found.push_back({{"record", kind},
                         {"element", element.value("element", Json(nullptr))},
                         {"plane", pair.value("plane", Json(nullptr))},
                         {"direction", pair.value("direction", Json(nullptr))},
                         {"twin_index", twinIndex},
                         {"obliquity", pair.value("obliquity", Json(nullptr))},
                         {"twinning", pair.value("twinning", Json(nullptr))}});
      }
    }
  }
  // Sorts a pair without a numeric obliquity after those that have one at the same twin index.
  auto number = [](const Json& v) { return v.is_number() ? v.get<double>() : 1e300; };
  // `std::stable_sort` needs random access iterators, which Json's own are not.
  std::vector<Json> sorted(found.begin(), found.end());
  // Twin index and obliquity (3, 1.2), (2, 4.0), (3, null) come out as (2, 4.0), (3, 1.2), (3,
  // null). Stability matters: on a tie the first record's entry stays ahead, and the loop below
  // keeps that one.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Json& x, const Json& y) {
    const double tx = number(x["twin_index"]), ty = number(y["twin_index"]);
    if (tx != ty) return tx < ty;
    return number(x["obliquity"]) < number(y["obliquity"]);
  });
  // A pair that both records locate (a plane and a direction each the other's element) is one
  // twin law: it counts once, as the first record found it.
  Json best = Json::array();
  for (const Json& entry : sorted) {
    // Counts kept entries, so a repeat uses up no place and the next distinct pair moves up.
    if (best.size() == limit) break;
    bool seen = false;
    for (const Json& kept : best)
      seen = seen || (kept["plane"] == entry["plane"] && kept["direction"] == entry["direction"]);
    if (!seen) best.push_back(entry);
  }
  return best;
}

// Anything that is not an object counts as failed, while an absent or null `error` means success.
// The resume counts its error lines with this too.
bool recordFailed(const Json& record) {
  if (!record.is_object()) return true;
  const auto error = record.find("error");
  return error != record.end() && !error->is_null();
}

}  // namespace dravo::survey
