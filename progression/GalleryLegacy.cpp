/*
 * Shows or locks single gallery pictures and returns a whole opened gallery to its place. Setup
 * gives a picture its sprite and decides whether a click reacts; gallery_return::click later moves
 * the children of `current_gallery` under `target_gallery`, using each picture's own `daulfy` for
 * its position.
 */
#include "progression/GalleryLegacy.h"

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "foundation/Common_Resources.h"
#include "progression/GalleryPanel.h"

void gallery_show::reflect(engine::Reflector& r) {
    r("parents", parents);
    r("daulfy", daulfy);
    r("target", target);
    r("leave", leave);
    r("backbutton", backbutton);
    r("lockimage", lockimage);
    r("gallery_id", gallery_id);
    r("show", show);
}

void gallery_show::Setup(Story s, int id, bool shown) {
    engine::Log::info("GALLERY SHOW ID : " + std::to_string(id));
    gallery_story = s;
    gallery_id = id;
    // Kept for click(), which ignores a locked picture.
    show = shown;
    engine::Image* picture = gameObject()->GetComponent<engine::Image>();
    if (shown) {
        if (picture) picture->sprite = Common_Resources::Get_CGSprite(s, id);
        if (lockimage) lockimage->SetActive(false);
    } else {
        // Dropping the sprite keeps a picture that was shown before from remaining behind the
        // lock.
        if (picture) picture->sprite = nullptr;
        if (lockimage) lockimage->SetActive(true);
    }
}

void gallery_show::click() {
    if (show && leave) leave->SetActive(true);
}

void gallery_return::reflect(engine::Reflector& r) {
    r("current_gallery", current_gallery);
    r("target_gallery", target_gallery);
    r("backbutton", backbutton);
}

void gallery_return::click() {
    if (current_gallery && target_gallery) {
        // Moving a child changes the list: take them first.
        std::vector<engine::GameObject*> pictures;
        for (int i = 0; i < current_gallery->childCount(); ++i)
            pictures.push_back(current_gallery->GetChild(i));
        for (engine::GameObject* picture : pictures) {
            engine::Transform* at = picture->transform();
            // The parent changes first, because the scale and position set next are local and so
            // relative to the new parent.
            at->SetParent(target_gallery->transform(), false);
            at->setLocalScale({1, 1, 1});
            // A child without gallery_show has no stored home; it is still moved and rescaled, but
            // gets no position.
            if (auto* home = picture->GetComponent<gallery_show>()) at->setLocalPosition(home->daulfy);
            const engine::Vector3 world = at->position();
            engine::Log::info("gallery: " + picture->name + " back at " + std::to_string(world.x) + ", " +
                              std::to_string(world.y) + ", " + std::to_string(world.z));
        }
    }
    // The views are switched even if one of the galleries is unset and no picture was moved.
    if (backbutton) backbutton->SetActive(true);
    gameObject()->SetActive(false);
    if (current_gallery) current_gallery->SetActive(false);
}
