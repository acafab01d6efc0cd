/*
 * Looks up options and frontend factories by linear search, where the order of the lists decides
 * and null means no match.
 */
#include "frontends/frontend.h"

namespace frontends {

const std::string* FrontendSettings::option(std::string_view name) const {
  // Searched from the back so that a repeated option takes its last value. The pointer returned
  // points into options.
  for (auto given = options.rbegin(); given != options.rend(); ++given)
    if (given->name == name) return &given->value;
  return nullptr;
}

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
