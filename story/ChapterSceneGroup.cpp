/*
 * Moves the state of a chapter's views between the scene objects and one text in the shared play
 * state. Saving joins one section per view, and loading splits the text and hands the sections
 * back by position, so the order of Scenes is part of the saved format. Starting a branch applies
 * its opening object states, saves them, and then resets the rest of the play state. The authoring
 * methods rebuild the view list from the object tree.
 */
#include "story/ChapterSceneGroup.h"

#include "story/scene/Flashlight.h"

#include <algorithm>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "story/notebook/MapPanel.h"
#include "story/scene/AnimationPanel.h"
#include "story/scene/ChapterSceneState.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "story/scene/OrganPanel.h"

void ChapterSceneGroup::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("Scenes", Scenes);
    r("animationPanels", animationPanels);
    r("organPanels", organPanels);
    r("initial_scene_index", initial_scene_index);
    r("initial_chat_chapter", initial_chat_chapter);
    r("initial_chat_part", initial_chat_part);
    r("initial_trigger_string", initial_trigger_string);
    r("flashLight", flashLight);
    r("map", map);
}

// Also returns null when the slot exists but its reference is empty, so callers test the result,
// not just the range.
GamePlayScene* ChapterSceneGroup::Scene(int scene_no) const {
    if (scene_no < 0 || scene_no >= static_cast<int>(Scenes.size())) return nullptr;
    return Scenes[static_cast<std::size_t>(scene_no)].get();
}

void ChapterSceneGroup::Init() {
    for (const auto& scene : Scenes)
        if (scene) scene->Init();
}

std::string ChapterSceneGroup::ChapterStateText() const {
    std::vector<std::string> sections;
    sections.reserve(Scenes.size());
    // A missing view still adds an empty section. Skipping it would move every later section to
    // the wrong view on load.
    for (const auto& scene : Scenes) sections.push_back(scene ? scene->GetSceneStateData() : std::string());
    return ChapterSceneState::Join(sections);
}

void ChapterSceneGroup::Save_playerScene_State() {
    // A side story plays on the main story's play state and leaves it as it is.
    if (Common_Valuable::ISsidestory) return;
    Common_Valuable::ply_cur_GPState().current_chapterstate = ChapterStateText();
}

void ChapterSceneGroup::ApplyChapterState(std::string_view chapterState) {
    // An empty text leaves the views untouched instead of being split into sections and reported
    // as a mismatch.
    if (chapterState.empty()) return;
    const auto sections = ChapterSceneState::Sections(chapterState);
    if (sections.size() != Scenes.size())
        engine::Log::warning("chapter '" + gameObject()->name + "': the saved object states have " +
                             std::to_string(sections.size()) + " sections for " +
                             std::to_string(Scenes.size()) +
                             " views; views without a section keep their template states");
    // Only the shared positions are restored: with 3 sections and 5 views, views 0 to 2 get data.
    // Surplus sections are ignored.
    const std::size_t count = std::min(sections.size(), Scenes.size());
    for (std::size_t i = 0; i < count; ++i)
        if (Scenes[i]) Scenes[i]->SetLoadingData(sections[i]);
}

void ChapterSceneGroup::LoadPlayerScene_State() {
    const std::string& saved = Common_Valuable::ply_cur_GPState().current_chapterstate;
    if (saved.empty()) return;
    ApplyChapterState(saved);
}

void ChapterSceneGroup::New_PlayerScene_State() {
    std::string source;
    if (!Common_Valuable::bosTransition.empty()) {
        // Object states handed over in bosTransition take precedence over the branch's own. The
        // exchange empties it as it is read, so the next branch start doesn't apply them again.
        source = std::exchange(Common_Valuable::bosTransition, std::string());
    } else {
        source = Common_Valuable::currentBranchData.sceneObjectStates;
    }
    engine::Log::info("BOS from text : " + source);
    // "-1" stands for no opening states, so the views stay as they are. The save runs in either
    // case and reads the views back, so it has to follow the apply.
    if (source != "-1") ApplyChapterState(source);
    Save_playerScene_State();

    const BranchData& branch = Common_Valuable::currentBranchData;
    const int fork = Common_Valuable::forkIndex;
    int startView = 0;
    if (fork >= 0 && fork < static_cast<int>(branch.startSceneNo.size())) {
        // The branch data counts views from 1 and Scenes from 0, so a stored 3 starts in view 2.
        // The fork picks the entry; one outside the list falls back to view 0.
        startView = branch.startSceneNo[static_cast<std::size_t>(fork)] - 1;
    } else {
        engine::Log::error("branch " + std::to_string(branch.branchID) + " has no start view for fork " +
                           std::to_string(fork) + "; starting in view 0");
    }

    // Clears what the previous branch left behind, with -1 or an empty value for nothing active. A
    // new play state field that must not carry over between branches needs its reset here.
    // current_chapterstate is not in the list because the save above deals with it.
    Player_Current_GameplayState& state = Common_Valuable::ply_cur_GPState();
    state.current_story_no = 1;
    state.current_chapter_no = Common_Valuable::choose_chapter_id;
    state.current_branch_no = Common_Valuable::choose_branch_id;
    state.location_scene_no = startView;
    state.lastSceneToSave = 0;
    state.current_player_item_list.clear();
    state.scene_background_change_list.clear();
    state.scene_music_change_list = "-1";
    state.scene_map_state.clear();
    state.mappermission = false;
    state.choice_selection.clear();
    state.itempanelpermission = true;
    state.tipsid = -1;
    state.currentForkIndex = fork;
    state.currentTriggerEffect = -1;
    state.currentCameraEffects.clear();
    state.logchatqueue.clear();
    state.loopingSoundType.clear();
    state.currentTriggerAnimationPanelNumber = -1;
    state.currentTriggerAnimationPanelShowingpart = -1;
    state.currentTriggerAnimationPanelShowingtriggercontent.clear();
    state.currentTimerstate.clear();

    CustomFlurryAnalyticsManager::logEvent(
        AnalyticsEventName::ChapterStart(Common_Valuable::choose_chapter_id), false);
}

void ChapterSceneGroup::AddChapterScene() {
    Scenes.clear();
    // The order in which the children are found becomes the view numbering, so rearranging views
    // in the template changes which saved section each one receives.
    for (auto* scene : gameObject()->GetComponentsInChildren<GamePlayScene>(true)) Scenes.emplace_back(scene);
}

void ChapterSceneGroup::ReloadScenesAndObjects() {
    AddChapterScene();
    // No null check is needed, as the list was just rebuilt from components that were found. Each
    // view collects its objects before the inner loop reads them, so newly added ones get their
    // scale set to one as well.
    for (const auto& scene : Scenes) {
        scene->AddGamePlaySceneObject();
        for (const auto& object : scene->sceneObjects)
            object->transform()->setLocalScale(engine::Vector3::one());
    }
}
