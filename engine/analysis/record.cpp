// The record of the library: the point-group symbols of the table and the texts of the values
// for the messages of the checks.
#include <charconv>
#include <string>

#include "dravolimetry/record.h"
#include "lattice/lattice.h"

namespace dravo {

namespace {

std::string trimmed(const char* s) {
  std::string t = s;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  return t;
}

// A real as the shortest decimal text that reads back as it.
std::string shortest(float v) {
  char text[32];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

}  // namespace

std::string PointGroupSetting::symbol() const {
  return code >= 1 && code <= 53 ? trimmed(pointGroup(code).sym) : std::string();
}

std::optional<PointGroupSetting> PointGroupSetting::fromSymbol(std::string_view symbol) {
  for (int g = 1; g <= 53; ++g)
    if (trimmed(pointGroup(g).sym) == symbol) return PointGroupSetting{g};
  return std::nullopt;
}

std::string recordValueText(const Record& r, int position) {
  if (position < 1 || position > RECORD_VALUES) return "";
  if (!r.written[position - 1].empty()) return r.written[position - 1];
  const Cell& c = r.cell;
  const float reals[] = {c.a, c.b, c.c, c.alpha, c.beta, c.gamma};
  switch (position) {
    case 1: return std::to_string(r.pointGroup.code);
    case 2: return std::to_string(static_cast<int>(r.lattice));
    case 3: return r.kind == RecordKind::Planes ? "0" : r.kind == RecordKind::Axes ? "1" : "-1";
    case 16: return std::to_string(r.maxTwinIndex);
    case 17: return shortest(r.minObliquity);
    case 18: return shortest(r.maxObliquity);
    case 19: return shortest(r.lengthTolerance);
    default: break;
  }
  if (position <= 9) return shortest(reals[position - 4]);
  const IndexRange& range = r.indices[static_cast<std::size_t>((position - 10) / 2)];
  return std::to_string((position - 10) % 2 == 0 ? range.from : range.to);
}

}  // namespace dravo
