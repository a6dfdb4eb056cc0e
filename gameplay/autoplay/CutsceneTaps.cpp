#include "gameplay/autoplay/CutsceneTaps.h"

#include <unordered_map>

#include "panels/cutscenes/AnimationPanel.h"

namespace {

// Filled once while the program starts, by the families' registrations; read-only afterwards.
std::unordered_map<std::type_index, CutsceneTaps::Entry>& Table() {
    static std::unordered_map<std::type_index, CutsceneTaps::Entry> table;
    return table;
}

}  // namespace

bool CutsceneTaps::AddType(std::type_index type, Entry entry) {
    Table()[type] = std::move(entry);
    return true;
}

const CutsceneTaps::Entry* CutsceneTaps::For(const AnimationPanel& panel) {
    const auto found = Table().find(std::type_index(typeid(panel)));
    return found == Table().end() ? nullptr : &found->second;
}
