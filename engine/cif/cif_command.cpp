// Command line of the CIF import: `--cif FILE` and the options that fill the rest of the record.
#include "cif/cif_command.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <set>

#include "cif/cif_import.h"
#include "analysis/capacity.h"
#include "analysis/stages.h"  // for exit_status

namespace dravo::cif {

namespace {

// Every argument is read before any file is touched: the parser yields either a filled command or
// the message of the first fault it meets, and a fault ends the run with the usage status. A good
// command goes to the importer, whose result is again one of two things, a crystal or a failure.
// The record text goes to the output stream alone, while notes, the space group and faults go to
// the error stream, so the output can be redirected into an input file.
constexpr int kExitOk = exit_status::DONE, kExitFile = exit_status::FAILURE,
              kExitUsage = exit_status::USAGE;

struct Usage {
  std::string message;
};

bool parseInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  // from_chars accepts a minus sign but no plus, so one leading plus is stepped over: "+3" is read
  // from the "3".
  const auto res = std::from_chars(s.data() + (!s.empty() && s[0] == '+'), end, out);
  // The whole string must be used up: "12x" stops at the x and fails, although `out` already holds
  // 12. Callers must drop the value on false.
  return !s.empty() && res.ec == std::errc() && res.ptr == end;
}

bool parseReal(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // strtod also reads "inf" and "nan" and turns "1e999" into infinity, hence the finite test
  // besides the one for trailing text.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  // Tested again after narrowing: 1e39 fits a double but exceeds the range of a float.
  return std::isfinite(out);
}

// "X1:X2" as two values.
template <typename T, typename Parse>
bool parsePair(const std::string& s, T& lo, T& hi, Parse parse) {
  // The split is at the first colon, so "1:2:3" leaves "2:3" for the second value, which the
  // parser refuses. The order of the two bounds is not checked here.
  const std::size_t colon = s.find(':');
  return colon != std::string::npos && parse(s.substr(0, colon), lo) &&
         parse(s.substr(colon + 1), hi);
}

struct Command {
  std::string file;
  ImportRequest request;
  int capacity = 1;  // --capacity: the run's, which the record cannot carry
};

std::variant<Command, Usage> parseArguments(const std::vector<std::string>& args) {
  Command cmd;
  // Holds names without their inline value, so "--nmax=5 --nmax 6" counts as a repeat.
  std::set<std::string> seen;
  bool haveFile = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    // Only words starting with "--" are split, at the first equals sign: "--title=a=b" gives the
    // title "a=b".
    if (const std::size_t eq = name.find('=');
        name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    static const std::set<std::string> kFlags = {"--planes", "--axes"};
    static const std::set<std::string> kValued = {"--cif",   "--block",     "--range",
                                                  "--nmax",  "--omega",     "--tolerance",
                                                  "--title", "--capacity",  "--symmetry-from"};
    if (kFlags.count(name)) {
      if (inlineValue) return Usage{name + " takes no value"};
    } else if (kValued.count(name)) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) return Usage{name + " needs a value"};
        // The next word is taken whatever it looks like, which lets "--range -1:1,0:1,0:1" work;
        // advancing `i` keeps it from being read as an option.
        value = args[++i];
      }
    } else {
      return Usage{"unknown option '" + args[i] + "' for --cif"};
    }
    if (!seen.insert(name).second) return Usage{name + " is given twice"};

    RecordChoices& ch = cmd.request.choices;
    if (name == "--cif") {
      if (value.empty()) return Usage{"--cif needs a file name"};
      cmd.file = value;
      haveFile = true;
    } else if (name == "--block") {
      cmd.request.block = value;
    } else if (name == "--planes") {
      ch.ikind = 0;
    } else if (name == "--axes") {
      ch.ikind = 1;
    } else if (name == "--title") {
      // An empty text still sets the optional, so "--title=" gives an empty title line instead of
      // the file's title.
      cmd.request.title = value;
    } else if (name == "--symmetry-from") {
      cmd.request.symmetryFrom = symmetrySourceNamed(value);
      // An unset source means "no preference" to the importer, so an unknown word has to be
      // refused here or it would be silently ignored.
      if (!cmd.request.symmetryFrom)
        return Usage{"--symmetry-from '" + value + "' is not one of " + SYMMETRY_SOURCE_WORDS};
    } else if (name == "--range") {
      // H1:H2,K1:K2,L1:L2
      std::size_t start = 0;
      for (int k = 0; k < 3; ++k) {
        const std::size_t comma = value.find(',', start);
        // A comma must follow the first two pairs and must not follow the third, which refuses
        // both two and four pairs. "0:1,0:2,-1:1" fills idx with 0 1 0 2 -1 1.
        if ((k < 2) != (comma != std::string::npos) ||
            !parsePair(value.substr(start, comma == std::string::npos ? comma : comma - start),
                       ch.idx[2 * k], ch.idx[2 * k + 1], parseInt))
          return Usage{"--range '" + value + "' is not H1:H2,K1:K2,L1:L2 with integer bounds"};
        // After the third pair `comma` is npos and the sum wraps to 0, but the loop ends before it
        // is used.
        start = comma + 1;
      }
    } else if (name == "--nmax") {
      if (!parseInt(value, ch.nmax) || ch.nmax < 1)
        return Usage{"--nmax '" + value + "' is not a positive integer"};
    } else if (name == "--omega") {
      if (!parsePair(value, ch.omega1, ch.omega2, parseReal))
        return Usage{"--omega '" + value + "' is not W1:W2 with two numbers (degrees)"};
    } else if (name == "--tolerance") {
      if (!parseReal(value, ch.tollin) || !(ch.tollin >= 0.f))
        return Usage{"--tolerance '" + value + "' is not a number of Angstrom, 0 or more"};
    } else if (name == "--capacity") {
      const std::optional<int> capacity = parseCapacity(value);
      if (!capacity) return Usage{capacityRefusal(value)};
      cmd.capacity = *capacity;
    }
  }
  // Both flags write the same field, so without this test the later one would win.
  if (seen.count("--planes") && seen.count("--axes"))
    return Usage{"--planes and --axes exclude each other"};
  if (!haveFile) return Usage{"--cif FILE is missing"};
  return cmd;
}

}  // namespace

