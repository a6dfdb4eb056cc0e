#include "engine/terminal/ScreenReading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine::terminal {
namespace {

// A control covering more of the screen than this is a surface (a dialogue box, a tap-anywhere
// area): its texts are read as the screen's, not as its label.
constexpr float kSurfaceShare = 0.15f;
constexpr float kRowPixels = 24;
// Between the texts of one label.
constexpr std::string_view kLabelJoin = " · ";

std::string Readable(std::string_view name);
std::string ReadableName(const GameObject& object);

struct Drawn {
    Graphic* graphic;
    int order;
    int index;
};

// The rectangle of `object` in screen pixels; none without a RectTransform on a canvas.
bool ScreenRect(const GameObject& object, Rect& out) {
    const auto* rt = object.rectTransform();
    auto* canvas = rt ? object.GetComponentInParent<Canvas>() : nullptr;
    if (!canvas) return false;
    const Rect world = rt->worldRect();
    const Vector2 a = canvas->CanvasWorldToScreen(Vector3(world.min()));
    const Vector2 b = canvas->CanvasWorldToScreen(Vector3(world.max()));
    out = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    return true;
}

bool OnScreen(const Rect& r) {
    return r.x + r.width > 0 && r.y + r.height > 0 && r.x < static_cast<float>(Screen::width()) &&
           r.y < static_cast<float>(Screen::height());
}

bool PointOnScreen(Vector2 p) {
    return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(Screen::width()) &&
           p.y <= static_cast<float>(Screen::height());
}

bool Inside(const GameObject* object, const GameObject* ancestor) {
    for (const GameObject* o = object; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// The panel a control is on: the object just below its root canvas, by the game's name for it.
std::string PanelOf(const GameObject& object, const ScreenNames& panelNameOf) {
    const Canvas* canvas = object.GetComponentInParent<Canvas>();
    const Canvas* root = canvas ? const_cast<Canvas*>(canvas)->rootCanvas() : nullptr;
    const GameObject* top = root ? root->gameObject() : nullptr;
    const GameObject* panel = &object;
    while (panel->parent() && panel->parent() != top) panel = panel->parent();
    if (std::string named = panelNameOf ? panelNameOf(*panel) : std::string(); !named.empty()) return named;
    return ReadableName(*panel);
}

bool Interactable(const GameObject& object) {
    if (!ui::groupsAllowInteraction(object)) return false;
    for (const auto* s : object.GetComponents<Selectable>())
        if (s->isActiveAndEnabled() && !s->IsInteractable()) return false;
    return true;
}

bool Visible(const Graphic& g) { return g.color.a * ui::groupAlpha(*g.gameObject()) > 0.01f; }

std::string Trimmed(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    const auto from = text.find_first_not_of(' ');
    if (from == std::string::npos) return {};
    return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

// A count or a clock alone on the screen ("3", "12:05") says nothing without the picture beside it:
// its name does. On a key it is the key's label.
bool NeedsName(std::string_view text) {
    for (const char c : text)
        if (!(c >= '0' && c <= '9') && c != ':' && c != '/' && c != '.' && c != ' ' && c != '-' && c != '+')
            return false;
    return true;
}

// An object's name as words a person reads: "AddKeyButton" and "Add_Key_Button" read "add key";
// the words that only say what kind of object it is, and bare numbers beside words, are left out.
std::string Readable(std::string_view name) {
    std::vector<std::string> words(1);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '_' || c == ' ' || c == '-' || c == '#') {
            if (!words.back().empty()) words.emplace_back();
            continue;
        }
        const bool upper = c >= 'A' && c <= 'Z';
        const char before = i > 0 ? name[i - 1] : ' ';
        const bool after = i + 1 < name.size() && name[i + 1] >= 'a' && name[i + 1] <= 'z';
        // A capital starts a word after a small letter, and ends a run of capitals before a small one.
        if (upper && !words.back().empty() &&
            ((before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z' && after)))
            words.emplace_back();
        words.back() += lower(c);
    }
    static const std::set<std::string, std::less<>> kKinds = {"button", "btn",    "ui",  "panel", "image",
                                                              "text",   "object", "obj", "img"};
    std::string kept, numbers;
    for (const std::string& word : words) {
        if (word.empty() || kKinds.contains(word)) continue;
        const bool number = word.find_first_not_of("0123456789") == std::string::npos;
        std::string& into = number ? numbers : kept;
        into += (into.empty() ? "" : " ") + word;
    }
    return kept.empty() ? numbers : kept;
}

// The readable name of the object, or of the nearest object above it with one ("Text" alone says
// nothing; its parent "Gold" does).
std::string ReadableName(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (std::string name = Readable(o->name); !name.empty()) return name;
    return object.name;
}

std::string Bar(float fill) {
    const int cells = std::clamp(static_cast<int>(std::lround(fill * 10)), 0, 10);
    return "[" + std::string(static_cast<std::size_t>(cells), '#') +
           std::string(static_cast<std::size_t>(10 - cells), '-') + "]";
}

// Where the object stands in the layout as it is: its rectangle on the screen, or its position.
Rect LaidOutRect(const GameObject& spot) {
    Rect r;
    if (ScreenRect(spot, r)) return r;
    const Vector2 at = spot.transform()->position().xy();
    return {at.x, at.y, 0, 0};
}

// The game's name for a control, then the texts of its label the name does not already say (a
// count beside it: "Skip tickets · 1"; its number in it: "Branch 11", not "Branch 11 · 11").
std::string NamedLabel(std::string named, std::string_view label) {
    std::string rest;
    for (std::size_t at = 0; at < label.size();) {
        const auto end = std::min(label.find(kLabelJoin, at), label.size());
        const std::string_view part = label.substr(at, end - at);
        at = end + kLabelJoin.size();
        if (part.empty() || (NeedsName(part) && named.find(part) != std::string::npos)) continue;
        rest += std::string(kLabelJoin) + std::string(part);
    }
    return named + rest;
}

}  // namespace

Vector2 PressPoint(const GameObject& spot) { return SpotRect(spot).center(); }

Vector2 VisiblePoint(const GameObject& spot) {
    const Rect r = SpotRect(spot);
    if (PointerGesture::Lands(spot, r.center())) return r.center();
    for (const float y : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f})
        for (const float x : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f}) {
            const Vector2 at{r.x + x * r.width, r.y + y * r.height};
            if (PointOnScreen(at) && PointerGesture::Lands(spot, at)) return at;
        }
    return r.center();
}

Rect SpotRect(const GameObject& spot) {
    // Where the object stands now, after any layout its last changes call for.
    UiSystem::ensure().layout();
    return LaidOutRect(spot);
}

ScreenReading ReadScreen(const ScreenNames& nameOf, const ScreenNames& panelNameOf,
                         const ScreenNotesOf& notesOf) {
    ScreenReading reading;
    reading.scene = SceneManager::GetActiveSceneName();
    UiSystem& ui = UiSystem::ensure();
    ui.layout();
    std::vector<Drawn> drawn;
    ui.forEachGraphic([&](Behaviour& control, int index) {
        auto& g = static_cast<Graphic&>(control);
        Canvas* canvas = g.canvas();
        if (!g.isActiveAndEnabled() || !canvas || !canvas->isActiveAndEnabled() || !g.rectTransform()) return;
        drawn.push_back({&g, canvas->effectiveSortingOrder(), index});
    });
    std::stable_sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });

