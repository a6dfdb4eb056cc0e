/*
 * Two components swap a background's sprite for a random one from a list. One works from a timer
 * that a request can cut short; the other answers requests only and holds further ones back until
 * the clock reaches a multiple of five seconds. Both draw through Show, which copes with an empty
 * list or a missing background.
 */
#include "panels/effects/PictureChangers.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/media/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "foundation/DateTimeWithZoneHK.h"

namespace {

// Shows picture `index` of `pictures` in `background`. Without pictures, or without a background to
// show them in, nothing changes (said once).
bool Show(const std::vector<std::shared_ptr<engine::Sprite>>& pictures, engine::Image* background, int index,
          engine::Behaviour& owner, bool& warned) {
    // Tested before the lookup below, because for an empty list the callers' random index points
    // at nothing.
    if (pictures.empty() || !background) {
        if (!warned)
            engine::Log::warning(owner.gameObject()->name + ": a picture changer " +
                                 (pictures.empty() ? "without pictures" : "without a background") +
                                 " does nothing");
        warned = true;
        return false;
    }
    background->sprite = pictures[static_cast<std::size_t>(index)];
    return true;
}

// Signed on purpose for the callers: an empty list gives -1 after subtracting one, where an
// unsigned size would wrap to a huge number.
int Count(const std::vector<std::shared_ptr<engine::Sprite>>& pictures) {
    return static_cast<int>(pictures.size());
}

}  // namespace

void C7cam::Update() {
    timer += engine::Time::deltaTime();
    // A request skips the wait and also restarts the timer. With a changetime of 0 the picture is
    // drawn anew on every Update.
    if (timer < changetime && !change) return;
    timer = 0;
    ChangeImage();
    change = false;
}

void C7cam::ChangeImage() {
    i = engine::Random::Range(0, Count(imagearr));
    Show(imagearr, Background.get(), i, *this, warned_);
}

void C7cam::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("imagearr", imagearr);
    r("Background", Background);
    r("changetime", changetime);
    r("change", change);
}

void AutoChangeSprite::Start() {
    // The last picture is never picked; with one picture, that one shows.
    Show(Recycle_Sprite, Background.get(), engine::Random::Range(0, Count(Recycle_Sprite) - 1), *this,
         warned_);
    if (Ani) Ani->Play("ChangeSprite");
}

// A request made while `changing` is set stays pending. After a change at second 12, one made at
// 13 waits: an Update at second 15 clears the flag, and the next Update swaps the picture.
void AutoChangeSprite::Update() {
    if (change && !changing) {
        change = false;
        ChangeImage();
    } else if (DateTimeWithZoneHK::Now().Second() % 5 == 0) {
        changing = false;
    }
}

void AutoChangeSprite::ChangeImage() {
    changing = true;
    i = engine::Random::Range(0, Count(Recycle_Sprite) - 1);
    Show(Recycle_Sprite, Background.get(), i, *this, warned_);
}

void AutoChangeSprite::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("Ani", Ani);
    r("Background", Background);
    r("Recycle_Sprite", Recycle_Sprite);
    r("change", change);
}
