/*
 * Searches the scene's trees depth first for a tagged object, with a stack of its own instead of
 * recursion; an inactive object hides its whole subtree from the search.
 */
#include "gameplay/GameObject_Find_and_Setting.h"

#include <vector>

#include "engine/Engine.h"

engine::GameObject* GameObject_Find_and_Setting::findwithtap(std::string_view tag) {
    for (engine::GameObject* root : engine::Engine::current().rootObjects()) {
        std::vector<engine::GameObject*> stack{root};
        while (!stack.empty()) {
            engine::GameObject* at = stack.back();
            stack.pop_back();
            if (!at->activeInHierarchy()) continue;
            if (at->CompareTag(tag)) return at;
            const auto children = at->children();
            // Pushed in reverse so that the first child is popped first.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    }
    return nullptr;
}
