/*
 * Searches an object tree depth first for text controls that contain a given string and logs the
 * paths found. PathsHolding collects them through findBelow, and Finnd supplies its own object and
 * target.
 */
#include "foundation/devtools/FindText.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"

namespace {

void findBelow(const engine::GameObject& node, std::string_view target, std::vector<std::string>& out) {
    for (const engine::GameObject* child : node.children()) findBelow(*child, target, out);
    const auto* text = node.GetComponent<engine::Text>();
    // A substring match that respects case; an empty target matches every text control.
    if (text && text->text.find(target) != std::string::npos) out.push_back(node.path());
}

}  // namespace

std::vector<std::string> FindText::PathsHolding(const engine::GameObject& top, std::string_view target) {
    std::vector<std::string> out;
    findBelow(top, target, out);
    return out;
}

void FindText::Finnd() {
    for (const std::string& path : PathsHolding(*gameObject(), Target)) engine::Log::info(path);
    engine::Log::info("Search finish");
}

void FindText::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("Target", Target);
}
