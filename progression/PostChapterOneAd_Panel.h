#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

// The offer shown once after the first chapter: two package tiles (which say the package is owned),
// the way to the shop and an exit.
class PostChapterOneAd_Panel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Button> packageA_Button, packageB_Button, shop_Button, Exit_Button;

    void PackageA_OnClick();
    void PackageB_OnClick();
    void ShopButtonOnClick();

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(PostChapterOneAd_Panel);
