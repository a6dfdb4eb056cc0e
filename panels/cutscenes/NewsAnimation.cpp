/*
 * Plays a news broadcast subtitle by subtitle, and types out a separate text one character at a
 * time. In the broadcast each tap plays one part, which shows the next subtitle, while Update
 * moves the headline ticker and flaps the reporter's mouth on its own clock. The last subtitle
 * also starts the ending, which reveals the logo, switches the panel off and fires the next
 * trigger list. The typed text likewise runs in its own coroutine and fires its list when done.
 */
#include "panels/cutscenes/NewsAnimation.h"

#include <cstddef>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "panels/cutscenes/CutsceneCounter.h"
#include "panels/cutscenes/CutsceneSound.h"

namespace {

// Part of each headline's text, so that it does not run into the one that follows.
const std::string kTickerGap(10, ' ');

// Accepts null, so optional pictures can be left out of the scene.
void ShowObject(engine::Component* part, bool on) {
    if (part) part->gameObject()->SetActive(on);
}

// The byte length of the UTF-8 character starting at `lead` (a stray byte counts as one).
std::size_t CharacterLength(unsigned char lead) {
    // Each test is only a lower bound, so the largest must come first: 0xE4 fails the first,
    // passes the second and gives 3.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

// ---- NewsAnimation

void NewsAnimation::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("newsreporter_mouth", newsreporter_mouth);
    r("newsreporter_namepicture", newsreporter_namepicture);
    r("newspictune", newspictune);
    r("Newssubtitle", Newssubtitle);
    r("news_content", news_content);
    r("Othernews", Othernews);
    r("othernews_content", othernews_content);
    r("startpoint", startpoint);
    r("endpoint", endpoint);
    r("continueclick_button", continueclick_button);
    r("LogoBackGround", LogoBackGround);
    r("Logomask", Logomask);
    r("LogoImage", LogoImage);
    r("next_trigger_id", next_trigger_id);
}

std::vector<std::string> NewsAnimation::AuthoringProblems() const {
    std::vector<std::string> out;
    // Parts 1 and 2 show the first two subtitles without looking at the count.
    if (news_content.size() < 3)
        out.push_back("news_content holds " + std::to_string(news_content.size()) +
                      " subtitle keys; a broadcast needs at least 3");
    if (Othernews.empty() || !Othernews.front()) out.push_back("Othernews gives no ticker text");
    if (othernews_content.empty()) out.push_back("othernews_content gives no headline");
    for (std::size_t i = 0; i < Othernews.size(); ++i)
        if (!Othernews[i]) out.push_back("Othernews[" + std::to_string(i) + "] is empty");
    // MoveTicker does nothing unless both points are set, so the headlines would stand still.
    if (!Othernews.empty() && (!startpoint || !endpoint))
        out.push_back("the ticker needs startpoint and endpoint");
    if (!Newssubtitle) out.push_back("Newssubtitle is not set");
    if (!Logomask && LogoBackGround) out.push_back("LogoBackGround is set but Logomask is not");
    return out;
}

void NewsAnimation::Init() {
    ShowObject(newspictune.get(), false);
    ShowObject(newsreporter_namepicture.get(), false);
    ShowObject(LogoBackGround.get(), false);
    if (continueclick_button) {
        // The listener holds a reference it can test, not a bare `this`, so a click that outlives
        // the panel does nothing.
        const engine::Ref<NewsAnimation> self = this;
        continueclick_button->onClick.AddListener([self] {
            if (self) self->continueclick_button_onclick();
        });
    }
    if (!Othernews.empty() && Othernews[0] && !othernews_content.empty())
        Othernews[0]->text = Common_Valuable::GetTextByKey(othernews_content[0]) + kTickerGap;
}

// The empty trigger means a tap only advances the broadcast and fires nothing.
void NewsAnimation::continueclick_button_onclick() { StartCoroutine(Play(std::string())); }

void NewsAnimation::Update() {
    timer += engine::Time::deltaTime();
    MoveTicker();
    // The mouth toggles at most once per `waittime`: the flag is raised at the end of one frame
    // and used up in the next. While nobody talks it stays raised, so the first toggle comes in
    // the first frame of talking.
    if (newsreporter_talking && mouth_check) {
        if (newsreporter_mouth) newsreporter_mouth->setEnabled(!newsreporter_mouth->enabled());
        mouth_check = false;
    }
    if (timer > waittime) {
        mouth_check = true;
        timer = 0;
    }
}

void NewsAnimation::MoveTicker() {
    if (Othernews.empty() || othernews_content.empty() || !startpoint || !endpoint) return;
    for (std::size_t i = 0; i < Othernews.size(); ++i) {
        engine::Text* text = Othernews[i].get();
        if (!text) continue;
        engine::Transform* moving = text->gameObject()->transform();
        // A fixed distance per frame, not scaled by the frame time.
        moving->Translate({-roundtext_speed, 0, 0});
        if (moving->localPosition().x > endpoint->localPosition().x) continue;
        // A text that has reached the end queues behind its predecessor, and the first one behind
        // the last. With the start at 1000, a predecessor at 300 that is 900 wide puts it at 1200;
        // one at -200 would give 700, so it goes to the start instead and never appears inside the
        // visible strip.
        const engine::Text* before = Othernews[i == 0 ? Othernews.size() - 1 : i - 1].get();
        const float x = before ? before->gameObject()->transform()->localPosition().x +
                                     before->rectTransform()->rect().width
                               : startpoint->localPosition().x;
        const engine::Vector3 start = startpoint->localPosition();
        if (x < start.x) {
            moving->setLocalPosition(start);
        } else {
            t = {x, start.y, 0};
            moving->setLocalPosition(t);
        }
        // The remainder keeps the index inside the list, and with three headlines the order is 0,
        // 1, 2, 0.
        const auto key = static_cast<std::size_t>(whichothernews_content) % othernews_content.size();
        text->text = Common_Valuable::GetTextByKey(othernews_content[key]) + kTickerGap;
        whichothernews_content = static_cast<int>(key + 1 == othernews_content.size() ? 0 : key + 1);
    }
}

void NewsAnimation::showtext(const std::string& key) {
    newsreporter_talking = true;
    if (Newssubtitle) Newssubtitle->text = Common_Valuable::GetTextByKey(key);
    // Each subtitle begins with the mouth showing, whichever way the last toggle left it.
    if (newsreporter_mouth) newsreporter_mouth->setEnabled(true);
}

engine::Routine NewsAnimation::PlayFull() {
    const int count = static_cast<int>(news_content.size());
    // A part replayed by a resume starts from the first subtitle; running past the keys ends the
    // broadcast rather than reading outside them.
    auto next = [this, count] {
        if (whichnews_content < count) showtext(news_content[static_cast<std::size_t>(whichnews_content)]);
        ++whichnews_content;
    };
    switch (animationPart) {
        case 1:
            whichnews_content = 0;
            if (Newssubtitle) Newssubtitle->fontSize = Common_Valuable::choose_Lan == Language::jp ? 48 : 72;
            next();
            ShowObject(newsreporter_namepicture.get(), true);
            animationPart = 2;
            break;
        case 2:
            next();
            if (newsreporter_namepicture && !newsreporter_namepicture->gameObject()->activeSelf())
                ShowObject(newsreporter_namepicture.get(), true);
            ShowObject(newspictune.get(), true);
            animationPart = 3;
            break;
        // Every part from 3 on lands here, and the subtitle index, not the part number, decides
        // the end. With five keys, parts 3 and 4 show the third and fourth subtitles; part 5 shows
        // the fifth, brings the index to 5 and starts the ending.
        default:
            next();
            ++animationPart;
            if (whichnews_content < count) break;
            newsreporter_talking = false;
            // The counter returns to 1 just below, so another tap during the ending would start
            // the broadcast over.
            if (continueclick_button) continueclick_button->setEnabled(false);
            animationPart = 1;
            whichnews_content = 0;
            StartCoroutine(NewsFinish2());
            break;
    }
    co_return;
}

engine::Routine NewsAnimation::NewsFinish2() {
    // Has to be a named local: it counts the ending for as long as this routine lives, where a
    // temporary would stop counting at once.
    const CutsceneCounter ending(this, &NewsAnimation::ending_);
    // Leaves the last subtitle up for a while, since the ending starts in the same play that shows
    // it.
    co_await engine::WaitForSeconds(3);
    if (!Common_Valuable::inTitleScene) {
        CutsceneSound::StopMusic();
        CutsceneSound::PlaySound(125);
    }
    if (LogoBackGround) {
        ShowObject(LogoBackGround.get(), true);
        engine::Vector2 size{0, 0};
        if (Logomask) Logomask->setSizeDelta(size);
        // Both sides must reach full size, and the width is the slower: 77 steps of 25 give 1925,
        // by which time the height is 1540.
        while (Logomask && (size.x < 1920 || size.y < 1080)) {
            size = {size.x + 25, size.y + 20};
            Logomask->setSizeDelta(size);
            co_await engine::WaitForSeconds(0.025f);
        }
        co_await engine::WaitForSeconds(3);
    }
    EndBroadcast();
}

engine::Routine NewsAnimation::NewsFinish() {
    const CutsceneCounter ending(this, &NewsAnimation::ending_);
    co_await engine::WaitForSeconds(3);
    ShowObject(LogoBackGround.get(), true);
    if (LogoImage) {
        // The logo grows from its current scale by at least one step, and stops as soon as either
        // axis reaches 1.
        do {
            const engine::Vector3 scale = LogoImage->localScale();
            LogoImage->setLocalScale({scale.x + 0.01f, scale.y + 0.01f, scale.z});
            co_await engine::WaitForSeconds(0.025f);
        } while (LogoImage && LogoImage->localScale().x < 1 && LogoImage->localScale().y < 1);
    }
    co_await engine::WaitForSeconds(3);
    EndBroadcast();
}

void NewsAnimation::EndBroadcast() {
    // Copied first so the list no longer depends on the panel once it is off. Firing comes last,
    // or a list that reopens this panel would have it switched off again.
    const std::string next = next_trigger_id;
    gameObject()->SetActive(false);
    FireTriggers(next);
}

// ---- PostNewsAnimation

void PostNewsAnimation::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("displayTextField", displayTextField);
    r("textKey", textKey);
    r("postTriggerID", postTriggerID);
}

