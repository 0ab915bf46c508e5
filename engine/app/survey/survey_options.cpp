// The command line of `dravolimetry survey`: options with their values (`--nmax 12` or
// `--nmax=12`, `-j 4` or `-j4`), then the paths; `--` ends the options.
#include "app/survey/survey_options.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "analysis/capacity.h"
#include "analysis/parallel/thread_count.h"  // for parseThreadCount
#include "cif/cif_import.h"                   // for symmetrySourceNamed

namespace dravo::survey {

namespace {

// The bounds the record checks accept (larger values would fail every record).
constexpr long MAXINDEX = 999;
constexpr long MAXNMAX = 9999;
// Compared with a long long product: three ranges of -999:999 make 1999^3 = 7988005999 triples,
// more than 32 bits hold.
constexpr long long MAXTRIPLES = 1000000;

// Takes the distance between the bounds, so 2:-2 counts 5 values just as -2:2 does. The default
// range gives 5 * 5 * 5 = 125.
long long triples(const std::array<int, 6>& range) {
  long long n = 1;
  for (int k = 0; k < 3; ++k) n *= std::abs(range[2 * k + 1] - range[2 * k]) + 1;
  return n;
}

// The whole text must be the number: "12x" stops at the x and is refused, and "-" converts nothing
// and is refused too.
std::optional<long> wholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // `strtol` reports overflow through errno but does not clear it on success, so a value left by
  // an earlier call would refuse a good number.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || text.front() == ' ') return std::nullopt;
  return v;
}

// The finite test refuses the words "inf" and "nan" as well as numbers too large for a float,
// which `strtof` returns as infinity.
std::optional<float> realNumber(const std::string& text) {
  if (text.empty() || text.front() == ' ') return std::nullopt;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

// "A:B" split at its one colon.
std::optional<std::pair<std::string, std::string>> colonPair(const std::string& text) {
  // Either side may come out empty, as in ":2"; the number parsers the callers apply refuse it.
  const auto colon = text.find(':');
  if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos)
    return std::nullopt;
  return std::make_pair(text.substr(0, colon), text.substr(colon + 1));
}

// "-2:2,0:3,1:1" becomes {-2, 2, 0, 3, 1, 1}, which is 5 * 4 * 1 = 20 triples. The bounds of an
// index need not be in ascending order.
std::optional<std::array<int, 6>> indexRange(const std::string& text) {
  std::array<int, 6> range{};
  std::string::size_type start = 0;
  for (int k = 0; k < 3; ++k) {
    const auto comma = text.find(',', start);
    // The first two parts must be followed by a comma and the third must not, so two parts or four
    // are refused.
    if ((k < 2) != (comma != std::string::npos)) return std::nullopt;
    const auto part = colonPair(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (!part) return std::nullopt;
    const auto lo = wholeNumber(part->first), hi = wholeNumber(part->second);
    // Tested while still a long, so the casts to int below cannot lose digits.
    if (!lo || !hi || std::labs(*lo) > MAXINDEX || std::labs(*hi) > MAXINDEX) return std::nullopt;
    range[2 * k] = static_cast<int>(*lo);
    range[2 * k + 1] = static_cast<int>(*hi);
    // After the third part `comma` is npos and this wraps to 0, which is harmless because the loop
    // ends there.
    start = comma + 1;
  }
  // The limit is on the product, not on one index: -49:49 three times gives 970299 and passes,
  // -50:50 gives 1030301 and is refused.
  if (triples(range) > MAXTRIPLES) return std::nullopt;
  return range;
}

// The shortest text that reads back to the same float ("0.5", not "0.500000").
std::string realText(float v) {
  // The string is built from both ends of the text, because `to_chars` does not terminate it.
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

UsageError badValue(const std::string& option, const std::string& value, const char* expected) {
  return {"survey: bad value '" + value + "' of " + option + " (expected " + expected + ")"};
}

}  // namespace

// Values are written back from the parsed numbers, not copied from the command line, so
// `--tolerance 0.50` and `--tolerance 0.5` record the same "0.5" and a resume accepts either.
// Changing how a value is spelled here would make earlier lines look different.
std::vector<std::pair<std::string, std::string>> recordedOptions(const SurveyOptions& o) {
  const auto& q = o.range;
  const auto pair = [](const std::string& x, const std::string& y) { return x + ":" + y; };
  const auto whole = [](int v) { return std::to_string(v); };
  std::vector<std::pair<std::string, std::string>> recorded = {
      {"--range", pair(whole(q[0]), whole(q[1])) + "," + pair(whole(q[2]), whole(q[3])) + "," +
                      pair(whole(q[4]), whole(q[5]))},
      {"--nmax", whole(o.nmax)},
      {"--omega", pair(realText(o.omegaMin), realText(o.omegaMax))},
      {"--tolerance", realText(o.tolerance)},
  };
  // Recorded only when given. A resume compares the names in both directions, so adding or leaving
  // out this option between runs is noticed.
  if (!o.symmetryFrom.empty()) recorded.push_back({"--symmetry-from", o.symmetryFrom});
  return recorded;
}

// The ranges here are plain text, repeated from the checks in `parseSurveyArguments`: a change to
// MAXNMAX, for one, must also be made here and in the message for a bad `--nmax`.
const char* surveyUsage() {
  return "usage: dravolimetry survey [--range H1:H2,K1:K2,L1:L2] [--nmax N] [--omega W1:W2]\n"
         "                          [--tolerance T] [--records] [--capacity N]\n"
         "                          [--symmetry-from SOURCE] [-j N] [--out FILE] [--resume]\n"
         "                          [--shard K/N] PATH...\n"
         "Explores every .cif file given or found under a directory given, each data block with\n"
         "planes and with axes, and writes one JSON line per data block (JSON Lines).\n"
         "  --range H1:H2,K1:K2,L1:L2  index ranges of the elements (default -2:2,-2:2,-2:2)\n"
         "  --nmax N          twin-index limit, 1..9999 (default 12)\n"
         "  --omega W1:W2     obliquity bounds in degrees (default 0:6)\n"
         "  --tolerance T     tolerance on the cell lengths in Angstrom (default 0.5)\n"
         "  --records         put the two full records of the results in each line (default:\n"
         "                    their counts and errors, with the best pairs)\n"
         "  --symmetry-from operations|hall|hm|number\n"
         "                    the symmetry source to trust in files whose sources disagree on\n"
         "                    the point group or the lattice (default: such a file is an error)\n"
         "  --capacity N      search capacity, 1..100: the limits of a search (error 2) times N\n"
         "                    (default 2; the engine's run has 1)\n"
         "  -j N              threads exploring the files and their elements (default:\n"
         "                    DRAVOLIMETRY_THREADS, else the processors this process may use)\n"
         "  --out FILE        write the lines to FILE instead of standard output\n"
         "  --resume          keep the complete lines of FILE and explore only what it lacks\n"
         "                    (refused when they were made with other options or another\n"
         "                    version; lines of transient failures are tried again)\n"
         "  --shard K/N       take every N-th file starting at the K-th (1 <= K <= N)\n"
         "Exit status: 0 every line a result, 4 completed but some lines are errors,\n"
         "5 stopped by SIGINT, SIGTERM or SIGHUP (whole lines written; --resume continues),\n"
         "1 the survey failed (output not writable, not resumable), 64 bad command line.\n";
}

// One pass from left to right that stops at the first error. Paths may stand between options, and
// an option given twice keeps its last value. Rules that concern several arguments wait until the
// end of the loop.
std::variant<SurveyOptions, UsageError> parseSurveyArguments(const std::vector<std::string>& args) {
  SurveyOptions opt;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // A lone "-" and an empty argument are taken as paths, and after `--` so is a name such as
    // "-x.cif".
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      opt.paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Flags must match exactly: "--resume=1" passes this test by and ends as an unknown option.
    if (arg == "--resume" || arg == "--records") {
      (arg == "--resume" ? opt.resume : opt.records) = true;
      continue;
    }
    // An option with a value: attached (--name=value, -jN) or the next argument.
    std::string name = arg, value;
    // Tells "--out=", whose value is given but empty, from "--out", which takes the next argument.
    bool attached = false;
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      // Only the first '=' separates, so "--out=a=b" names the file "a=b".
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      attached = true;
    } else if (arg.rfind("-j", 0) == 0 && arg.size() > 2) {
      name = "-j";
      value = arg.substr(2);
      attached = true;
    }
    static const char* const withValue[] = {"--range", "--nmax",     "--omega",
                                            "--tolerance", "-j",     "--out",
                                            "--shard", "--capacity", "--symmetry-from"};
    bool known = false;
    // A name in this list needs a branch in the chain below, or its value would be dropped without
    // a word; a branch whose name is not listed is never reached.
    for (const char* w : withValue) known = known || name == w;
    if (!known) return UsageError{"survey: unknown option '" + arg + "'"};
    if (!attached) {
      if (i + 1 >= args.size()) return UsageError{"survey: option " + name + " needs a value"};
      // Takes the next argument even if it begins with a dash, as it must for `--range
      // -2:2,-2:2,-2:2`. The increment keeps the loop from reading the value again as an argument.
      value = args[++i];
    }

    if (name == "--range") {
      const auto range = indexRange(value);
      if (!range) return badValue(name, value,
                        "H1:H2,K1:K2,L1:L2, integers within +-999, at most a million triples");
      opt.range = *range;
    } else if (name == "--nmax") {
      const auto n = wholeNumber(value);
      if (!n || *n < 1 || *n > MAXNMAX) return badValue(name, value, "an integer 1..9999");
      opt.nmax = static_cast<int>(*n);
    } else if (name == "--omega") {
      const auto part = colonPair(value);
      // Without exactly one colon both bounds stay empty, so the single test below covers the form
      // and the numbers. Equal bounds are accepted.
      const auto lo = part ? realNumber(part->first) : std::nullopt;
      const auto hi = part ? realNumber(part->second) : std::nullopt;
      if (!lo || !hi || *lo < 0.f || *hi < *lo)
        return badValue(name, value, "W1:W2 in degrees, 0 <= W1 <= W2");
      opt.omegaMin = *lo;
      opt.omegaMax = *hi;
    } else if (name == "--tolerance") {
      const auto t = realNumber(value);
      if (!t || *t < 0.f) return badValue(name, value, "a length in Angstrom, 0 or more");
      opt.tolerance = *t;
    } else if (name == "--symmetry-from") {
      if (!cif::symmetrySourceNamed(value)) return badValue(name, value, cif::SYMMETRY_SOURCE_WORDS);
      // Kept as the word given, which `recordedOptions` writes into the lines unchanged.
      opt.symmetryFrom = value;
    } else if (name == "--capacity") {
      const auto n = parseCapacity(value);
      if (!n) return badValue(name, value, "an integer 1..100");
      opt.capacity = *n;
    } else if (name == "-j") {
      const auto n = parallel::parseThreadCount(value);
      if (!n) return badValue(name, value, "a positive integer");
      opt.jobs = *n;
    } else if (name == "--out") {
      if (value.empty()) return badValue(name, value, "a file name");
      opt.out = value;
    } else if (name == "--shard") {
      const auto slash = value.find('/');
      // "2/4" gives K = 2 and N = 4, for which `shardOf` takes the files at 1, 5, 9 and so on,
      // counted from 0. In "2/3/4" the second part is "3/4", which is not a whole number.
      const auto k = slash == std::string::npos ? std::nullopt : wholeNumber(value.substr(0, slash));
      const auto n = slash == std::string::npos ? std::nullopt : wholeNumber(value.substr(slash + 1));
      // K of at least 1 keeps the start index in `shardOf` from wrapping below zero, and N of at
      // least 1 keeps its step from being zero, which would never end.
      if (!k || !n || *n < 1 || *k < 1 || *k > *n || *n > 1000000)
        return badValue(name, value, "K/N with 1 <= K <= N");
      opt.shardIndex = static_cast<int>(*k);
      opt.shardCount = static_cast<int>(*n);
    }
  }
  // Tested only now because the order is free: `--resume` may come before `--out`, and paths may
  // come last.
  if (opt.paths.empty()) return UsageError{"survey: no file or directory given"};
  if (opt.resume && !opt.out) return UsageError{"survey: --resume needs --out FILE"};
  return opt;
}

}  // namespace dravo::survey
