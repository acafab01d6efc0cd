// flow_solver: runs the reference solver and writes a result file and slides, or prints the
// cavity benchmark table. `flow_solver --help` lists the options.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "solver/cavity_benchmark.h"
#include "solver/flow_parameters.h"
#include "solver/flow_solver.h"
#include "solver/result_writer.h"
#include "solver/slide_bitmap.h"

namespace {

using flow::FlowParameters;
using flow::Quantity;

const char* const kHelp =
    "usage: flow_solver [options]\n"
    "       flow_solver --benchmark [GRID]\n"
    "Runs natural convection of heat and concentration in a rectangular vessel.\n"
    "  --title TEXT --number N       run title (at most 20 characters) and its number\n"
    "  --grid NN MM                  nodes across and up (3 to 31)\n"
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
    "  --slide-size W H              slide size (default 304 250)\n";

struct SlideRequest {
  double tau;
  Quantity quantity;
  std::string file;
  bool done = false;
};

[[noreturn]] void fail(const std::string& what) {
  std::cerr << "flow_solver: " << what << "\n";
  std::exit(2);
}

double number(const std::string& text) {
  char* end = nullptr;
  const double x = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(x)) fail("not a number: " + text);
  return x;
}

std::vector<double> numbers(const std::string& text) {
  std::vector<double> xs;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) xs.push_back(number(part));
  return xs;
}

Quantity quantityNamed(const std::string& name) {
  static const std::map<std::string, Quantity> names = {
      {"psi", Quantity::Psi},         {"om", Quantity::Omega}, {"t", Quantity::Temperature},
      {"c", Quantity::Concentration}, {"u", Quantity::U},      {"v", Quantity::V},
      {"p", Quantity::Pressure}};
  const auto it = names.find(name);
  if (it == names.end()) fail("unknown quantity: " + name);
  return it->second;
}

int benchmark(int grid) {
  std::printf("de Vahl Davis cavity, Pr = 0.71, grid %d x %d\n", grid, grid);
  std::printf("%8s %9s %9s %7s %9s %9s %7s %6s %8s %7s\n", "Ra", "psi_max", "ref", "diff", "Nu",
              "ref", "diff", "tau", "steps", "sec");
  for (int k = 0; k < 3; ++k) {
    const double Ra = std::pow(10.0, 3 + k);
    const auto start = std::chrono::steady_clock::now();
    const auto r = flow::runCavity(Ra, grid);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double psiRef = flow::kBenchmarkPsiMax[k], nuRef = flow::kBenchmarkNusselt[k];
    std::printf("%8.0e %9.3f %9.3f %6.1f%% %9.3f %9.3f %6.1f%% %6.2f %8ld %7.2f\n", Ra, r.psiMax,
                psiRef, 100 * (r.psiMax - psiRef) / psiRef, r.nusselt, nuRef,
                100 * (r.nusselt - nuRef) / nuRef, r.tau, r.steps, seconds);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  FlowParameters p;
  std::string out;
  std::vector<SlideRequest> slides;
  int slideW = 304, slideH = 250;
  std::size_t k = 0;
  auto next = [&]() -> std::string {
    if (k + 1 >= args.size()) fail("missing value after " + args[k]);
    return args[++k];
  };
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
  for (; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "--help") {
      std::cout << kHelp;
      return 0;
    } else if (a == "--benchmark") {
      return benchmark(k + 1 < args.size() ? int(number(next())) : flow::kMaxGrid);
    } else if (auto it = reals.find(a); it != reals.end()) {
      *it->second = number(next());
    } else if (a == "--title") {
      p.title = next();
    } else if (a == "--number") {
      p.titleNumber = int(number(next()));
    } else if (a == "--grid") {
      p.NN = int(number(next()));
      p.MM = int(number(next()));
    } else if (a == "--fields-every") {
      p.fieldEvery = int(number(next()));
    } else if (a == "--obstacle") {
      const auto xs = numbers(next());
      if (xs.size() != 4 && xs.size() != 5) fail("--obstacle takes X0,Y0,X1,Y1[,T]");
      p.obstacles.push_back({xs[0], xs[1], xs[2], xs[3], xs.size() == 5 ? xs[4] : std::nan("")});
    } else if (a == "--source") {
      const auto xs = numbers(next());
      if (xs.size() != 3) fail("--source takes X,Y,Q");
      p.sources.push_back({xs[0], xs[1], xs[2]});
    } else if (a == "--out") {
      out = next();
    } else if (a == "--slide") {
      std::stringstream in(next());
      std::string tau, q, file;
      if (!std::getline(in, tau, ',') || !std::getline(in, q, ',') || !std::getline(in, file))
        fail("--slide takes TAU,QUANTITY,FILE");
      slides.push_back({number(tau), quantityNamed(q), file});
    } else if (a == "--slide-size") {
      slideW = int(number(next()));
      slideH = int(number(next()));
      if (slideW < 16 || slideW > 640 || slideH < 16 || slideH > 480) fail("bad slide size");
    } else {
      fail("unknown option " + a + " (see --help)");
    }
  }
  if (const std::string problem = flow::checkParameters(p); !problem.empty()) fail(problem);

  const auto start = std::chrono::steady_clock::now();
  flow::FlowSolver solver(p);
  std::ofstream file;
  if (!out.empty()) {
    file.open(out, std::ios::binary | std::ios::trunc);
    if (!file) fail("cannot write " + out);
  }
  flow::ResultWriter writer(file);
  if (file.is_open()) writer.writeHeader(p);
  const long records = std::lround(p.TAUF / p.DTAUG);
  for (long r = 1; r <= records; ++r) {
    solver.advanceTo(r * p.DTAUG);
    // A run that has blown up would write tokens that no reader takes as numbers.
    const auto check = solver.summary(Quantity::Omega);
    if (!std::isfinite(check.maxValue) || !std::isfinite(check.minValue))
      fail("the run became unstable at tau " + std::to_string(solver.time()));
    if (file.is_open()) writer.writeRecord(solver, p.fieldEvery > 0 && r % p.fieldEvery == 0);
    for (auto& s : slides) {
      if (s.done || s.tau > solver.time() + 1e-9) continue;
      flow::SlideBitmap slide(slideW, slideH);
      const bool positive =
          s.quantity == Quantity::Temperature || s.quantity == Quantity::Concentration;
      flow::drawIsolines(slide, solver.field(s.quantity), p.aspect, p.obstacles, !positive);
      std::ofstream sf(s.file, std::ios::binary | std::ios::trunc);
      slide.writeWords(sf);
      if (!sf) fail("cannot write " + s.file);
      s.done = true;
    }
  }
  for (const auto& s : slides)
    if (!s.done) fail("no record at or after " + std::to_string(s.tau) + " for " + s.file);
  if (file.is_open()) {
    file.close();
    if (!file) fail("cannot write " + out);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto psi = solver.summary(Quantity::Psi);
  std::fprintf(stderr, "%-20s %ld records, %ld steps, tau %.4f, |PSI|max %.4f, Nu %.4f, %.2f s\n",
               p.title.c_str(), records, solver.steps(), solver.time(),
               std::max(std::abs(psi.maxValue), std::abs(psi.minValue)), solver.nusseltLeft(),
               seconds);
  return 0;
}
