#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/ChatData.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "story/ChatInterfaces.h"

namespace engine {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine
class Chat_Choose_Object;

// The dialogue's question panel: the question of a question part and up to five answers, free or
// priced in diamonds, with a one-second click guard after it shows and, for a timed question, the
// scene's countdown drawn as a bar that runs into the question's time-out actions.
class Chat_Choose_UI : public UGUI_Panel_UI_Control, public ChatQuestionPanel {
public:
    engine::Ref<engine::Text> Question_Text;
    // Answer n (1 to 5) is element n-1.
    std::vector<engine::Ref<Chat_Choose_Object>> Chooses;
    // The countdown bar's frame, and the bar whose fill shows the part of the time used.
    engine::Ref<engine::GameObject> Timer;
    engine::Ref<engine::Image> TimerBar;
    // Answer backgrounds: free, priced and not yet paid, chosen before.
    std::shared_ptr<engine::Sprite> Normal_Ans_Sprite, Diamond_Ans_Sprite, Selected_Ans_Sprite;
    float protime = 1;  // the click guard, in seconds

    // The question shown; none before the first.
    std::optional<ChatQuestionData> Data;
    bool showing = false;
    bool canclick = true;

    // ChatQuestionPanel
    void Set_Up(const ChatQuestionData& question) override;
    bool IsTimeLimit() const override { return isTimeLimit_; }
    void SetFinishTimer() override;

    bool GetIsTimeLimit() const { return isTimeLimit_; }
    void SetQuestion();
    // The answer was not paid for in this run (false once the server or a payment lists it).
    static bool IsDiamondUsed(std::int32_t thisPart_id, std::int32_t thisAns_id);
    void Finish_show();
    engine::Routine Protectedclick();

    // Counts the questions shown, so an answer's box can tell that its question is gone.
    std::uint64_t Shown() const { return shown_; }
    // Closes a payment or short-of-diamonds box an answer opened, unanswered.
    void CloseAnswerBox();
    void AnswerBoxOpened() { answerBoxOpen_ = true; }
    void AnswerBoxClosed() { answerBoxOpen_ = false; }
    bool AnswerBoxIsOpen() const { return answerBoxOpen_; }

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void OnDestroy() override;

protected:
    void Init() override;

private:
    void Update() override;
    void TimesUp();

    bool isTimeLimit_ = false;
    bool answerBoxOpen_ = false;
    std::uint64_t shown_ = 0;
    engine::Coroutine guard_;
};

ENGINE_REGISTER_COMPONENT(Chat_Choose_UI);
