#pragma once

class AchieveMessageBox;
class DrawPanelReplies;
class SideStoryPanelOps;

// How the request routines find the panels a reply fills in the running scene, without naming the
// scene hosts: each host's family installs a finder for its scene (title or gameplay), and the one
// of the running scene answers. A finder answers none when its host or the panel is missing.
struct ScenePanels {
    struct Finder {
        DrawPanelReplies* (*drawPanel)() = nullptr;
        SideStoryPanelOps* (*sideStoryPanel)() = nullptr;
        AchieveMessageBox* (*achievementPopUp)() = nullptr;
    };
    enum class Scene { Title, Gameplay };

    static bool Install(Scene scene, Finder finder);
    // The running scene's panels (by Common_Valuable::inTitleScene); none without its finder.
    static DrawPanelReplies* DrawPanel();
    static SideStoryPanelOps* SideStoryPanel();
    static AchieveMessageBox* AchievementPopUp();
};
