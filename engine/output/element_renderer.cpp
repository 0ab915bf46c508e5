// An element's output rendered into strings: the same writers as on the run's streams, on
// string streams of the renderer's own.
#include <locale>
#include <sstream>

#include "output/report.h"

namespace dravo {

struct ElementRenderer::Impl {
  JsonLayout layout;
  std::ostringstream console;
  std::stringbuf reportText;
  LineCountingBuffer counter{&reportText};  // the lines of the report text, across elements
  std::ostream report{&counter};
  Output out{console, &report};

  explicit Impl(JsonLayout l) : layout(l) {
    console.imbue(std::locale::classic());
    report.imbue(std::locale::classic());
  }
  std::string takeConsole() {
    std::string text = console.str();
    console.str(std::string());
    return text;
  }
};

ElementRenderer::ElementRenderer(JsonLayout layout) : impl_(std::make_unique<Impl>(layout)) {}

ElementRenderer::~ElementRenderer() = default;

std::string ElementRenderer::regionBanner(const RunParams& run, const Triple& element,
                                          int nlambda) {
  writeRegionBanner(run, element, nlambda, impl_->out);
  return impl_->takeConsole();
}

RenderedElement ElementRenderer::render(const RunParams& run, const ElementResult& r) {
  Impl& s = *impl_;
  const long start = s.counter.line();
  ElementLines lines;
  writeElementReport(run, r, s.out, &s.counter, &lines);
  // Lines counted from the element's first line (that on which its text starts).
  const auto own = [start](long line) { return line > 0 ? line - start + 1 : 0; };
  lines.element = own(lines.element);
  for (long& b : lines.blocks) b = own(b);

  RenderedElement done;
  done.console = s.takeConsole();
  done.report = s.reportText.str();
  s.reportText.str(std::string());
  done.results = resultsEntry(run, r, lines, s.layout);
  return done;
}

}  // namespace dravo
