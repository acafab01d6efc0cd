#include "frontends/frontend.h"

namespace frontends {

const FrontendFactory* findFrontend(std::span<const FrontendFactory> factories,
                                    std::string_view name) {
  for (const FrontendFactory& factory : factories)
    if (factory.name == name) return &factory;
  return nullptr;
}

const FrontendFactory* defaultFrontend(std::span<const FrontendFactory> factories) {
  for (const FrontendFactory& factory : factories)
    if (factory.available()) return &factory;
  return nullptr;
}

}  // namespace frontends
