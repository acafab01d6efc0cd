/*
 * Turns the command line into a SolverOptions and reports trouble as a text, an empty one meaning
 * success. Reader walks through the arguments and checks single values; parseSolverOptions decides
 * which option takes which values and where they go. Rules that involve several options wait until
 * the loop has ended: the default compute grid, then checkParameters, then the estimated size of
 * the result file. Help and benchmark mode return from inside the loop and skip those steps.
 */
#include "solver/solver_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace flow {

// The limits and defaults quoted here are plain text, apart from the constants the parser checks
// against, so a change to one has to be carried over to the other.
const char* const kSolverHelp =
    "usage: flow_solver [options]\n"
    "       flow_solver --benchmark [GRID]\n"
    "Runs natural convection of heat and concentration in a rectangular vessel.\n"
    "  --title TEXT --number N       run title (at most 20 characters) and its number\n"
    "  --grid NN MM                  nodes across and up written to the file (3 to 31)\n"
    "  --compute-grid NN MM          nodes the solver computes on (default 2 NN - 1 by\n"
    "                                2 MM - 1, at most 257); the file gets them sampled\n"
    "  --grt --grc --pr --pl X       Grashof numbers, Prandtl number, concentration ratio\n"
    "  --aspect X                    width / height of the vessel\n"
    "  --angle DEG --omega W --amplitude A   gravity tilt, modulation 1 + A sin(W t)\n"
    "  --settling WS                 settling velocity of the suspended phase\n"
    "  --dtaul X --dtaug X --tauf X  largest step, record interval, final time\n"
    "  --tup --cup --tdn --cdn --tlf --clf --tri --cri X   wall values (negative: insulated)\n"
    "  --t0 X --c0 X                 initial temperature and concentration\n"
    "  --perturb X                   small disturbance of the initial temperature\n"
    "  --obstacle X0,Y0,X1,Y1[,T]    solid rectangle, fixed temperature T or insulated\n"
    "  --source X,Y,Q                heat source of strength Q\n"
    "  --fields-every K              field blocks in every K-th record\n"
    "  --out FILE                    result file\n"
    "  --slide TAU,QUANTITY,FILE     isolines (psi, om, t, c, u, v, p) at the first record\n"
    "                                at or after TAU, as a slide of --slide-size pixels\n"
    "  --slide-size W H              slide size (default 304 250)\n"
    "  --threads N                   threads that share the time steps (1 to 64; default:\n"
    "                                the processors it may use, one below 200 x 200 nodes)\n"
    "  --benchmark [GRID]            steady cavity of de Vahl Davis at Ra 1e3 to 1e6 on a\n"
    "                                GRID x GRID compute grid (3 to 129, default per case)\n";

namespace {

// The largest result file a run may write.
constexpr double kMaxResultBytes = 1024.0 * 1024 * 1024;

// A text from the command line as a message shows it: control bytes as '?', and cut short
// after 40 characters, so the message stays one readable line.
std::string shown(const std::string& text) {
  // The dots come on top of the 40 characters, so a cut text is 43 long.
  std::string s = text.size() > 40 ? text.substr(0, 40) + "..." : text;
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return s;
}

// A cursor over the arguments. The reading methods return false on failure and leave the reason in
// problem(), so calls can be chained with && and the message fetched once afterwards.
class Reader {
 public:
  explicit Reader(const std::vector<std::string>& args) : args_(args) {}
  bool more() const { return k_ < args_.size(); }
  // Does not check for the end; more() must have been true just before.
  const std::string& option() { return args_[k_++]; }
  // Looks without consuming. The search at position 0 matches a leading "--" alone, so "-5" still
  // counts as a value.
  bool peekValue() const { return k_ < args_.size() && args_[k_].rfind("--", 0) != 0; }

