/*
 * Forwards cut-scene tapper registration and look-up to one PanelTypeTable instantiation, so both
 * work on entries of the same type.
 */
#include "gameplay/autoplay/CutsceneTaps.h"

#include "gameplay/autoplay/PanelTypeTable.h"
#include "panels/cutscenes/AnimationPanel.h"

using Tappers = PanelTypeTable<AnimationPanel, CutsceneTaps::Tapper>;

bool CutsceneTaps::AddType(std::type_index type, Tapper tapper) { return Tappers::Add(type, std::move(tapper)); }

const CutsceneTaps::Tapper* CutsceneTaps::For(const AnimationPanel& panel) { return Tappers::For(panel); }
