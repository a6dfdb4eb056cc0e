/*
 * Builds the dialogue from its template on a test canvas, with doubles in place of the gameplay
 * host and the story trigger engine. A test calls Build, then Open to show a part's first line,
 * then FinishTyping and ClickBox in turn to move through it. What the dialogue asks for on the way
 * lands as text in two separate logs, host.calls and story.calls, so order can be compared within
 * one log but not between them. Build has to come first, because chat and box are null until it
 * has run.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Player_Current_GameplayState.h"
#include "story/Chat.h"
#include "story/ChatInterfaces.h"
#include "story/Chat_UI.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/InputDriver.h"
#include "tests/support/NullStoryHost.h"

// The gameplay host as the dialogue sees it: records each call; camera effects start their follow-up
// at once on the dialogue box, as the dispatcher does for numbers without an effect.
class RecordingChatHost : public support::NullStoryHost {
public:
    // Tests compare these entries as whole strings, so a change of wording here breaks their
    // expectations. Build does not empty the list; a test that builds twice clears it itself.
    std::vector<std::string> calls;
    engine::Ref<Chat_UI> box;
    bool voicePlaying = false;
    // Kept after it is called, so a test can answer the same request several times, with false and
    // then true.
    std::function<void(bool)> playerInfoDone;

    // Matches the whole entry: "title" does not find "title without loading".
    bool called(std::string_view call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }

    void EnableSystemUIShow(bool show) override { calls.push_back(show ? "HUD on" : "HUD off"); }
    void CloseBagPanels() override { calls.push_back("close bag"); }
    void SetMapPopUpButton(bool show) override { calls.push_back(show ? "map button on" : "map button off"); }
    // Effect -1 leaves no entry, yet its follow-up still runs. The follow-up is dropped when no
    // box has been set.
    void Camera_ImageEffect_Effect(std::int32_t effect_no, std::string, engine::Routine followUp) override {
        if (effect_no != -1) calls.push_back("effect " + std::to_string(effect_no));
        if (followUp && box) box->StartCoroutine(std::move(followUp));
    }
    void Add_Item_To_Player_Bag(std::int32_t item_id) override {
        calls.push_back("item " + std::to_string(item_id));
    }
    void Play_Sound(int sound_id, bool) override { calls.push_back("sound " + std::to_string(sound_id)); }
    bool IsVoicePlaying() const override { return voicePlaying; }
    void StopVoice() override { calls.push_back("stop voice"); }
    bool SceneChangeRunning() const override { return false; }
    bool AdvanceEffectRunning() const override { return false; }
    void SetCurrentUI(UGUI_Panel_UI_Control*) override { calls.push_back("current ui"); }
    void LoadTitleScene(bool withLoading) override {
        calls.push_back(std::string("title ") + (withLoading ? "with loading" : "without loading"));
    }
    // The request stays unanswered until the test calls playerInfoDone; a second request replaces
    // the first callback.
    void Connection_GetPlayerInformationWithAction(std::function<void(bool)> done) override {
        calls.push_back("player info");
        playerInfoDone = std::move(done);
    }
    void Connection_EnableVoiceModeInGame() override { calls.push_back("enable voice"); }
    void OpenShopPanel() override { calls.push_back("shop"); }
    void OpenRewardPanel() override { calls.push_back("reward"); }
};

// The story trigger engine as the dialogue sees it: records what each line asks for; `onTrigger`
// lets a test act as a trigger kind would (for example open another part).
class RecordingStoryActions : public ChatStoryActions {
public:
    std::vector<std::string> calls;
    std::function<void(std::string_view)> onTrigger;

    // The entry is logged before onTrigger runs, so whatever the callback sets off comes after it:
    // when "18;2" opens another part, "trigger 18;2" precedes that part's own triggers.
    void DirectTriggerByID(std::string_view list) override {
        calls.push_back("trigger " + std::string(list));
        if (onTrigger) onTrigger(list);
    }
    void PlaySoundByDirectID(std::string_view list) override {
        calls.push_back("sound " + std::string(list));
    }
    void PlayMusicByDirectID(std::int32_t id) override { calls.push_back("music " + std::to_string(id)); }
    void PlayVoiceByDirectID(std::int32_t id) override { calls.push_back("voice " + std::to_string(id)); }
    // Type 16 with content "2;3" and id -1 is logged as "kind 16 2;3 -1".
    void HandlerSwitcher(std::int32_t type, std::string_view content, std::int32_t id) override {
        calls.push_back("kind " + std::to_string(type) + " " + std::string(content) + " " +
                        std::to_string(id));
    }
};

// A 1080 x 1920 screen with the canvas "Canvas", English texts, the shipped dialogue template built
// under the canvas for the chosen chapter, and recording doubles of the host and the trigger engine.
class ChatFixture : public support::EngineFixture {
protected:
    ChatFixture() {
        engine::Screen::setResolution(1080, 1920);
        Common_Valuable::EnsureStaticInit();
        Common_Valuable::ply_op_set().ply_set_Language = Language::en;
        Common_Valuable::choose_Lan = Language::en;
        canvas = engine::GameObject::Create("Canvas");
        canvas->UseRectTransform();
        canvas->AddComponent<engine::Canvas>();
    }
    // The host double is a member of this fixture, so the global pointer is cleared before the
    // double is destroyed.
    ~ChatFixture() override { StoryHost::Set(nullptr); }

    // Builds the dialogue for `chapter` (the side story's number when one is chosen).
    void Build(int chapter) {
        // ISsidestory decides which number is set, so a test sets it before calling Build. The
        // number is in place before the template is instantiated, for components that read it as
        // they start.
        if (Common_Valuable::ISsidestory)
            Common_Valuable::choose_sidestoryid = chapter;
        else
            Common_Valuable::choose_chapter_id = chapter;
        auto source = engine::Template::Load("templates/ui/Chat_UI");
        ASSERT_TRUE(source);
        root = engine::Instantiate(*source, canvas);
        chat = Chat::Share();
        ASSERT_TRUE(chat);
        box = chat->chat_ui.get();
        ASSERT_TRUE(box);
        // Each Build points the host at the new box; otherwise follow-ups would still go to the
        // box of an earlier build.
        host.box = box;
        StoryHost::Set(&host);
        chat->SetStoryActions(&story);
        stepFrames(1);
    }

    // set_chat_part only selects the part; the click that follows shows its first line.
    void Open(int chapter, int part) {
        chat->set_chat_part(chapter, part);
        chat->Chat_Message_onClick();
    }

    // Steps until the line being typed is complete.
    void FinishTyping() {
        ASSERT_TRUE(runUntil([&] { return !box->showing; }, 30));
    }
    // Goes through the input driver rather than calling the click handler, so the button's state
    // and the pointer path are tested too.
    bool ClickBox() { return input.click(box->gameObject()->path()); }

    std::string Text() const { return box->Chat_Text->text; }
    // 0 means that the box holds no line.
    int Line() const { return box->UI_CD ? box->UI_CD->chat_id : 0; }
    int Part() const { return box->UI_CD ? box->UI_CD->part_id : 0; }
    // A reference, so a test can also write the saved position, in the form "chapter;part;line".
    static std::string& Position() { return Common_Valuable::ply_cur_GPState().current_chatdata; }

    static std::shared_ptr<ChatData> MakeLine(int part, int id, std::string text, int speaker = 3,
                                              int type = 1) {
        auto line = std::make_shared<ChatData>();
        line->part_id = part;
        line->chat_id = id;
        line->chat_type = type;
        line->chat_text = std::move(text);
        line->activeCharID = speaker;
        return line;
    }

    engine::GameObject* canvas = nullptr;
    engine::GameObject* root = nullptr;
    // Both pointers belong to the object tree under root: after root is destroyed they must not be
    // used until Build sets them again.
    Chat* chat = nullptr;
    Chat_UI* box = nullptr;
    RecordingChatHost host;
    RecordingStoryActions story;
    support::InputDriver input{*this};
};
