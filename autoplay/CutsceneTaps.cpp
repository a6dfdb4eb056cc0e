/*
 * Keeps the cut-scene entries in one table keyed by panel type, which the header's macro fills
 * through AddType.
 */
#include "autoplay/CutsceneTaps.h"

#include "autoplay/PanelTypeTable.h"
#include "story/scene/AnimationPanel.h"

using Entries = PanelTypeTable<AnimationPanel, CutsceneTaps::Entry>;

bool CutsceneTaps::AddType(std::type_index type, Entry entry) { return Entries::Add(type, std::move(entry)); }

const CutsceneTaps::Entry* CutsceneTaps::For(const AnimationPanel& panel) { return Entries::For(panel); }
