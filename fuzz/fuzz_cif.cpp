// libFuzzer entry for the CIF import: every input is one CIF file. An import either fails with
// a message or gives a record that passes the record checks and whose INPUT.IN text the
// engine's reader reads back; anything else aborts (and the sanitizers watch the parser).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "cif/cif_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const dravo::cif::ImportResult result = dravo::cif::importCif(text, "fuzz.cif", {});
  if (const auto* failure = std::get_if<dravo::cif::CifFailure>(&result)) {
    if (failure->message.empty()) std::abort();
    return 0;
  }
  const auto& imported = std::get<dravo::cif::CifImport>(result);
  dravo::RunParams run;
  dravo::setUpRecord(imported.record, run);
  if (dravo::checkRecord(imported.record, run)) std::abort();
  std::istringstream in(dravo::cif::inputText(imported));
  dravo::InputReader reader(in);
  std::string title;
  dravo::InputRecord back;
  if (!reader.readTitle(title) || !reader.readRecord(back)) std::abort();
  if (back.igroup != imported.record.igroup || back.latt != imported.record.latt ||
      back.a != imported.record.a || back.gamma != imported.record.gamma)
    std::abort();
  return 0;
}
