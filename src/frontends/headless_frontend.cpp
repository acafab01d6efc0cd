/*
 * Provides a frontend without a screen, whose only working part is the keyboard host picked when
 * it is constructed; attach therefore has nothing to do.
 */
#include "frontends/headless_frontend.h"

#include <unistd.h>

#include "frontends/headless_host.h"
#include "platform/host.h"

namespace frontends {

namespace {

class HeadlessFrontend : public Frontend {
 public:
  explicit HeadlessFrontend(bool keysFromStdin) {
    if (keysFromStdin) {
      host_ = std::make_unique<ByteKeysHost>(STDIN_FILENO);
    } else {
      host_ = std::make_unique<dos::NoKeysHost>();
    }
  }
  dos::Host& host() override { return *host_; }
  void attach(dos::Machine&) override {}

 private:
  // Owned here, so the reference from host() is good only while the frontend lives.
  std::unique_ptr<dos::Host> host_;
};

FrontendStart start(const FrontendSettings& settings) {
  return FrontendStart::done(
      std::make_unique<HeadlessFrontend>(settings.keysFromStdinWhenHeadless));
}

}  // namespace

FrontendFactory headlessFrontend() {
  // Available everywhere, so in a list of factories it hides those after it from defaultFrontend.
  return {.name = "headless", .available = [] { return true; }, .start = start};
}

}  // namespace frontends
