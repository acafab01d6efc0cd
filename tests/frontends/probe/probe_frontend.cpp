/*
 * Makes a frontend that draws nothing and prints what reaches it: start hands a copy of the
 * settings to a new object, attach prints the program's name and the chosen shade, and finish
 * prints that the run is over.
 */
#include "frontends/probe/probe_frontend.h"

#include <cstdio>

#include "platform/host.h"

namespace frontends {

namespace {

constexpr FrontendOption kOptions[] = {
    {.name = "--probe-shade",
     .values = "light|dark",
     .help = "the shade the probe says it shows",
     .manual = "The shade the probe says it shows."},
};

constexpr KeyHelp kKeys[] = {{"F8", "the probe's own key"}};

class ProbeFrontend : public Frontend {
 public:
  explicit ProbeFrontend(const FrontendSettings& settings) : settings_(settings) {}
  dos::Host& host() override { return host_; }
  void attach(dos::Machine&) override {
    // A null pointer here stands for a shade that was not given, and the line then says "usual".
    const std::string* shade = settings_.option("--probe-shade");
    std::printf("probe shows %s in the %s shade\n", settings_.programName.c_str(),
                shade ? shade->c_str() : "usual");
  }
  void finish() override { std::printf("probe finished\n"); }

 private:
  FrontendSettings settings_;
  // A member, so the reference from host() stays valid as long as the frontend lives.
  dos::NoKeysHost host_;
};

FrontendStart start(const FrontendSettings& settings) {
  return FrontendStart::done(std::make_unique<ProbeFrontend>(settings));
}

}  // namespace

FrontendFactory probeFrontend() {
  return {.name = "probe",
          .options = kOptions,
          .keys = kKeys,
          .notes = "The probe shows nothing.",
          .available = [] { return true; },
          .start = start};
}

}  // namespace frontends
