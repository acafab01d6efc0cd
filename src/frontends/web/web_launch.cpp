// The launcher of the web build: the program runs on the page's display, in the packed
// demonstration folder, until it ends; its end is shown on the page.
#include <new>

#include "frontends/launcher.h"
#include "frontends/options.h"
#include "frontends/web/browser_page.h"
#include "frontends/web/web_display.h"
#include "platform/machine.h"
#include "platform/run_time_stop.h"

namespace {
// The code DOS programs stopped with when the heap ran out.
constexpr int kOutOfMemoryStatus = 203;
}  // namespace

int launch(int argc, char** argv, const ProgramInfo& info,
           const std::function<int(dos::Machine&)>& program) {
  frontends::web::BrowserPage page;
  const frontends::ParsedOptions parsed = frontends::parseOptions(argc, argv);
  if (!parsed.error.empty()) {
    page.programEnded(2, info.name + ": " + parsed.error);
    return 2;
  }
  frontends::web::WebDisplay display(page, {info.name, info.demonstration});
  dos::MachineOptions machineOptions;
  machineOptions.virtualClock = parsed.options.fast;
  machineOptions.graphicsHardware = !parsed.options.noGraphics;
  machineOptions.currentDirectory = ".";
  dos::Machine machine(machineOptions, display);
  machine.addObserver(&display);
  display.attach(machine);
  frontends::web::connectPage(&display);

  int status = 0;
  std::string message;
  try {
    status = program(machine);
  } catch (const dos::RunTimeStop& stop) {
    status = stop.code();
    if (stop.isRuntimeError()) {
      machine.console.write(stop.line());
      machine.console.endLine();
    }
    message = stop.line();
  } catch (const std::bad_alloc&) {
    status = kOutOfMemoryStatus;
    message = "out of memory";
  }
  machine.end(status);
  display.finish(status, message);
  frontends::web::connectPage(nullptr);
  return status;
}