engine::Routine PostNewsAnimation::PlayFull() {
    // The counter stays at 1, so each play types the text from the start. The part ends at once,
    // so the play's own trigger fires while the typing is only beginning.
    if (animationPart == 1) StartCoroutine(TypeText(Common_Valuable::GetTextByKey(textKey)));
    co_return;
}

// Takes the text by value because the routine outlives the call; a reference to the caller's
// temporary would dangle after the first wait.
engine::Routine PostNewsAnimation::TypeText(std::string text) {
    const CutsceneCounter writing(this, &PostNewsAnimation::writers_);
    std::string shown;
    // Whole characters: a character outside 16 bits never shows half of itself.
    for (std::size_t at = 0; at < text.size();) {
        // Capped at the bytes left, in case the text ends inside a character. A one-byte letter
        // followed by a three-byte one takes two steps, not four.
        const std::size_t length =
            std::min(CharacterLength(static_cast<unsigned char>(text[at])), text.size() - at);
        shown.append(text, at, length);
        at += length;
        if (displayTextField) displayTextField->text = shown;
        co_await engine::WaitForSeconds(typingInterval);
    }
    // Holds the finished text before the list fires; an empty text comes straight here.
    co_await engine::WaitForSeconds(2);
    FireTriggers(postTriggerID);
}
