#include "gameplay/autoplay/PuzzleSolvers.h"

#include <unordered_map>

#include "panels/puzzles/OrganPanel.h"

namespace {

// Filled once while the program starts, by the families' registrations; read-only afterwards.
std::unordered_map<std::type_index, PuzzleSolvers::Solver>& Table() {
    static std::unordered_map<std::type_index, PuzzleSolvers::Solver> table;
    return table;
}

}  // namespace

bool PuzzleSolvers::AddType(std::type_index type, Solver solver) {
    Table()[type] = std::move(solver);
    return true;
}

const PuzzleSolvers::Solver* PuzzleSolvers::For(const OrganPanel& panel) {
    const auto found = Table().find(std::type_index(typeid(panel)));
    return found == Table().end() ? nullptr : &found->second;
}
