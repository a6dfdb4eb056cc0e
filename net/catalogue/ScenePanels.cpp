/*
 * Keeps one finder per scene and answers each panel request through the finder of the scene
 * running at that moment. Install replaces a scene's finder; the lookups yield null until it has
 * been called.
 */
#include "net/catalogue/ScenePanels.h"

#include "foundation/Common_Valuable.h"

namespace {

ScenePanels::Finder& FinderFor(ScenePanels::Scene scene) {
    // Function-local statics are built on first use, so Install also works when called during
    // another file's static initialisation.
    static ScenePanels::Finder title, gameplay;
    return scene == ScenePanels::Scene::Title ? title : gameplay;
}

const ScenePanels::Finder& Running() {
    return FinderFor(Common_Valuable::inTitleScene ? ScenePanels::Scene::Title
                                                   : ScenePanels::Scene::Gameplay);
}

template <class Panel>
Panel* Ask(Panel* (*find)()) {
    // An unset function pointer means no panel, so callers must check for null.
    return find ? find() : nullptr;
}

}  // namespace

bool ScenePanels::Install(Scene scene, Finder finder) {
    FinderFor(scene) = finder;
    return true;
}

DrawPanelReplies* ScenePanels::DrawPanel() { return Ask(Running().drawPanel); }
SideStoryPanelOps* ScenePanels::SideStoryPanel() { return Ask(Running().sideStoryPanel); }
AchieveMessageBox* ScenePanels::AchievementPopUp() { return Ask(Running().achievementPopUp); }
