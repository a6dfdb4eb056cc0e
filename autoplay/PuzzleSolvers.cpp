/*
 * Keeps two separate tables keyed by a panel's runtime type, one for puzzle solvers and one for
 * the close buttons of plain panels. The lookup is exact: a type derived from a registered panel
 * needs its own entry.
 */
#include "autoplay/PuzzleSolvers.h"

#include "autoplay/PanelTypeTable.h"
#include "autoplay/SolverTaps.h"
#include "engine/GameObject.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/Selectable.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "story/scene/OrganPanel.h"

using Solvers = PanelTypeTable<OrganPanel, PuzzleSolvers::Solver>;
using PlainPanels = PanelTypeTable<UGUI_Panel_UI_Control, PlainPanelSolvers::CloseButton>;

bool PuzzleSolvers::AddType(std::type_index type, Solver solver) {
    return Solvers::Add(type, std::move(solver));
}

const PuzzleSolvers::Solver* PuzzleSolvers::For(const OrganPanel& panel) { return Solvers::For(panel); }

bool PlainPanelSolvers::AddType(std::type_index type, CloseButton close) {
    return PlainPanels::Add(type, std::move(close));
}

bool PlainPanelSolvers::PutAway(UGUI_Panel_UI_Control& panel, engine::Button* fallback,
                                engine::PointerGesture& finger) {
    if (!panel.IsOpen()) return true;
    finger.Hold(1);  // read it: a panel just opened takes its first frame
    const CloseButton* family = PlainPanels::For(panel);
    // A registered family decides alone: if its function returns null, the fallback is not tried
    // and PutAway returns false. A tap that lands but leaves the panel open is also false.
    engine::Button* close = family ? (*family)(panel) : fallback;
    return close && SolverTaps::Click(finger, *close->gameObject()) && !panel.IsOpen();
}
