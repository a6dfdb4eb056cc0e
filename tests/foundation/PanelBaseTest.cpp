/*
 * Checks how panels open, close and hand over to one another. Opening and closing switch the
 * enabled state of the panel's texts, pictures and buttons and leave the object itself active, so
 * most checks look at components and not at activeSelf. The fixture builds panels with one part of
 * each kind plus an inactive child, and a counting subclass records the calls to Init and Show.
 * The last tests cover background scaling and the menu drawer's animator flag.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/media/Animator.h"
#include "engine/media/AnimatorController.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// Stands in for a real panel: the overrides only count, so a test can tell a repeated show from
// none at all.
class CountingPanel : public UGUI_Panel_UI_Control {
public:
    int inits = 0;
    int shows = 0;
    void Show() override { ++shows; }

protected:
    void Init() override { ++inits; }
};

// A canvas 2160 wide holding panels with a text, a picture, a raw picture, a button and one
// inactive child each.
class PanelBase : public support::EngineFixture {
protected:
    PanelBase() {
        Screen::setResolution(2160, 1920);
        canvas = GameObject::Create("Canvas");
        canvas->UseRectTransform();
        canvas->AddComponent<Canvas>();
        stepFrames(1);
    }

    CountingPanel* panel(std::string name) {
        GameObject* root = GameObject::Create(std::move(name), canvas);
        root->UseRectTransform();
        auto* p = root->AddComponent<CountingPanel>();
        GameObject::Create("Title", root)->AddComponent<Text>();
        GameObject::Create("Icon", root)->AddComponent<Image>();
        GameObject::Create("Raw", root)->AddComponent<RawImage>();
        GameObject::Create("OK", root)->AddComponent<Button>();
        // The text is added while the child is active and keeps its enabled flag when the child is
        // switched off; that flag is what the tests read later.
        GameObject* hidden = GameObject::Create("Hidden", root);
        hidden->AddComponent<Text>();
        hidden->SetActive(false);
        return p;
    }

    template <class T>
    static bool on(const UGUI_Panel_UI_Control* p, const char* child) {
        // Reads the component's own flag, which does not depend on whether its object is active.
        // The child and the part must exist, as neither is checked for null.
        return p->gameObject()->FindChild(child)->GetComponent<T>()->enabled();
    }
    static void expectParts(const UGUI_Panel_UI_Control* p, bool text, bool picture, bool raw, bool button) {
        EXPECT_EQ(on<Text>(p, "Title"), text);
        EXPECT_EQ(on<Image>(p, "Icon"), picture);
        EXPECT_EQ(on<RawImage>(p, "Raw"), raw);
        EXPECT_EQ(on<Button>(p, "OK"), button);
    }

    GameObject* canvas;
};

TEST_F(PanelBase, OpenAndCloseSwitchThePartsOfActiveObjectsAndKeepTheObjectActive) {
    CountingPanel* p = panel("Bag");
    EXPECT_EQ(p->inits, 1);
    EXPECT_FALSE(p->IsOpen()) << "an active panel that was never opened is not open";

    p->Close();
    expectParts(p, false, false, false, false);
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_TRUE(on<Text>(p, "Hidden")) << "an inactive child keeps its parts";

    p->Open();
    expectParts(p, true, true, true, true);
    EXPECT_TRUE(p->IsOpen());
    EXPECT_EQ(p->shows, 1);

    // Differs from Close in one part: the Image stays enabled while text, raw picture and button
    // go off. The panel still counts as closed.
    p->invenClose();
    expectParts(p, false, true, false, false);
    EXPECT_FALSE(p->IsOpen());

    // Switched off by hand while its object is inactive. Open passes over inactive objects, so the
    // text is still off once the child is activated.
    p->gameObject()->FindChild("Hidden")->GetComponent<Text>()->setEnabled(false);
    p->Open();
    p->gameObject()->FindChild("Hidden")->SetActive(true);
    EXPECT_FALSE(on<Text>(p, "Hidden")) << "activated later, the child shows its old state";
}

TEST_F(PanelBase, OpenActivatesAnInactivePanelAndShowsItsClosedParts) {
    CountingPanel* p = panel("Map");
    // Closed before it is deactivated, so Open has two things to undo: the inactive object and the
    // disabled parts.
    p->Close();
    p->gameObject()->SetActive(false);
    p->Open();
    EXPECT_TRUE(p->gameObject()->activeSelf());
    expectParts(p, true, true, true, true);
    EXPECT_EQ(p->inits, 1) << "Init runs once, at the first activation";
    EXPECT_EQ(p->shows, 1);
}

TEST_F(PanelBase, SwitchUIClosesUnlessAskedForItsOwnStateThenOpensTheNext) {
    CountingPanel* a = panel("A");
    CountingPanel* b = panel("B");
    a->Close();
    b->Close();

    a->SwitchUI(nullptr);  // closed to none: nothing happens
    EXPECT_EQ(a->shows, 0);
    expectParts(a, false, false, false, false);

    a->Open();
    a->SwitchUI(a);  // open to itself: shown again without a close
    // One show from Open and one from SwitchUI; a close in between is not needed when the panel is
    // asked for itself.
    EXPECT_EQ(a->shows, 2);
    EXPECT_TRUE(a->IsOpen());

    // Handing over to another panel does both halves in one call: a closes with all its parts and
    // b opens.
    a->SwitchUI(b);
    EXPECT_FALSE(a->IsOpen());
    expectParts(a, false, false, false, false);
    EXPECT_TRUE(b->IsOpen());
    expectParts(b, true, true, true, true);

    // From open, a null target means close and open nothing, unlike the closed case above, where
    // the same call changes nothing.
    b->SwitchUI(nullptr);
    EXPECT_FALSE(b->IsOpen());
}

TEST_F(PanelBase, FinishButtonClosesByDefault) {
    CountingPanel* p = panel("Notice");
    p->Open();
    p->FinishButton_OnClick();
    EXPECT_FALSE(p->IsOpen());
    expectParts(p, false, false, false, false);
}

TEST_F(PanelBase, ResizePanelBackgroundScalesToTheCanvasWidth) {
    CountingPanel* p = panel("Shop");
    GameObject* bg = GameObject::Create("BG", p->gameObject());
    bg->UseRectTransform()->setSizeDelta({1080, 600});
    auto* picture = bg->AddComponent<Image>();

    // A null picture is accepted and leaves the scale at one.
    p->ResizePanelBackground(nullptr);
    EXPECT_EQ(bg->transform()->localScale(), Vector3::one());

    p->ResizePanelBackground(picture);
    // The canvas is 2160 wide and the picture 1080, so x and y both become 2160 / 1080 = 2; z is
    // set to 0.
    EXPECT_EQ(bg->transform()->localScale(), (Vector3{2, 2, 0}));
}

TEST_F(PanelBase, MenuButtonSlidesTheDrawerTheOtherWayUnlessClosing) {
    auto controller = std::make_shared<AnimatorController>();
    // The animator needs a Bool parameter of this name, since the menu's change is read back
    // through GetBool("open").
    controller->parameters.push_back({"open", AnimatorController::ParameterType::Bool, 0});
    controller->states.push_back({"Closed"});
    GameObject* go = GameObject::Create("Menu", canvas);
    auto* anim = go->AddComponent<Animator>();
    anim->setController(controller);
    auto* menu = go->AddComponent<Menu_UI>();
    menu->anim = anim;

    // The argument is the drawer's present state, and the animator gets its opposite: false opens
    // it, true shuts it. The opened field takes the argument itself, so it is true after the
    // second call although the flag is false.
    menu->PanelButton_OnClick(false);
    EXPECT_TRUE(anim->GetBool("open"));
    menu->PanelButton_OnClick(true);
    EXPECT_FALSE(anim->GetBool("open"));
    EXPECT_TRUE(menu->opened);

    // While closing, the flag no longer flips: false would otherwise open the drawer, but it stays
    // shut.
    menu->isClosing = true;
    menu->PanelButton_OnClick(false);
    EXPECT_FALSE(anim->GetBool("open"));
    EXPECT_FALSE(menu->opened);
}

}  // namespace
