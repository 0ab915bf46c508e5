// The elements of the twin-law CIF: the reported pairs with their twin laws, in the words of the
// report.
#include "output/twin_laws.h"

#include "output/report.h"

namespace dravo {

TwinLawElement twinLawElementOf(int record, const RunParams& run, const ElementResult& r) {
  TwinLawElement el;
  el.record = record;
  el.planes = run.kind == ElementKind::Plane;
  el.element = r.task.element.elem;
  for (const ReportedPair& p : r.reported) {
    TwinLawPair law;
    law.plane = p.plane;
    law.direction = p.direction;
    law.twinIndex = p.twinIndex;
    law.obliquity = p.obliquity;
    if (p.twinType != 0) law.twinning = "TWINNING BY " + twinningName(p.twinType);
    law.operation = p.law.operation;
    law.cifLatticeType = std::string(p.law.cifLatticeType);
    el.pairs.push_back(law);
  }
  if (r.reported.size() > 1) el.effectiveTwinIndex = r.eti;
  return el;
}

}  // namespace dravo