// The defaults and the source words are typed out here by hand: keep them in step with
// RecordChoices and SYMMETRY_SOURCE_WORDS.
std::string cifOptionsHelp() {
  return "  --cif FILE         the CIF (small-molecule CIF 1.1 or DDL2-style tags) to read the\n"
         "                     cell and the symmetry from\n"
         "  --block NAME       the data block to read, when the file holds several structures\n"
         "  --planes           analyse planes (hkl), reflexion twins (the default)\n"
         "  --axes             analyse axes [uvw], rotation twins\n"
         "  --range H1:H2,K1:K2,L1:L2\n"
         "                     index ranges of the elements to analyse (default 0:1,0:1,0:1)\n"
         "  --nmax N           largest twin index explored (default 20)\n"
         "  --omega W1:W2      obliquity range in degrees (default 0:6)\n"
         "  --tolerance T      tolerance on the cell lengths in Angstrom (default 0.5)\n"
         "  --title TEXT       title line (default: the mineral name, the common name or the\n"
         "                     formula in the file, else the block name; cut to 80 characters)\n"
         "  --symmetry-from operations|hall|hm|number\n"
         "                     the source of the symmetry to trust when the block's sources\n"
         "                     (symmetry operations, Hall symbol, Hermann-Mauguin symbol,\n"
         "                     space-group number) disagree on the point group or the lattice\n"
         "  --capacity N       the search capacity the record is to run with: INPUT.IN cannot\n"
         "                     hold it, so a note says to run it with --capacity N\n";
}

int runCifCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto parsed = parseArguments(args);
  if (auto* u = std::get_if<Usage>(&parsed)) {
    err << "dravolimetry: " << u->message << " (dravolimetry --help lists the options)\n";
    return kExitUsage;
  }
  const Command& cmd = std::get<Command>(parsed);

  const ImportResult imported = importCifFile(cmd.file, cmd.request);
  if (auto* f = std::get_if<CifFailure>(&imported)) {
    // Set when the record passes its checks with the default choices but fails with the user's, so
    // the command line is at fault and the file is not named.
    if (f->causedByChoices) {
      err << "dravolimetry: " << f->message << '\n';
      return kExitUsage;
    }
    err << "dravolimetry: " << cmd.file << ": " << f->message << '\n';
    return kExitFile;
  }
  const CifImport& imp = std::get<CifImport>(imported);
  out << inputText(imp);
  for (const std::string& note : imp.notes) err << note << '\n';
  // 1 is also the default, so an explicit "--capacity 1" prints no note.
  if (cmd.capacity != 1)
    err << "note: INPUT.IN holds no search capacity: run this record with dravolimetry "
           "--capacity "
        << cmd.capacity << '\n';
  err << "space group: " << imp.spaceGroup << '\n';
  // Buffered text may fail to be written only at the flush, on a full disk for instance, so the
  // stream is tested after it; otherwise a truncated record could return success.
  out.flush();
  return out ? kExitOk : kExitFile;
}

}  // namespace dravo::cif
