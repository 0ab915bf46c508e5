// A run rendered from its results alone: what the command line writes for the same records,
// here into strings.
#include <sstream>

#include "output/report.h"

namespace dravo {

RunText renderRun(const RunResults& run, JsonLayout layout) {
  std::ostringstream console;
  std::stringbuf report;
  RunWriter writer(console, &report, layout);
  ElementRenderer renderer(layout);
  RunText text;
  writer.start(run.title);
  bool completed = !run.untitled;
  if (run.untitled) text.exitStatus = exit_status::FAILURE;
  const std::vector<RegionStep>* lastSteps = nullptr;  // of the last element explored
  int number = run.firstRecord;
  for (const RecordResult& r : run.records) {
    writer.beginRecord(r.run);
    if (r.listing) {  // the listing ends the run
      writer.tableListing();
      completed = false;
      break;
    }
    if (r.error && !r.cell) {  // refused by a check
      writer.refusal(r.error->number, recordMessage(number, *r.error));
      text.exitStatus = exit_status::ofError(r.error->number);
      completed = false;
      break;
    }
    writer.recordHead(r.run, *r.cell);
    for (const ElementResult& e : r.elements) {
      for (int region : e.regions)  // the banners the console showed as the element went
        writer.console() << renderer.regionBanner(r.run, e.task.element.elem, region);
      writer.element(renderer.render(r.run, e));
      if (e.task.skipped == SkipReason::None) lastSteps = &e.steps;
    }
    if (r.error) {  // the exploration ended at its last element
      writer.refusal(r.error->number, recordMessage(number, *r.error));
      text.exitStatus = exit_status::ofError(r.error->number);
      completed = false;
      break;
    }
    if (r.cancelled) {
      text.exitStatus = exit_status::FAILURE;
      completed = false;
      break;
    }
    ++number;
  }
  if (completed && run.unreadable) {
    writer.refusal(run.unreadable->number, run.unreadable->message, true);
    text.exitStatus = exit_status::ofError(run.unreadable->number);
    completed = false;
  }
  writer.flushReport();
  text.results = writer.results(text.exitStatus);
  if (completed) writer.closing();
  text.console = console.str();
  text.report = report.str();
  if (lastSteps) text.lambda = lambdaText(*lastSteps);
  return text;
}

}  // namespace dravo
