/*
 * Closing the chapter list only deactivates its root object, and an unset root makes the call do
 * nothing.
 */
#include "panels/helpers/chapter_anim.h"

#include "engine/GameObject.h"
#include "engine/media/Animator.h"
#include "engine/ui/Slider.h"

void chapter_anim::reflect(engine::Reflector& r) {
    r("anim", anim);
    r("chapter", chapter);
    r("Allchapter", Allchapter);
    r("chapterscroll", chapterscroll);
}

void chapter_anim::closechapter() {
    if (Allchapter) Allchapter->SetActive(false);
}
