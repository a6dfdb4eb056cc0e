#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

class QTEPanel;

// One scheduled target of a sequence: shown `time` seconds after the start, for its type's time.
class qtedata {
public:
    qtedata(float time, int type) : time_(time), type_(type) {}
    float GetTime() const { return time_; }
    int GetType() const { return type_; }

private:
    float time_;
    int type_;
};

// A tap target: shows up with a ring closing in on it and wants a tap once the ring has closed.
class QTEPanel_OnClickObject : public engine::Behaviour {
public:
    engine::Ref<QTEPanel> mother_panel;
    engine::Ref<engine::Button> qtebutton;
    engine::Ref<engine::Image> imagecolor;
    // Shows "OK" after a hit; sits in the holder, so it still shows once the target has gone.
    engine::Ref<engine::Text> result;
    engine::Ref<engine::GameObject> Circle;

    float showtime = 1.5f;
    float forwardTime = 0;
    bool showing = false;
    bool timer_process = false;
    float circleTransformSpeed = 0;
    static constexpr float defaultCircleScale = 3;
    engine::Ref<engine::RectTransform> objectTransform;
    // The miss shake the panel runs for this target, so the end of its sequence can stop it.
    engine::Coroutine shock;
    static constexpr float kLabelSeconds = 0.3f;
    static constexpr float kShockWait = 0.01f;
    static constexpr std::string_view processtimer_name = "process_timer";

    void StartShow(int type);
    void qtebutton_Onclick();
    void CircleTransform();
    void CircleClose();
    void TimesUpShow();
    engine::Routine showtext(std::string text);
    engine::Routine FailureShock();
    void SetImageSprite(const std::shared_ptr<engine::Sprite>& picture);
    void process_timer();
    // Set-up aids without a caller in the game.
    void startshow();
    void StartTimer();
    void stoptimer();
    bool timesup() const { return forwardTime > showtime; }
    float onClickTime() const { return showtime - forwardTime; }

    void reflect(engine::Reflector& r) override;
    void Start() override;

protected:
    void bindMethods(engine::MethodBinder& m) override;

private:
    void Update() override;
    bool bound_ = false;
};

// Timed tap sequences: targets show up on a schedule and must be tapped in the window at the end
// of their show time. A sequence is cleared when every target is resolved or its time is up, and
// lost when the hit points run out; it then fires its clear or lose triggers. The key names the
// sequence to run.
class QTEPanel : public OrganPanel {
public:
    std::vector<engine::Ref<QTEPanel_OnClickObject>> QTEButtonArray;
    engine::Ref<engine::GameObject> blocker;
    std::shared_ptr<engine::Sprite> waitingClick, missedClick;
    int defaultHP = 3;
    std::vector<std::string> qte_string;
    std::vector<float> totalTime;
    float onClickTime = 0.5f;
    std::vector<std::string> ClearTriggerid, LoseTriggerid;

    int qteIndex = 0;
    std::vector<qtedata> allqte;
    float tempTime = 0;
    bool timer_process = false;
    int init_no = 0;
    int clicked_no = 0;
    int hp = 0;
    bool qteing = false;
    bool clickEnded = false;
    static constexpr std::string_view oktext = "OK";
    static constexpr std::string_view failtext = "X";
    static constexpr std::string_view processTimer_name = "ProcessTimer";
    static constexpr float kTick = 0.05f;
    static constexpr float kHitGrace = 0.2f;
    static constexpr int kHitSound = 174;
    static constexpr int kMissSound = 12;

    void StartOrganAction() override { StartQTEPanel(); }
    void StartQTEPanel();
    void HandleResult(float time, QTEPanel_OnClickObject& target);
    void HandleFailure();
    void ProcessTimer();
    // Set-up aids without a caller in the game.
    void StartTimer();
    void StopTimer();
    void AddGamePlaySceneObject();

    // A schedule text read strictly; none when an entry is malformed.
    static std::optional<std::vector<qtedata>> ParseSchedule(std::string_view text);

    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
    void bindMethods(engine::MethodBinder& m) override;

private:
    void Update() override;
    void ShowNextTarget(int type);
    void ClearSequence();
    // Ends the targets' miss shakes and puts them back in place, so none hides a later target.
    void StopShakes();
    // Stops a running sequence's ticks and targets, so a restart never runs two clocks.
    void StopSequence();
    void Fire(const std::vector<std::string>& list, std::size_t index, std::string_view what);
};

ENGINE_REGISTER_COMPONENT(QTEPanel_OnClickObject);
ENGINE_REGISTER_COMPONENT(QTEPanel);
