// Verb lists of areas not built yet.
#include "cli/cli.h"

namespace rb482::cli {
__attribute__((weak)) std::span<const Verb> EqVerbs() { return {}; }
__attribute__((weak)) std::span<const Verb> LinkVerbs() { return {}; }
__attribute__((weak)) std::span<const Verb> ModeVerbs() { return {}; }
}  // namespace rb482::cli
