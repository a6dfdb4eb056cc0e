/*
 * Forwards puzzle solver registration and look-up to one PanelTypeTable instantiation, whose type
 * arguments differ from the cut-scene tappers' table.
 */
#include "gameplay/autoplay/PuzzleSolvers.h"

#include "gameplay/autoplay/PanelTypeTable.h"
#include "panels/puzzles/OrganPanel.h"

using Solvers = PanelTypeTable<OrganPanel, PuzzleSolvers::Solver>;

bool PuzzleSolvers::AddType(std::type_index type, Solver solver) { return Solvers::Add(type, std::move(solver)); }

const PuzzleSolvers::Solver* PuzzleSolvers::For(const OrganPanel& panel) { return Solvers::For(panel); }
