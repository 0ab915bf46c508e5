// --check: the reader and the record checks on an INPUT.IN text, answered as one JSON object
// for programs (a front end checking a form before it starts a run).
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "driver/cli/command_line.h"
#include "driver/driver.h"

namespace dravo::cli {

namespace {

// {"ok", "records", "record", "error", "message", "position", "field", "value"}, in this order.
nlohmann::ordered_json answer(int records, const InputFault* fault) {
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
    return j;
  }
  j["record"] = fault->record;
  j["error"] = fault->error;
  j["message"] = fault->detail;
  if (fault->position >= 1) {
    j["position"] = fault->position;
    j["field"] = fault->field;
    j["value"] = fault->value;
  } else {
    j["position"] = nullptr;
    j["field"] = nullptr;
    j["value"] = nullptr;
  }
  return j;
}

// The records as the engine would read and check them, up to the one it would stop at.
int checkText(std::istream& in, std::ostream& out) {
  InputReader reader(in);
  std::string title;
  auto reply = [&](int records, const InputFault* fault) {
    // Texts from the file may hold any bytes: invalid UTF-8 is replaced, never a failure.
    using Json = nlohmann::ordered_json;
    out << answer(records, fault).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    return fault == nullptr ? exit_status::DONE : exit_status::INPUT_ERROR;
  };
  if (!reader.readTitle(title)) {
    InputFault empty;
    empty.error = 9;
    empty.record = 1;
    empty.detail = "the text is empty: it holds no title line";
    return reply(0, &empty);
  }
  int records = 0;
  InputRecord rec;
  for (;;) {
    const RecordRead got = reader.read(rec);
    if (got.kind == RecordRead::Kind::End) return reply(records, nullptr);
    if (got.kind == RecordRead::Kind::Unreadable) return reply(records, &got.fault);
    ++records;
    RunParams run;
    setUpRecord(rec, run);
    if (run.ikind < 0) return reply(records, nullptr);  // the table listing ends the run there
    const InputFault fault = checkRecord(rec, run, records);
    if (fault.error != 0) return reply(records, &fault);
  }
}

}  // namespace

int runCheck(const Streams& io) { return checkText(io.in, io.out); }

}  // namespace dravo::cli