    // What the hit test hands a press at each raycast target's centre.
    EventSystem* events = EventSystem::current();
    std::map<const GameObject*, std::size_t> found;
    // What a press on this object could reach: the objects at or above it with a handler.
    auto handlersOf = [](GameObject* object) {
        return std::array<GameObject*, 5>{
            FindHandlerObject<PointerDownHandler>(object), FindHandlerObject<PointerClickHandler>(object),
            FindHandlerObject<DragHandler>(object), FindHandlerObject<BeginDragHandler>(object),
            FindHandlerObject<DropHandler>(object)};
    };
    for (const Drawn& d : drawn) {
        Graphic& g = *d.graphic;
        GameObject* object = g.gameObject();
        Rect r;
        if (!g.raycastTarget || !ui::groupsBlockRaycasts(*object)) continue;
        // The hit test is the costly part: only asked where a press could reach something not yet found.
        const auto handlers = handlersOf(object);
        if (std::all_of(handlers.begin(), handlers.end(),
                        [&](GameObject* h) { return !h || found.contains(h); }))
            continue;
        if (!ScreenRect(*object, r)) continue;
        const Vector2 at = r.center();
        if (!PointOnScreen(at)) continue;
        GameObject* top = events->RaycastTop(at);
        if (!top) continue;
        GameObject* press = FindHandlerObject<PointerDownHandler>(top);
        if (!press) press = FindHandlerObject<PointerClickHandler>(top);
        GameObject* drag = FindHandlerObject<DragHandler>(top);
        if (!drag) drag = FindHandlerObject<BeginDragHandler>(top);
        GameObject* drop = FindHandlerObject<DropHandler>(top);
        for (GameObject* target : {press, drag, drop}) {
            if (!target || !Inside(object, target) || found.contains(target) || !Interactable(*target))
                continue;
            found[target] = reading.reachable.size();
            reading.reachable.push_back({target, object, {}, target == drag});
        }
    }

