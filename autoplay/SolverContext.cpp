/*
 * Keeps one driver step's losing list and callbacks in file-wide pointers, which the static calls
 * read and a Scope sets and puts back. Scopes must end in reverse order of their making, as nested
 * blocks do.
 */
#include "autoplay/SolverContext.h"

#include <utility>

namespace {

// The innermost stepping driver's; restored when its step ends.
SolverContext::Families* losing = nullptr;
std::function<void(std::string_view)>* saying = nullptr;
std::function<bool(int)>* holding = nullptr;

}  // namespace

bool SolverContext::Loses(std::string_view family) { return losing && losing->contains(family); }

void SolverContext::Lost(std::string_view family) {
    if (!losing) return;
    if (const auto found = losing->find(family); found != losing->end()) losing->erase(found);
}

void SolverContext::Say(std::string_view line) {
    if (saying && *saying) (*saying)(line);
}

bool SolverContext::CanHold() { return holding && *holding; }

bool SolverContext::Hold(int id) { return holding && *holding && (*holding)(id); }

// The callbacks move into the members before their addresses are published, so the pointers stay
// good while the Scope lives; it cannot be copied.
SolverContext::Scope::Scope(Families& families, std::function<void(std::string_view)> say,
                            std::function<bool(int)> hold)
    : say_(std::move(say)),
      hold_(std::move(hold)),
      outerLosing_(std::exchange(losing, &families)),
      outerSay_(std::exchange(saying, &say_)),
      outerHold_(std::exchange(holding, &hold_)) {}

SolverContext::Scope::~Scope() {
    losing = outerLosing_;
    saying = outerSay_;
    holding = outerHold_;
}
