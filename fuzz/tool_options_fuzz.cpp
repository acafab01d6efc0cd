// The tools' command lines: any bytes, cut at NUL into arguments, as flow_solver's options and
// as make_result_file's count. A command line is refused with a message, or it is one that the
// solver can run: its parameters pass their check and its file stays within its limit. A
// count is refused or is the number its digits say, at most the limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "make_result_file/result_file_generator.h"
#include "solver/solver_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::size_t from = 0;
  while (from <= bytes.size()) {
    std::size_t to = bytes.find('\0', from);
    if (to == std::string::npos) to = bytes.size();
    args.push_back(bytes.substr(from, to - from));
    from = to + 1;
  }

  flow::SolverOptions options;
  const std::string problem = flow::parseSolverOptions(args, options);
  if (problem.empty() && options.mode == flow::SolverOptions::Mode::Run) {
    const flow::FlowParameters& p = options.parameters;
    fuzz::require(flow::checkParameters(p).empty(), "accepted parameters pass their check");
    fuzz::require(p.computeNN >= p.NN && p.computeNN <= flow::kMaxComputeGrid, "compute grid");
    fuzz::require(options.slideWidth >= 16 && options.slideWidth <= 640, "slide width");
    fuzz::require(options.out.empty() || flow::resultFileBytes(p) <= 1024.0 * 1024 * 1024,
                  "result file limit");
  }
  if (problem.empty() && options.mode == flow::SolverOptions::Mode::Benchmark)
    fuzz::require(options.benchmarkGrid == 0 || (options.benchmarkGrid >= 3 &&
                                                 options.benchmarkGrid <= flow::kMaxBenchmarkGrid),
                  "benchmark grid");
  if (!problem.empty()) fuzz::require(problem.find('\n') == std::string::npos, "one line");

  for (const std::string& a : args) {
    std::uint64_t records = 0;
    const std::string countProblem = result_file_generator::parseRecordCount(a, records);
    if (!countProblem.empty()) continue;
    fuzz::require(records <= result_file_generator::kMaxRecords, "count limit", a);
    fuzz::require(!a.empty() && a.find_first_not_of("0123456789") == std::string::npos,
                  "count digits", a);
    fuzz::require(records == std::stoull(a), "count value", a);
  }
  return 0;
}