    ScreenNotes notes = notesOf ? notesOf() : ScreenNotes{};
    for (Reachable& r : notes.reachable) {
        if (!r.target || !r.spot || found.contains(r.target.get())) continue;
        found[r.target.get()] = reading.reachable.size();
        reading.reachable.push_back(std::move(r));
    }

    // Texts and bars: a small reachable control's texts are its label.
    const float screenArea = static_cast<float>(Screen::width()) * static_cast<float>(Screen::height());
    auto labelOwner = [&](const GameObject* object) -> Reachable* {
        for (const GameObject* o = object; o; o = o->parent()) {
            const auto at = found.find(o);
            if (at == found.end()) continue;
            Rect r;
            if (ScreenRect(*o, r) && r.width * r.height > kSurfaceShare * screenArea) return nullptr;
            return &reading.reachable[at->second];
        }
        return nullptr;
    };
    std::vector<ScreenReading::Line> lines;
    for (const Drawn& d : drawn) {
        Graphic& g = *d.graphic;
        Rect r;
        if (!Visible(g) || !ScreenRect(*g.gameObject(), r) || !OnScreen(r)) continue;
        std::string shown;
        std::string panel = PanelOf(*g.gameObject(), panelNameOf);
        if (auto* text = dynamic_cast<Text*>(&g)) {
            shown = Trimmed(text->supportRichText ? StripRichText(text->text) : text->text);
        } else if (auto* image = dynamic_cast<Image*>(&g); image && image->type == Image::Type::Filled) {
            shown = ReadableName(*g.gameObject()) + " " + Bar(image->fillAmount());
        }
        if (shown.empty()) {
            lines.push_back({std::move(panel), {}});
            continue;
        }
        if (Reachable* owner = labelOwner(g.gameObject())) {
            owner->label += (owner->label.empty() ? "" : std::string(kLabelJoin)) + shown;
            continue;
        }
        if (NeedsName(shown)) {
            // A number on a control a box now covers reads by the control's name ("Branch 11"), as it
            // did when it could be pressed.
            std::string named;
            for (const GameObject* o = g.gameObject(); o && named.empty() && nameOf; o = o->parent())
                named = nameOf(*o);
            shown = named.empty() ? ReadableName(*g.gameObject()) + ": " + shown
                                  : NamedLabel(std::move(named), shown);
        }
        lines.push_back({std::move(panel), std::move(shown)});
    }
    for (auto& line : notes.lines)
        if (!line.text.empty()) lines.push_back(std::move(line));
    // A screen of pictures alone (a logo) names its panels, once each; beside texts they say nothing.
    const bool anyText = std::any_of(lines.begin(), lines.end(),
                                     [](const ScreenReading::Line& line) { return !line.text.empty(); });
    std::set<std::string> named;
    for (auto& line : lines)
        if (!line.text.empty() || (!anyText && named.insert(line.panel).second))
            reading.lines.push_back(std::move(line));
    for (Reachable& r : reading.reachable) {
        std::string named;
        for (const GameObject* o = r.target.get(); o && named.empty() && nameOf; o = o->parent())
            named = nameOf(*o);
        if (!named.empty()) r.label = NamedLabel(std::move(named), r.label);
        if (r.label.empty()) r.label = ReadableName(*r.target);
    }
    // Screen order: rows from the top, each from the left (a few pixels apart is one row); each
    // place found once, the layout done.
    struct Placed {
        long row;
        float x;
        std::size_t index;
    };
    std::vector<Placed> places;
    for (std::size_t i = 0; i < reading.reachable.size(); ++i) {
        const Vector2 at = LaidOutRect(*reading.reachable[i].spot).center();
        places.push_back({std::lround(at.y / kRowPixels), at.x, i});
    }
    std::stable_sort(places.begin(), places.end(), [](const Placed& a, const Placed& b) {
        return a.row != b.row ? a.row > b.row : a.x < b.x;
    });
    std::vector<Reachable> ordered;
    ordered.reserve(places.size());
    for (const Placed& place : places) ordered.push_back(std::move(reading.reachable[place.index]));
    reading.reachable = std::move(ordered);
    return reading;
}

}  // namespace engine::terminal
