// The JSON lines of a survey: a result line per data block, an error line per file or block
// that cannot be imported, and the "best" pairs of a result line.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/survey/survey.h"

namespace dravo::survey {

// A float as a JSON number: the shortest decimal that reads back to the same float.
double jsonReal(float v);

// {"file": ..., "block": ... | null, "error": message}, with "transient": true for a failure
// for want of resources (a resume tries the file again).
Json errorLine(const std::string& file, const std::optional<std::string>& block,
               const std::string& message, bool transient = false);

// "dravolimetry" and the engine's version: a change of results changes the version.
const char* engineVersion();

// What every line ends with, under "survey": the line form ("compact", or "records" with
// --records), the engine's version and the options of recordedOptions(), so that a resume can
// tell whether the lines it would continue are the lines it would write.
Json lineIdentity(const SurveyOptions& options);

// The compact form of record r (0 planes, 1 axes) of a line: {"kind", "error",
// "elements_explored" (elements not set aside), "pairs_located" (the pairs its elements list)}.
// `record` is a record of the results or its digest (with each element's "skipped").
Json compactRecord(const Json& record, std::size_t r);

// The record of an imported block with the survey's ranges and limits, for planes or axes.
InputRecord surveyRecord(const InputRecord& imported, const SurveyOptions& options, bool axes);

// The line's "input": the crystal as imported (codes, cell, what the import read) and the
// survey's ranges and limits, common to its two records.
Json lineInput(const ImportedBlock& crystal, const SurveyOptions& options);

// Up to `limit` located pairs (twin index above 0) of all records, sorted by twin index, then
// obliquity (records, elements and pairs in their order among equals), each with its record
// kind, element, plane, direction, twin index, obliquity and twinning type. A pair located by
// both records (the same plane and direction) is listed once, as the first record has it.
Json bestPairs(const Json& records, std::size_t limit = 5);

// True when a record carries an error.
bool recordFailed(const Json& record);

}  // namespace dravo::survey
