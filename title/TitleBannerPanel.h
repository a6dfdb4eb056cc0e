#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Button;
class Image;
struct Sprite;
class Reflector;
}  // namespace engine
class SideStoryPanel_SideStoryItem;

// One banner of the rotation: its picture and what a tap on it does.
struct bannerobject {
    std::shared_ptr<engine::Sprite> s;
    int type = 0;

    void reflect(engine::Reflector& r);
};

// The main menu's banner: rotates its pictures; a tap opens the shop or an outside link.
class TitleBannerPanel : public engine::Behaviour {
public:
    static constexpr float kFirstChange = 5;
    static constexpr float kChangeEvery = 4;
    // The banner the scene shows at first counts as this index, with the shop as its tap.
    static constexpr int kFirstIndex = 5;
    static constexpr int kShop = 6;

    // The side-story item on the banner's own object, taken at start-up (none when it has none).
    engine::Ref<SideStoryPanel_SideStoryItem> seasonPreview;
    std::vector<bannerobject> BO;
    engine::Ref<engine::Image> BannerImage;
    engine::Ref<engine::Button> BannerButton;
    bool leftApp = false;
    int b_index = 0;
    int buttontype = 1;

    void ChangeBanner();
    void BannerButton_OnClick();
    void OpenWebpage(std::string_view url);
    // The series' page in its app when the app takes over within a second, else in the browser.
    engine::Routine OpenFacebookPage();

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void reflect(engine::Reflector& r) override;

protected:
    void bindMethods(engine::MethodBinder& m) override;
};

ENGINE_REGISTER_COMPONENT(TitleBannerPanel);