  // The next argument, the value of option; false (and the problem set) when there is none.
  bool value(const std::string& option, std::string& text) {
    if (!more()) return fail("missing value after " + shown(option));
    // The argument is taken as it stands, even if it begins with "--".
    text = args_[k_++];
    return true;
  }
  bool real(const std::string& option, double& x) {
    std::string text;
    if (!value(option, text)) return false;
    return parseReal(option, text, x);
  }
  bool parseReal(const std::string& option, const std::string& text, double& x) {
    // strtod would leave end at the terminating zero of an empty text, which the test below would
    // accept as the number 0.
    if (text.empty()) return fail(option + " needs a number, not an empty text");
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    x = std::strtod(text.c_str(), &end);
    // The first test catches trailing characters as in "12x", the second "inf" and "nan" spelled
    // out, the third numbers such as "1e999".
    if (*end != '\0' || !std::isfinite(x) || errno == ERANGE)
      return fail(option + " needs a finite number, not \"" + shown(text) + "\"");
    return true;
  }
  // A whole number from lo to hi; a real is read first so that "1e3" is a thousand and
  // "1e10" is out of range rather than 1.
  bool whole(const std::string& option, int lo, int hi, int& n) {
    std::string text;
    if (!value(option, text)) return false;
    double x = 0;
    if (!parseReal(option, text, x)) return false;
    // Compared while still a double, because converting a value outside the range of int would be
    // undefined. 2.5 fails the floor test, and "1e3" passes as 1000 if hi allows it.
    if (x != std::floor(x) || x < lo || x > hi)
      return fail(option + " takes a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi) + ", not " + shown(text));
    n = int(x);
    return true;
  }
  bool reals(const std::string& option, std::vector<double>& xs) {
    std::string text;
    if (!value(option, text)) return false;
    std::stringstream in(text);
    std::string part;
    // An empty piece between two commas fails in parseReal. An empty text yields no pieces at all
    // and leaves xs empty, so callers have to check the count.
    while (std::getline(in, part, ',')) {
      double x = 0;
      if (!parseReal(option, part, x)) return false;
      xs.push_back(x);
    }
    return true;
  }
  bool fail(std::string what) {
    // Keeps the first problem; a later one does not replace it.
    if (problem_.empty()) problem_ = std::move(what);
    return false;
  }
  const std::string& problem() const { return problem_; }

 private:
  // A reference, so the argument list must outlive the Reader.
  const std::vector<std::string>& args_;
  std::size_t k_ = 0;
  std::string problem_;
};

// Names must match exactly, in lower case; q is left as it was when the name is not known.
bool quantityNamed(const std::string& name, Quantity& q) {
  static const std::map<std::string, Quantity> names = {
      {"psi", Quantity::Psi},         {"om", Quantity::Omega}, {"t", Quantity::Temperature},
      {"c", Quantity::Concentration}, {"u", Quantity::U},      {"v", Quantity::V},
      {"p", Quantity::Pressure}};
  const auto it = names.find(name);
  if (it == names.end()) return false;
  q = it->second;
  return true;
}

}  // namespace

int defaultComputeGrid(int written) {
  // Puts one extra node between each two written ones, so 31 becomes 61 and, with even spacing,
  // each written node falls on a computed one.
  return 2 * written - 1;
}

// An estimate from the line lengths ResultWriter produces, so a change to its formats belongs here
// too. For 31 x 31 nodes a record takes 645 bytes and its fields 7 * (40 + 31 * 188 + 7) = 41125
// more.
double resultFileBytes(const FlowParameters& p) {
  // Adding 0.5 rounds to the nearest count, so a quotient that comes out just under a whole number
  // does not lose a record.
  const double records = std::floor(p.TAUF / p.DTAUG + 0.5);
  // The time line, the step line, seven summary lines and the separator, each with its two
  // line-end bytes.
  const double perRecord = 18 + 60 + 7 * 80 + 7;
  const double perFields = 7 * (40 + double(p.MM) * (6 * p.NN + 2) + 7);
  // An interval of 0 means no field blocks, and the test also avoids dividing by it.
  const double withFields = p.fieldEvery > 0 ? std::floor(records / p.fieldEvery) : 0;
  return 7 * 120 + records * perRecord + withFields * perFields;
}

std::string parseSolverOptions(const std::vector<std::string>& args, SolverOptions& options) {
  // Starts from the defaults, so nothing of an earlier call remains. After a reported problem the
  // options may be partly filled.
  options = SolverOptions{};
  FlowParameters& p = options.parameters;
  bool computeGridGiven = false;
  Reader r(args);
  // Options that take one real, each with the address of its target inside options. A new one of
  // this kind needs an entry here and a line in the help. If an option is repeated, the last value
  // stays.
  std::map<std::string, double*> reals = {{"--grt", &p.GRT},
                                          {"--grc", &p.GRC},
                                          {"--pr", &p.PR},
                                          {"--pl", &p.PL},
                                          {"--aspect", &p.aspect},
                                          {"--amplitude", &p.amplitude},
                                          {"--settling", &p.settling},
                                          {"--dtaul", &p.DTAUL},
                                          {"--dtaug", &p.DTAUG},
                                          {"--tauf", &p.TAUF},
                                          {"--angle", &p.ANGLE0},
                                          {"--omega", &p.OMEGA},
                                          {"--tup", &p.walls.Tup},
                                          {"--cup", &p.walls.Cup},
                                          {"--tdn", &p.walls.Tdn},
                                          {"--cdn", &p.walls.Cdn},
                                          {"--tlf", &p.walls.Tlf},
                                          {"--clf", &p.walls.Clf},
                                          {"--tri", &p.walls.Tri},
                                          {"--cri", &p.walls.Cri},
                                          {"--t0", &p.initialT},
                                          {"--c0", &p.initialC},
                                          {"--perturb", &p.perturbation}};
  while (r.more()) {
    const std::string a = r.option();
    bool ok = true;
    // Ends the parsing at once; arguments after it are not looked at.
    if (a == "--help") {
      options.mode = SolverOptions::Mode::Help;
      return {};
    } else if (a == "--benchmark") {
      options.mode = SolverOptions::Mode::Benchmark;
      // GRID may be left out, so the next argument is read as a number only if it does not start
      // with "--". "--benchmark --out" thus gets the message below instead of a complaint about a
      // bad number.
      if (r.peekValue()) ok = r.whole(a, 3, kMaxBenchmarkGrid, options.benchmarkGrid);
      if (ok && r.more()) return "--benchmark [GRID] takes no other options";
      if (ok) return {};
    } else if (auto it = reals.find(a); it != reals.end()) {
      ok = r.real(a, *it->second);
    } else if (a == "--title") {
      ok = r.value(a, p.title);
    } else if (a == "--number") {
      ok = r.whole(a, -32768, 32767, p.titleNumber);
    } else if (a == "--grid") {
      // The second number is read only if the first was good, so the message concerns the first
      // one that failed.
      ok = r.whole(a, 3, kMaxGrid, p.NN) && r.whole(a, 3, kMaxGrid, p.MM);
    } else if (a == "--compute-grid") {
      ok = r.whole(a, 3, kMaxComputeGrid, p.computeNN) &&
           r.whole(a, 3, kMaxComputeGrid, p.computeMM);
      computeGridGiven = true;
    } else if (a == "--threads") {
      ok = r.whole(a, 1, kMaxThreads, p.threads);
    } else if (a == "--fields-every") {
      ok = r.whole(a, 0, kMaxRecords, p.fieldEvery);
    } else if (a == "--obstacle") {
      std::vector<double> xs;
      ok = r.reals(a, xs);
      // The count has to be checked before the elements are used below. Four numbers mean an
      // insulated solid, marked by a NaN temperature; parseReal turns down a typed "nan", so the
      // mark cannot come from the user.
      if (ok && xs.size() != 4 && xs.size() != 5) return "--obstacle takes X0,Y0,X1,Y1[,T]";
      if (ok)
        p.obstacles.push_back({xs[0], xs[1], xs[2], xs[3], xs.size() == 5 ? xs[4] : std::nan("")});
    } else if (a == "--source") {
      std::vector<double> xs;
      ok = r.reals(a, xs);
      if (ok && xs.size() != 3) return "--source takes X,Y,Q";
      if (ok) p.sources.push_back({xs[0], xs[1], xs[2]});
    } else if (a == "--out") {
      ok = r.value(a, options.out);
      if (ok && options.out.empty()) return "--out needs a file name";
    } else if (a == "--slide") {
      std::string text;
      ok = r.value(a, text);
      if (!ok) break;
      std::stringstream in(text);
      std::string tau, q, file;
      SlideRequest s;
      // Only the first two commas separate; the rest of the text is the file name. "0.5,psi,a,b"
      // asks for the file "a,b".
      if (!std::getline(in, tau, ',') || !std::getline(in, q, ',') || !std::getline(in, file) ||
          file.empty())
        return "--slide takes TAU,QUANTITY,FILE";
      if (!quantityNamed(q, s.quantity)) return "--slide: unknown quantity " + shown(q);
      ok = r.parseReal(a, tau, s.tau);
      s.file = file;
      options.slides.push_back(std::move(s));
    } else if (a == "--slide-size") {
      ok = r.whole(a, 16, 640, options.slideWidth) && r.whole(a, 16, 480, options.slideHeight);
    } else {
      return "unknown option " + shown(a) + " (see --help)";
    }
    if (!ok) return r.problem();
  }
  // Done after the loop because --grid may stand anywhere on the line. A written grid of 21 x 11
  // is computed on 41 x 21.
  if (!computeGridGiven) {
    p.computeNN = defaultComputeGrid(p.NN);
    p.computeMM = defaultComputeGrid(p.MM);
  }
  // Runs on the finished parameters, default compute grid included.
  if (std::string problem = checkParameters(p); !problem.empty()) return problem;
  // The limit applies only if a result file was asked for; without --out a run of any length
  // passes this test.
  if (const double bytes = resultFileBytes(p); !options.out.empty() && bytes > kMaxResultBytes)
    return "the result file would take about " + std::to_string(std::lround(bytes / 1048576)) +
           " MB, more than 1024 MB: fewer records or fields";
  return {};
}

}  // namespace flow
