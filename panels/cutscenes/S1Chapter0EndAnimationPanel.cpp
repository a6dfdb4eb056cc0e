/*
 * Steps a figure and two effect layers through picture frames, one part per call of PlayFull. The
 * figure is driven through Frame, which also keeps the time; Swing chains five such frames after
 * firing the sound. The layers change without a wait of their own, so they switch together with
 * the figure frame set just before. The part counter moves on only once a part has run to its end.
 */
#include "panels/cutscenes/S1Chapter0EndAnimationPanel.h"

#include "engine/GameObject.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "story/GamePlay_SceneChange_Manager.h"

namespace {

constexpr float kFrameSeconds = 0.08f;  // s
constexpr int kParts = 5;

}  // namespace

void S1Chapter0EndAnimationPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("humanimage_v2", humanimage_v2);
    r("humantexture", humantexture);
    r("dushimage_v2", dushimage_v2);
    r("dushimage2_v2", dushimage2_v2);
    r("dushtexture", dushtexture);
    r("soundTrigger", soundTrigger);
}

void S1Chapter0EndAnimationPanel::Init() {
    if (GamePlay_SceneChange_Manager::Share()) Scale_Content();
}

std::vector<std::string> S1Chapter0EndAnimationPanel::AuthoringProblems() const {
    std::vector<std::string> problems;
    // An empty slot in the list counts as missing, so four entries with one unset are reported as
    // 3 of 4.
    auto check = [&problems](const auto& frames, const char* field) {
        std::size_t given = 0;
        for (const auto& frame : frames) given += frame ? 1 : 0;
        if (frames.size() < kFrames || given < frames.size())
            problems.push_back(std::string(field) + " holds " + std::to_string(given) + " frames of the " +
                               std::to_string(kFrames) + " it needs");
    };
    check(humantexture, "humantexture");
    check(dushtexture, "dushtexture");
    return problems;
}

void S1Chapter0EndAnimationPanel::ShowLayer(engine::RawImage* layer, std::size_t frame) {
    if (layer && frame < dushtexture.size()) layer->texture = dushtexture[frame];
}

engine::Routine S1Chapter0EndAnimationPanel::Frame(std::size_t figure, bool wait) {
    if (humanimage_v2 && figure < humantexture.size()) humanimage_v2->texture = humantexture[figure];
    if (wait) co_await engine::WaitForSeconds(kFrameSeconds);
}

// Takes five frame times, 0.4 s in all, and leaves the figure on frame 2; the caller chooses the
// resting frame.
engine::Routine S1Chapter0EndAnimationPanel::Swing() {
    FireTriggers(soundTrigger);
    for (std::size_t figure : {2u, 1u, 0u, 1u, 2u}) co_await Frame(figure);
}

engine::Routine S1Chapter0EndAnimationPanel::PlayFull() {
    // The part is copied before the first wait, so the next part follows from the one played here
    // even if the counter changes meanwhile.
    const int part = animationPart;
    switch (part) {
        case 1: co_await Frame(3, false); break;
        case 2:
            FireTriggers(soundTrigger);
            // Frame 1 is held for three frame times here (0.24 s), where Swing would go on to
            // frame 0.
            for (std::size_t figure : {2u, 1u, 1u, 1u, 2u}) co_await Frame(figure);
            co_await Frame(3, false);
            ShowLayer(dushimage_v2.get(), 0);
            break;
        case 3:
        case 4:
        case 5: {
            // Parts 3 to 5 step the second layer to the frame the first just showed, and the first on.
            const auto layer = static_cast<std::size_t>(part - 3);
            // Part 5, for example, has layer 2: the second image gets frame 2 after the first
            // swing, the first image gets frame 3 after the other.
            co_await Swing();
            ShowLayer(dushimage2_v2.get(), layer);
            co_await Frame(3);
            co_await Swing();
            co_await Frame(3, false);
            ShowLayer(dushimage_v2.get(), layer + 1);
            break;
        }
        // An unknown part leaves the counter as it is.
        default: co_return;
    }
    animationPart = part == kParts ? 1 : part + 1;
}
