#include "autoplay/SolverContext.h"

#include <utility>

namespace {

// The innermost stepping driver's; restored when its step ends.
SolverContext::Families* losing = nullptr;
std::function<void(std::string_view)>* saying = nullptr;

}  // namespace

bool SolverContext::Loses(std::string_view family) { return losing && losing->contains(family); }

void SolverContext::Lost(std::string_view family) {
    if (!losing) return;
    if (const auto found = losing->find(family); found != losing->end()) losing->erase(found);
}

void SolverContext::Say(std::string_view line) {
    if (saying && *saying) (*saying)(line);
}

SolverContext::Scope::Scope(Families& families, std::function<void(std::string_view)> say)
    : say_(std::move(say)),
      outerLosing_(std::exchange(losing, &families)),
      outerSay_(std::exchange(saying, &say_)) {}

SolverContext::Scope::~Scope() {
    losing = outerLosing_;
    saying = outerSay_;
}
