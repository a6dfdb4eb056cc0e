/*
 * Rotates the title's banner pictures on a timer and sends a tap to a web link or to the shop.
 * ChangeBanner sets the picture and buttontype from the same entry and then books its own next
 * run, while BannerButton_OnClick decides by buttontype alone. The two must change together, or a
 * tap would act for a picture that is no longer shown. The links come from TitleLinks, and the
 * shop is opened through Title_Manager.
 */
#include "title/TitleBannerPanel.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "progression/SideStoryPanel_SideStoryItem.h"
#include "title/TitleLinks.h"
#include "title/Title_Manager.h"

void bannerobject::reflect(engine::Reflector& r) {
    r("s", s);
    r("type", type);
}

void TitleBannerPanel::Start() {
    seasonPreview = gameObject()->GetComponent<SideStoryPanel_SideStoryItem>();
    if (BannerButton) {
        engine::Ref<TitleBannerPanel> self(this);
        BannerButton->onClick.AddListener([self] {
            if (self) self->BannerButton_OnClick();
        });
    }
    // Picture and tap start out as a pair without touching BO, so the button already works before
    // the first change.
    b_index = kFirstIndex;
    buttontype = kShop;
    Invoke("ChangeBanner", kFirstChange);
}

void TitleBannerPanel::ChangeBanner() {
    if (BO.empty()) {
        engine::Log::warning("title banner: no banners to rotate; the first picture stays");
        return;
    }
    // Past the end wraps to the first: fewer banners than the first index show banner 0 first.
    ++b_index;
    // With 8 banners the first change goes from 5 to 6 and shows BO[6]; with 6 banners, 6 is past
    // the end and BO[0] comes up.
    if (b_index < 0 || b_index >= static_cast<int>(BO.size())) b_index = 0;
    if (BannerImage) BannerImage->sprite = BO[b_index].s;
    buttontype = BO[b_index].type;
    Invoke("ChangeBanner", kChangeEvery);
}

void TitleBannerPanel::BannerButton_OnClick() {
    switch (buttontype) {
        case 1:
        case 2:
        case 3:
        case 4:
        // Types count from 1 and the array from 0, so type 3 opens bannerLinks[2].
        case 5: OpenWebpage(TitleLinks::Current().bannerLinks[buttontype - 1]); break;
        case 6:
        case 7:
            if (Title_Manager* title = Title_Manager::Share())
                title->ShopButton_OnClick(title->MainTitle_Panel.get());
            break;
        default: break;
    }
}

void TitleBannerPanel::OpenWebpage(std::string_view url) {
    if (url.empty()) return engine::Log::warning("title banner: no link set for this banner");
    engine::Application::OpenURL(url);
}

engine::Routine TitleBannerPanel::OpenFacebookPage() {
    engine::Application::OpenURL(TitleLinks::Current().fbAppLink);
    co_await engine::WaitForSeconds(1);
    if (leftApp)
        leftApp = false;
    else
        engine::Application::OpenURL(TitleLinks::Current().fbLink);
}

void TitleBannerPanel::OnApplicationPause(bool) { leftApp = true; }

void TitleBannerPanel::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("BO", BO);
    r("BannerImage", BannerImage);
    r("BannerButton", BannerButton);
}

void TitleBannerPanel::bindMethods(engine::MethodBinder& m) {
    Behaviour::bindMethods(m);
    // This name must match the string passed to Invoke in Start and ChangeBanner.
    m("ChangeBanner", &TitleBannerPanel::ChangeBanner);
}
