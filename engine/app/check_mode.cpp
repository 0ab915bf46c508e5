// --check: the reader and the record checks on an INPUT.IN text, answered as one JSON object
// for programs (a front end checking a form before it starts a run).
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/command_line.h"
#include "dravolimetry/analysis.h"
#include "analysis/stages.h"

namespace dravo::cli {

namespace {

// A record's fault: the record, its error, the message naming the record.
struct Fault {
  int record = 0;
  Error error;
};

// {"ok", "records", "record", "error", "message", "position", "field", "value", "notes"}, in
// this order.
// {..., "notes"}: the notes of the records read (values after the 19th), in their order.
nlohmann::ordered_json answer(int records, const Fault* fault,
                              const std::vector<std::string>& notes) {
  nlohmann::ordered_json j;
  j["ok"] = fault == nullptr;
  j["records"] = records;
  if (fault == nullptr) {
    j["record"] = nullptr;
    j["error"] = 0;
    j["message"] = nullptr;
    j["position"] = nullptr;
    j["field"] = nullptr;
    j["value"] = nullptr;
    j["notes"] = notes;
    return j;
  }
  const Error& e = fault->error;
  j["record"] = fault->record;
  j["error"] = e.number;
  j["message"] = e.message;
  if (e.position >= 1) {
    j["position"] = e.position;
    j["field"] = e.field;
    j["value"] = e.value;
  } else {
    j["position"] = nullptr;
    j["field"] = nullptr;
    j["value"] = nullptr;
  }
  j["notes"] = notes;
  return j;
}

// The records as the engine would read and check them, up to the one it would stop at.
int checkText(std::istream& in, std::ostream& out) {
  InputReader reader(in);
  std::string title;
  std::vector<std::string> notes;
  auto reply = [&](int records, const Fault* fault) {
    // Texts from the file may hold any bytes: invalid UTF-8 is replaced, never a failure.
    using Json = nlohmann::ordered_json;
    out << answer(records, fault, notes).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    return fault == nullptr ? exit_status::DONE : exit_status::INPUT_ERROR;
  };
  if (!reader.readTitle(title)) {
    Fault empty{1, {}};
    empty.error.number = 9;
    empty.error.message = "the text is empty: it holds no title line";
    return reply(0, &empty);
  }
  int records = 0;
  InputRecord rec;
  for (;;) {
    const RecordRead got = reader.read(rec);
    if (got.kind == RecordRead::Kind::End) return reply(records, nullptr);
    if (got.kind == RecordRead::Kind::Unreadable) {
      const Fault fault{got.record, got.fault};
      return reply(records, &fault);
    }
    ++records;
    if (std::string note = extraValuesNote(records, rec); !note.empty())
      notes.push_back(std::move(note));
    const Record record = recordOf(rec, title);
    if (record.kind == RecordKind::TableListing)
      return reply(records, nullptr);  // the table listing ends the run there
    if (std::optional<Error> e = check(record)) {
      e->message = recordMessage(records, *e);
      const Fault fault{records, *e};
      return reply(records, &fault);
    }
  }
}

}  // namespace

int runCheck(const Streams& io) { return checkText(io.in, io.out); }

}  // namespace dravo::cli
