// The engine as a library: analyse(record) explores the elements of one record in memory and
// returns what it found. No file, no working directory, no process state: any number of
// analyses may run at once, in threads of one process.
//
//   dravo::Record r;
//   r.pointGroup = *dravo::PointGroupSetting::fromSymbol("mmm");
//   r.cell = {5.476f, 5.476f, 4.427f, 90.f, 90.f, 90.f};
//   r.indices = {{{0, 0}, {3, 3}, {1, 1}}};           // the plane (0 3 1)
//   const dravo::RecordResult result = dravo::analyse(r);
//   if (result.error) ... result.error->message ...
//   for (const dravo::ElementResult& e : result.elements) ... e.reported ...
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include "dravolimetry/errors.h"
#include "dravolimetry/record.h"
#include "dravolimetry/result.h"

namespace dravo {

// Texts made on the thread that explores an element, for the calling thread: they are handed
// to Observer::relayed in element order, those of the first element not yet handed on as they
// come, those of later elements when their turn comes. (A program that prints the progress of
// a parallel analysis gets it in the order of a serial one.)
class Relay {
 public:
  virtual ~Relay() = default;
  // `channel` is the caller's own. An urgent text wakes the calling thread at once; the others
  // may wait for the next urgent one or for the end of the element. Texts of one channel
  // posted one after the other may come joined in one.
  virtual void post(int channel, std::string text, bool urgent = true) = 0;
};

// An element being explored, as the observer and the sink hear of it.
struct ElementProgress {
  std::size_t index = 0;  // its place among the record's elements, in visiting order
  int worker = 0;         // the thread exploring it: 0 <= worker < the threads of the analysis
  int done = 0;           // elements explored before it (elements set aside are not explored)
  int total = 0;          // elements of the record that are explored
  Triple element{};       // its indices in the cell as given
  Relay* relay = nullptr; // texts for Observer::relayed
};

// What an analysis tells as it goes. The first three run on the thread exploring the element:
// with several threads, several calls at once, each about its own element. Any of them may
// cancel the analysis by returning false: that element ends there (its result says so, with
// what was found before), is handed to the sink after the elements before it, and no element
// after it is.
class Observer {
 public:
  virtual ~Observer() = default;
  virtual bool elementStarted(const ElementProgress&) { return true; }
  // A region of twin-index limit `region` is about to be explored.
  virtual bool regionStarted(const ElementProgress&, int /*region*/) { return true; }
  // A region step was recorded; `restart`: it replaces every step of the element recorded
  // before (the retained-pair rule).
  virtual bool stepRecorded(const ElementProgress&, const RegionStep&, bool /*restart*/) {
    return true;
  }
  // On the calling thread: a text of the element `index` posted through its relay, in the order
  // posted; the text is the observer's to keep.
  virtual void relayed(std::size_t /*index*/, int /*channel*/, std::string&& /*text*/) {}
};

// Where the elements of an analysis go. The default sink keeps them in the result; a caller
// that streams (writes each element and forgets it) keeps nothing.
class ElementSink {
 public:
  virtual ~ElementSink() = default;
  // On the calling thread, once the record passed its checks and before any element: the
  // record as set up, with its cell (no elements yet).
  virtual void begin(const RecordResult& /*record*/) {}
  // On the thread that explored the element, as soon as it is finished (several threads at
  // once): the place to make from it, beside the explorations of the others, what take() will
  // need (its rendering, say).
  virtual void finished(const ElementProgress&, const ElementResult&) {}
  // On the calling thread, in element order.
  virtual void take(std::size_t index, ElementResult&& element) = 0;
};

struct AnalysisOptions {
  int threads = 1;                // threads exploring the elements (1: on the calling thread)
  // The search capacity, 1 to 100: the limits of the quasi-normal search (error 2: 500
  // candidates and 10000 explored elements a region) times this. An analysis that stays within
  // the limits of 1 finds the same for every capacity; memory grows only as a search needs it.
  // A value outside 1..100 throws std::invalid_argument.
  int capacity = 1;
  Observer* observer = nullptr;   // none: nothing is told, nothing cancels
  ElementSink* sink = nullptr;    // none: the result keeps every element
};

// The checks of a record, in the order the analysis makes them: the first fault, or none.
std::optional<Error> check(const Record& record);

// The analysis of one record. A record that fails its checks comes back with the error and
// nothing explored; an error met in the exploration (2 or 8) ends it at that element.
RecordResult analyse(const Record& record, const AnalysisOptions& options = {});

// The records of an INPUT.IN text (a title line, then records of 19 values) read and analysed
// as the program reads and analyses the file: in order, until one is refused, fails, lists the
// tables or cannot be read.
RunResults analyseInput(std::istream& text, const AnalysisOptions& options = {});

}  // namespace dravo
