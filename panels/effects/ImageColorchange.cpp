/*
 * Fades a graphic's alpha up and down by a fixed step per Update, so the pace follows the frame
 * rate. TempColor holds the running value and replaces the graphic's whole colour, red, green and
 * blue included.
 */
#include "panels/effects/ImageColorchange.h"

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// An Image wins over a Text, and a RawImage is the last resort.
engine::Graphic* ImageColorchange::Target() const {
    if (auto* image = gameObject()->GetComponent<engine::Image>()) return image;
    if (auto* text = gameObject()->GetComponent<engine::Text>()) return text;
    return gameObject()->GetComponent<engine::RawImage>();
}

void ImageColorchange::Update() {
    if (stop) return;
    engine::Graphic* graphic = Target();
    if (!graphic) return;
    if (show) {
        TempColor.a += changespeed;
        graphic->color = TempColor;
        if (graphic->color.a >= 1) show = false;
    } else {
        TempColor.a -= changespeed;
        graphic->color = TempColor;
        if (graphic->color.a <= min) show = true;
    }
}

void ImageColorchange::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("changespeed", changespeed);
    r("min", min);
    r("stop", stop);
}
