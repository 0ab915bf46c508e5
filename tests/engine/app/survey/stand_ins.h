// Stand-in services for survey tests that need neither a CIF reader nor the engine.
//
// A stand-in structure file holds one data block a line: `NAME GROUP LATTICE a b c alpha beta
// gamma` for a crystal, `NAME !message` for a block that fails; a file whose first line is
// `broken` fails as a whole. The stand-in exploration returns a record made from the record's
// values, so that every line is determined by its file and the options alone.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/survey/survey.h"
#include "app/survey/survey_command.h"

namespace dravo::survey::test {

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The JSON lines of a survey's output, one value a line.
inline std::vector<Json> parsedLines(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(Json::parse(line));
  return lines;
}

// A fresh directory under the temporary directory, named after `stem`.
inline std::filesystem::path freshDirectory(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  return mkdtemp(pattern.data());
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<BlockImport> standInImport(const std::string& path,
                                              const SurveyOptions& = {}) {
  std::ifstream in(path);
  if (!in) return {BlockImport{std::nullopt, std::nullopt, "cannot read " + path}};
  std::vector<BlockImport> blocks;
  std::string line;
  while (std::getline(in, line)) {
    if (line == "broken") return {BlockImport{std::nullopt, std::nullopt, "broken file"}};
    std::istringstream fields(line);
    std::string name, first;
    fields >> name >> first;
    if (!first.empty() && first[0] == '!') {
      std::string rest;
      std::getline(fields, rest);
      blocks.push_back({name, std::nullopt, first.substr(1) + rest});
      continue;
    }
    ImportedBlock crystal;
    crystal.title = "title of " + name;
    InputRecord& r = crystal.record;
    r.igroup = std::stoi(first);
    fields >> r.latt >> r.a >> r.b >> r.c >> r.alpha >> r.beta >> r.gamma;
    crystal.facts = {{"space_group", "stand-in"}};
    blocks.push_back({name, crystal, ""});
  }
  return blocks;
}

// Point group 99 stands for an exploration that throws; 98 for a record that fails a check.
inline Json standInExplore(const std::string& title, const InputRecord& r) {
  if (r.igroup == 99) throw std::runtime_error("stand-in failure");
  const std::string kind = r.ikind == 0 ? "plane" : "axis";
  Json record = {{"input", {{"kind", kind}, {"title", title}, {"a", r.a}, {"nmax", r.nmax}}},
                 {"error", nullptr},
                 {"elements", Json::array()}};
  if (r.igroup == 98) {
    record["error"] = {{"number", 5}, {"message", "stand-in check"}};
    return record;
  }
  // One element with two pairs whose twin indices and directions depend on the cell and the
  // kind (so that the two records never locate the same pair).
  const int n = static_cast<int>(r.a) + r.ikind;
  record["elements"].push_back(
      {{"element", {r.idx[0], r.idx[2], r.idx[4]}},
       {"pairs",
        {{{"plane", {1, 0, 0}}, {"direction", {1, 0, r.ikind}}, {"twin_index", n},
          {"obliquity", 0.5}, {"twinning", "RETICULAR MEROHEDRY"}},
         {{"plane", {0, 0, 1}}, {"direction", {0, r.ikind, 1}}, {"twin_index", n + 1},
          {"obliquity", r.b / 10}, {"twinning", nullptr}}}}});
  return record;
}

inline SurveyServices standInServices() { return {standInImport, standInExplore}; }

// What the survey command did in this process.
struct CommandRun {
  int status;
  std::string lines, messages;
};

// The survey command with `args` (those after `survey`), the stand-in services unless others
// are given.
inline CommandRun run(const std::vector<std::string>& args,
                      const SurveyServices& services = standInServices(),
                      const StopRequest* stop = nullptr) {
  std::ostringstream lines, messages;
  const int status = runSurveyCommand(args, services, lines, messages, stop);
  return {status, lines.str(), messages.str()};
}

}  // namespace dravo::survey::test
